#pragma once
// The 64-bit Mersenne Twister (the numbers of std::mt19937_64, word for
// word), made cheap to seed. The standard engine fills its whole state of
// 312 words and twists all of it before it gives its first number; a
// headless match draws fewer than a hundred numbers, and a league seeds one
// engine a match, millions of times. This one works out the state and the
// twist of the first 312 numbers only as far as they are drawn, so seeding
// costs about half of a whole state, and the rest comes as the standard
// engine gives it.

#include <array>
#include <cstdint>

namespace pw {

class MersenneTwister64 {
public:
    explicit MersenneTwister64(std::uint64_t seed);
    std::uint64_t operator()();

private:
    static constexpr int kWords = 312;
    static constexpr int kShift = 156;

    void initialiseUpTo(int end);
    void twistWord(int k);
    void twistAll();

    std::array<std::uint64_t, kWords> state_;
    int initialised_ = 1;  // state_[0, initialised_) hold the seeded words
    int twisted_ = 0;      // of the first 312 numbers, how many are twisted
    int next_ = 0;         // the next word to give
    bool firstRound_ = true;
};

}  // namespace pw
