#pragma once
// The league table: every picture's record and rating, best first.

#include "League.h"

#include <cstdint>
#include <vector>

namespace pw {

struct Standing {
    int rank = 0;  // equal wins share a rank ("1, 2, 2, 4")
    const LeaguePicture* picture = nullptr;
    LeagueRecord record;
    std::uint64_t losses = 0;
    double winRate = 0;  // wins / matches, 0..1
    double rating = 0;
};

// Best first: most wins, then most knock-outs, then the path's bytes.
std::vector<Standing> rankStandings(const std::vector<LeaguePicture>& pictures,
                                    const std::vector<LeagueRecord>& records, std::uint32_t rounds);

}  // namespace pw
