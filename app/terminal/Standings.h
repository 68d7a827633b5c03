#pragma once
// The league table: every picture's record and rating, best first.

#include "League.h"

#include <cstdint>
#include <vector>

namespace pw {

struct Standing {
    int rank = 0;  // shared by equals ("1, 2, 2, 4")
    const LeaguePicture* picture = nullptr;
    LeagueRecord record;
    std::uint64_t losses = 0;
    double winRate = 0;  // wins / matches, 0..1
    double rating = 0;
};

// The ratings fitted to the league's results, in the order of its pictures:
// a round robin's by the wins alone, a Swiss system's by the matches played.
std::vector<double> leagueRatings(const LeagueOutcome& outcome);

// Best first. A round robin: most wins, then most knock-outs, then the
// path's bytes; equal wins share a rank. A Swiss system: the highest score,
// then the highest rating, knock-outs and the path; an equal score and an
// equal rating (to the tenth shown) share a rank.
std::vector<Standing> rankStandings(const LeagueOutcome& outcome);

}  // namespace pw
