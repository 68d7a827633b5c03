#pragma once
// The strength rating of a league: a Bradley–Terry model fitted to all the
// results, on the scale chess players know. A picture rated D points above
// another is expected to beat it in 1 / (1 + 10^(-D/400)) of their matches:
// 100 points = 64 %, 200 = 76 %, 400 = 91 %. The league's average is 1500.
// Each picture also counts one win and one loss against a virtual opponent,
// so that a picture that wins or loses every match still gets a finite
// rating.

#include <cstdint>
#include <vector>

namespace pw {

// A round robin: wins[i] are the matches picture i won in a league where
// every pair of pictures met gamesPerPair times. There a picture's wins
// decide its strength, so equal wins give equal ratings; the fit works on
// the distinct win counts.
std::vector<double> fitRatings(const std::vector<std::uint64_t>& wins, std::uint64_t gamesPerPair);

// The fitted Bradley–Terry strengths themselves, the virtual opponent's
// being 1: picture i beats picture j with probability s[i] / (s[i] + s[j]).
std::vector<double> fitStrengths(const std::vector<std::uint64_t>& wins, std::uint64_t gamesPerPair);

// Any other schedule: the matches actually played, as who met whom how
// often and how many of those matches the first one won.
struct Meeting {
    std::uint32_t first = 0, second = 0;
    std::uint32_t games = 0;
    std::uint32_t firstWins = 0;
};
std::vector<double> fitRatings(std::size_t pictures, const std::vector<Meeting>& meetings);
std::vector<double> fitStrengths(std::size_t pictures, const std::vector<Meeting>& meetings);

}  // namespace pw
