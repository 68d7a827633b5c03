/*
 * Gives the 64-bit Mersenne Twister sequence lazily. During the first round, seeded words are
 * computed only as far as the twist needs them, and word k is twisted just before it is given.
 * From the second round on, the whole state is twisted at once.
 */
#include "MersenneTwister64.h"

namespace pw {

namespace {

constexpr std::uint64_t kMatrix = 0xB5026F5AA96619E9ULL;
constexpr std::uint64_t kUpper = 0xFFFFFFFF80000000ULL;  // the high 33 bits
constexpr std::uint64_t kLower = 0x000000007FFFFFFFULL;
constexpr std::uint64_t kSeedFactor = 6364136223846793005ULL;

// One twist step: the high 33 bits of word and the low 31 bits of nextWord are joined and shifted
// right by one. The matrix constant is xored in when the joined value is odd.
std::uint64_t twisted(std::uint64_t shifted, std::uint64_t word, std::uint64_t nextWord)
{
    const std::uint64_t y = (word & kUpper) | (nextWord & kLower);
    return shifted ^ (y >> 1) ^ ((y & 1) ? kMatrix : 0);
}

std::uint64_t tempered(std::uint64_t y)
{
    y ^= (y >> 29) & 0x5555555555555555ULL;
    y ^= (y << 17) & 0x71D67FFFEDA60000ULL;
    y ^= (y << 37) & 0xFFF7EEE000000000ULL;
    return y ^ (y >> 43);
}

}  // namespace

MersenneTwister64::MersenneTwister64(std::uint64_t seed) { state_[0] = seed; }

void MersenneTwister64::initialiseUpTo(int end)
{
    // Each seeded word follows from the one before it, so words are filled strictly in order and
    // initialised_ only grows.
    for (; initialised_ < end; ++initialised_) {
        const std::uint64_t previous = state_[std::size_t(initialised_ - 1)];
        state_[std::size_t(initialised_)] = kSeedFactor * (previous ^ (previous >> 62)) + std::uint64_t(initialised_);
    }
}

// Word k of the first twist, in place, as the standard engine makes it:
// words below 156 take the seeded word 156 further on, the others the word
// twisted 156 before; each also needs the seeded word after it.
void MersenneTwister64::twistWord(int k)
{
    const auto at = [this](int i) { return state_[std::size_t(i)]; };
    if (k < kWords - kShift) {
        initialiseUpTo(k + kShift + 1);
        state_[std::size_t(k)] = twisted(at(k + kShift), at(k), at(k + 1));
    } else if (k < kWords - 1) {
        initialiseUpTo(k + 2);
        state_[std::size_t(k)] = twisted(at(k - (kWords - kShift)), at(k), at(k + 1));
    } else {
        // The last word takes word 0, which by now was already twisted as the first word of this
        // round, as the in-place standard twist requires.
        state_[std::size_t(k)] = twisted(at(k - (kWords - kShift)), at(k), at(0));
    }
}

void MersenneTwister64::twistAll()
{
    for (int k = 0; k < kWords; ++k) {
        const int shifted = k < kWords - kShift ? k + kShift : k - (kWords - kShift);
        state_[std::size_t(k)] = twisted(state_[std::size_t(shifted)], state_[std::size_t(k)],
                                         state_[std::size_t((k + 1) % kWords)]);
    }
}

std::uint64_t MersenneTwister64::operator()()
{
    // Once all 312 words are spent, lazy twisting stops for good and every later round twists the
    // full state.
    if (next_ == kWords) {
        firstRound_ = false;
        twistAll();
        next_ = 0;
    }
    if (firstRound_) {
        // Twists in order up to the word about to be given, so each first-round word is twisted
        // exactly once.
        while (twisted_ <= next_)
            twistWord(twisted_++);
    }
    return tempered(state_[std::size_t(next_++)]);
}

}  // namespace pw
