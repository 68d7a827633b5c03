#pragma once
// The rating fit the league used before it played leagues of any size:
// Newton's method with the whole Hessian over the distinct win counts and a
// Cholesky solve, k^3 time and a k x k matrix. Kept here to check the fit
// that scales against it on leagues small enough for both.

#include <cstdint>
#include <vector>

namespace pw::reference {

// Strengths of a round robin where every pair met gamesPerPair times; the
// virtual opponent's strength is 1.
std::vector<double> denseFitStrengths(const std::vector<std::uint64_t>& wins, std::uint64_t gamesPerPair);

}  // namespace pw::reference
