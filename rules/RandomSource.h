#pragma once
// The battle's dice. Every draw of a match comes from one source, in the order
// the rules make them; tests put a seeded or scripted source in its place.

#include "MersenneTwister64.h"

#include <cstdint>

namespace pw {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number 0..n-1 (n >= 1): floor(r * n) for a uniform r in [0, 1).
    virtual int draw(int n) = 0;
};

// A 64-bit Mersenne Twister (the numbers of std::mt19937_64, cheaper to
// seed); r uses 53 random bits, so r < 1 always and draw(n) can never reach n.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed);
    int draw(int n) override;
    double uniform();
    std::uint64_t seed() const { return seed_; }

private:
    std::uint64_t seed_;
    MersenneTwister64 engine_;
};

// A seed from the clock (mixed with the system's entropy source).
std::uint64_t clockSeed();

}  // namespace pw
