#include "SwissSystem.h"

#include <algorithm>
#include <limits>

namespace pw {

std::uint32_t defaultSwissRounds(std::size_t pictures)
{
    std::uint32_t log2 = 0;
    while ((std::size_t(1) << log2) < pictures)
        ++log2;
    return log2 + 2;
}

SwissSystem::SwissSystem(std::vector<std::uint64_t> tieOrder, std::size_t searchEffort)
    : tieOrder_(std::move(tieOrder)), players_(tieOrder_.size()), searchEffort_(searchEffort)
{
}

std::size_t SwissSystem::timesMet(std::uint32_t a, std::uint32_t b) const
{
    const auto& met = players_[a].opponents;
    return std::size_t(std::count(met.begin(), met.end(), b));
}

// Two pictures that have both been PLAYER1 more often (or both PLAYER2):
// whichever gets PLAYER1, one of them ends two apart.
bool SwissSystem::coloursClash(std::uint32_t a, std::uint32_t b) const
{
    return players_[a].balance == players_[b].balance && players_[a].balance != 0;
}

// Best first: the highest score, then the league's draw among equals.
std::vector<std::uint32_t> SwissSystem::rankOrder() const
{
    std::vector<std::uint32_t> ranked(players_.size());
    for (std::uint32_t i = 0; i < ranked.size(); ++i)
        ranked[i] = i;
    std::sort(ranked.begin(), ranked.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (players_[a].score != players_[b].score)
            return players_[a].score > players_[b].score;
        return tieOrder_[a] != tieOrder_[b] ? tieOrder_[a] < tieOrder_[b] : a < b;
    });
    return ranked;
}

// Pairs the ranked pictures from the top: each takes the first picture
// below it that it has not met and the rule allows, nearest in score and
// with colours that fit first. Where the pictures left over cannot all be paired, the search goes
// back and tries the next choice above, until its effort is spent. Returns
// the pictures two by two (higher first), or nothing.
std::optional<std::vector<std::uint32_t>> SwissSystem::pairWithoutRepeats(const std::vector<std::uint32_t>& ranked,
                                                                          ColourRule colours) const
{
    const std::size_t n = ranked.size();
    // Candidates tried for each picture: all of them in a small league.
    const std::size_t width = n <= 64 ? n : 16;
    struct Frame {
        std::size_t position;           // the picture being paired
        std::size_t begin, end, next;   // its candidates in `pool`, the next to try
    };
    std::vector<char> taken(n, 0);
    std::vector<std::size_t> pool;
    std::vector<Frame> frames;
    std::size_t effort = 0;
    std::size_t first = 0;
    for (;;) {
        while (first < n && taken[first])
            ++first;
        if (first == n)
            break;
        const std::uint32_t a = ranked[first];
        const std::size_t begin = pool.size();
        for (std::size_t i = first + 1; i < n && pool.size() - begin < width; ++i) {
            if (taken[i] || timesMet(a, ranked[i]) > 0)
                continue;
            if (colours != ColourRule::Free && coloursClash(a, ranked[i]))
                continue;
            if (colours == ColourRule::FitNearby && players_[a].score > players_[ranked[i]].score + 1)
                continue;
            pool.push_back(i);
        }
        std::stable_sort(pool.begin() + std::ptrdiff_t(begin), pool.end(), [&](std::size_t x, std::size_t y) {
            const std::uint32_t sx = players_[ranked[x]].score, sy = players_[ranked[y]].score;
            if (sx != sy)
                return sx > sy;
            return !coloursClash(a, ranked[x]) && coloursClash(a, ranked[y]);
        });
        taken[first] = 1;
        frames.push_back({first, begin, pool.size(), begin});
        // Take the next candidate of the latest picture, going back where
        // one has none left.
        for (;;) {
            if (frames.empty() || effort > searchEffort_)
                return std::nullopt;
            Frame& top = frames.back();
            if (top.next > top.begin)
                taken[pool[top.next - 1]] = 0;
            if (top.next < top.end) {
                ++effort;
                taken[pool[top.next++]] = 1;
                first = top.position;
                break;
            }
            taken[top.position] = 0;
            pool.resize(top.begin);
            frames.pop_back();
        }
    }
    std::vector<std::uint32_t> pairs;
    pairs.reserve(n);
    for (const Frame& f : frames) {
        pairs.push_back(ranked[f.position]);
        pairs.push_back(ranked[pool[f.next - 1]]);
    }
    return pairs;
}

// When no pairing avoids them, the fewest meetings again: each picture from
// the top takes the nearest one below it that it has met least often.
std::vector<std::uint32_t> SwissSystem::pairAllowingRepeats(const std::vector<std::uint32_t>& ranked) const
{
    const std::size_t n = ranked.size();
    std::vector<char> taken(n, 0);
    std::vector<std::uint32_t> pairs;
    pairs.reserve(n);
    for (std::size_t p = 0; p < n; ++p) {
        if (taken[p])
            continue;
        std::size_t best = n, fewest = std::numeric_limits<std::size_t>::max();
        for (std::size_t i = p + 1; i < n && fewest > 0; ++i) {
            if (taken[i])
                continue;
            const std::size_t met = timesMet(ranked[p], ranked[i]);
            if (met < fewest) {
                fewest = met;
                best = i;
            }
        }
        taken[p] = taken[best] = 1;
        pairs.push_back(ranked[p]);
        pairs.push_back(ranked[best]);
    }
    return pairs;
}

// PLAYER1 goes to the picture that has been PLAYER2 more often, else to the
// one that was PLAYER2 last time, else to the higher and lower placed in turn
// from one board to the next and one round to the next.
SwissPairing SwissSystem::colours(std::uint32_t higher, std::uint32_t lower, std::size_t board) const
{
    const Player& h = players_[higher];
    const Player& l = players_[lower];
    bool higherFirst = false;
    if (h.balance != l.balance)
        higherFirst = h.balance < l.balance;
    else if (h.last != l.last)
        higherFirst = h.last < l.last;
    else
        higherFirst = (board + round_) % 2 == 0;
    return higherFirst ? SwissPairing{higher, lower} : SwissPairing{lower, higher};
}

SwissRound SwissSystem::pairRound()
{
    std::vector<std::uint32_t> ranked = rankOrder();
    SwissRound round;
    std::vector<std::uint32_t> pairs;
    // With an odd number the bye goes to the lowest placed of those with
    // the fewest byes; if the rest cannot then be paired, to the next ones
    // up in turn (all of them in a small league, a few in a big one).
    std::vector<std::size_t> byes;
    if (ranked.size() % 2 == 1) {
        std::uint32_t fewest = std::numeric_limits<std::uint32_t>::max();
        for (std::uint32_t i : ranked)
            fewest = std::min(fewest, players_[i].byes);
        const std::size_t tries = ranked.size() <= 64 ? ranked.size() : 4;
        for (std::size_t i = ranked.size(); i-- > 0 && byes.size() < tries;)
            if (players_[ranked[i]].byes == fewest)
                byes.push_back(i);
    }
    for (const ColourRule colours : {ColourRule::FitNearby, ColourRule::Fit, ColourRule::Free}) {
        if (byes.empty()) {
            if (auto found = pairWithoutRepeats(ranked, colours))
                pairs = std::move(*found);
        }
        for (std::size_t b : byes) {
            std::vector<std::uint32_t> rest = ranked;
            rest.erase(rest.begin() + std::ptrdiff_t(b));
            if (auto found = pairWithoutRepeats(rest, colours)) {
                round.bye = ranked[b];
                pairs = std::move(*found);
                break;
            }
        }
        if (!pairs.empty() || ranked.size() < 2)
            break;
    }
    if (!byes.empty() && !round.bye) {
        round.bye = ranked[byes.front()];
        ranked.erase(ranked.begin() + std::ptrdiff_t(byes.front()));
    } else if (round.bye) {
        ranked.erase(std::find(ranked.begin(), ranked.end(), *round.bye));
    }
    if (pairs.empty() && ranked.size() >= 2) {
        pairs = pairAllowingRepeats(ranked);
        for (std::size_t i = 0; i < pairs.size(); i += 2)
            round.repeats += timesMet(pairs[i], pairs[i + 1]) > 0 ? 1 : 0;
    }
    for (std::size_t i = 0; i < pairs.size(); i += 2)
        round.pairings.push_back(colours(pairs[i], pairs[i + 1], i / 2));
    ++round_;
    return round;
}

void SwissSystem::recordResult(const SwissPairing& pairing, bool player1Won)
{
    Player& first = players_[pairing.player1];
    Player& second = players_[pairing.player2];
    ++first.balance;
    first.last = 1;
    first.opponents.push_back(pairing.player2);
    --second.balance;
    second.last = -1;
    second.opponents.push_back(pairing.player1);
    ++(player1Won ? first : second).score;
}

void SwissSystem::finishRound(const SwissRound& round)
{
    if (round.bye) {
        Player& p = players_[*round.bye];
        ++p.score;
        ++p.byes;
    }
}

}  // namespace pw
