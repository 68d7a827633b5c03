/*
 * Turns twister output into uniform doubles and bounded draws, and mixes the clock with system
 * entropy into a seed.
 */
#include "RandomSource.h"

#include <chrono>
#include <random>

namespace pw {

SeededRandom::SeededRandom(std::uint64_t seed) : seed_(seed), engine_(seed) {}

double SeededRandom::uniform()
{
    // The top 53 bits scaled by 2^-53 give a value in [0, 1) on an exactly representable grid.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

int SeededRandom::draw(int n)
{
    if (n <= 1)
        return 0;
    const int k = static_cast<int>(uniform() * n);
    return k < n ? k : n - 1;
}

std::uint64_t clockSeed()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::random_device device;
    return static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(device()) << 32);
}

}  // namespace pw
