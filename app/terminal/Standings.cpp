#include "Standings.h"

#include "StrengthRating.h"

#include <algorithm>

namespace pw {

std::vector<Standing> rankStandings(const std::vector<LeaguePicture>& pictures,
                                    const std::vector<LeagueRecord>& records, std::uint32_t rounds)
{
    std::vector<std::uint64_t> wins;
    for (const LeagueRecord& r : records)
        wins.push_back(r.wins);
    const std::vector<double> ratings = fitRatings(wins, 2 * std::uint64_t(rounds));

    std::vector<Standing> table;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Standing s;
        s.picture = &pictures[i];
        s.record = records[i];
        s.losses = s.record.matches - s.record.wins;
        s.winRate = s.record.matches ? double(s.record.wins) / double(s.record.matches) : 0.0;
        s.rating = ratings[i];
        table.push_back(s);
    }
    std::sort(table.begin(), table.end(), [](const Standing& a, const Standing& b) {
        if (a.record.wins != b.record.wins)
            return a.record.wins > b.record.wins;
        if (a.record.knockOuts != b.record.knockOuts)
            return a.record.knockOuts > b.record.knockOuts;
        return a.picture->path < b.picture->path;
    });
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i].rank = i > 0 && table[i].record.wins == table[i - 1].record.wins ? table[i - 1].rank : int(i) + 1;
    return table;
}

}  // namespace pw
