/*
 * Fits each picture's rating and orders the league table. leagueRatings calls fitRatings with the
 * meetings for a Swiss system and with the win counts otherwise. rankStandings copies the records,
 * derives losses and win rate, sorts, and gives equal entries one rank.
 */
#include "Standings.h"

#include "StrengthRating.h"

#include <algorithm>
#include <cmath>

namespace pw {

std::vector<double> leagueRatings(const LeagueOutcome& outcome)
{
    if (outcome.schedule == LeagueSchedule::Swiss)
        return fitRatings(outcome.pictures.size(), outcome.meetings);
    std::vector<std::uint64_t> wins;
    for (const LeagueRecord& r : outcome.records)
        wins.push_back(r.wins);
    return fitRatings(wins, 2 * std::uint64_t(outcome.rounds));
}

std::vector<Standing> rankStandings(const LeagueOutcome& outcome)
{
    const std::vector<double> ratings = leagueRatings(outcome);
    std::vector<Standing> table;
    // Bounded by both lists, so a picture without a record is left out of the table.
    for (std::size_t i = 0; i < outcome.pictures.size() && i < outcome.records.size(); ++i) {
        Standing s;
        s.picture = &outcome.pictures[i];
        s.record = outcome.records[i];
        s.losses = s.record.matches - s.record.wins;
        // A picture with no matches gets a win rate of 0 instead of a division by zero.
        s.winRate = s.record.matches ? double(s.record.wins) / double(s.record.matches) : 0.0;
        s.rating = ratings[i];
        table.push_back(s);
    }
    const bool swiss = outcome.schedule == LeagueSchedule::Swiss;
    // The rating as shown, so that equals by the table are equals here.
    const auto shown = [](double rating) { return std::llround(rating * 10); };
    std::sort(table.begin(), table.end(), [&](const Standing& a, const Standing& b) {
        if (a.record.score() != b.record.score())
            return a.record.score() > b.record.score();
        if (swiss && shown(a.rating) != shown(b.rating))
            return a.rating > b.rating;
        // Knock-outs and then the path only order the table; they do not split a shared rank in
        // the loop below.
        if (a.record.knockOuts != b.record.knockOuts)
            return a.record.knockOuts > b.record.knockOuts;
        return a.picture->path < b.picture->path;
    });
    for (std::size_t i = 0; i < table.size(); ++i) {
        const bool level = i > 0 && table[i].record.score() == table[i - 1].record.score()
                           && (!swiss || shown(table[i].rating) == shown(table[i - 1].rating));
        // An entry equal to the one above copies its rank; otherwise its rank is its position,
        // giving 1, 2, 2, 4.
        table[i].rank = level ? table[i - 1].rank : int(i) + 1;
    }
    return table;
}

}  // namespace pw
