// The Swiss system's pairings: nobody meets anybody twice while another
// pairing exists, one bye a round for an odd number (never a second one
// while others have had none), colours kept level, nearest scores first.
#include "SwissSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

using namespace pw;

namespace {

using Met = std::set<std::pair<std::uint32_t, std::uint32_t>>;

bool haveMet(const Met& met, std::uint32_t a, std::uint32_t b) { return met.count({std::min(a, b), std::max(a, b)}) > 0; }

// Whether the pictures can all be paired with nobody meeting again: every
// way tried.
bool pairableWithoutRepeats(std::vector<std::uint32_t> left, const Met& met)
{
    if (left.empty())
        return true;
    const std::uint32_t a = left.front();
    for (std::size_t i = 1; i < left.size(); ++i) {
        if (haveMet(met, a, left[i]))
            continue;
        std::vector<std::uint32_t> rest;
        for (std::size_t j = 1; j < left.size(); ++j)
            if (j != i)
                rest.push_back(left[j]);
        if (pairableWithoutRepeats(rest, met))
            return true;
    }
    return false;
}

SwissSystem drawnSystem(std::uint32_t n, std::mt19937& random)
{
    std::vector<std::uint64_t> order(n);
    for (auto& o : order)
        o = random();
    return SwissSystem(order);
}

}  // namespace

TEST(SwissSystem, NobodyMeetsTwiceWhileAnotherPairingExists)
{
    // Small leagues played past the point where everybody has met everybody,
    // with results from seeded dice.
    for (std::uint32_t n : {2u, 3u, 5u, 6u, 8u, 9u, 10u, 11u}) {
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::to_string(n) + " pictures, seed " + std::to_string(seed));
            std::mt19937 random(seed);
            SwissSystem swiss = drawnSystem(n, random);
            Met met;
            std::vector<int> byes(n, 0);
            for (std::uint32_t round = 0; round < n + 2; ++round) {
                const SwissRound r = swiss.pairRound();
                // Everybody once: in a pairing or on the bye.
                std::vector<int> seen(n, 0);
                for (const SwissPairing& p : r.pairings) {
                    ++seen[p.player1];
                    ++seen[p.player2];
                }
                ASSERT_EQ(r.bye.has_value(), n % 2 == 1);
                const int fewestByes = *std::min_element(byes.begin(), byes.end());
                if (r.bye) {
                    ++seen[*r.bye];
                    // A second bye only once everybody has had one.
                    EXPECT_EQ(byes[*r.bye], fewestByes) << "round " << round;
                }
                ASSERT_EQ(std::count(seen.begin(), seen.end(), 1), std::ptrdiff_t(n));

                std::size_t repeats = 0;
                for (const SwissPairing& p : r.pairings)
                    repeats += haveMet(met, p.player1, p.player2) ? 1 : 0;
                EXPECT_EQ(repeats, r.repeats);
                if (repeats > 0) {
                    // Then no choice of the bye left a pairing without one.
                    std::vector<std::uint32_t> everybody(n);
                    for (std::uint32_t i = 0; i < n; ++i)
                        everybody[i] = i;
                    bool avoidable = false;
                    if (n % 2 == 0) {
                        avoidable = pairableWithoutRepeats(everybody, met);
                    } else {
                        for (std::uint32_t bye = 0; bye < n && !avoidable; ++bye) {
                            if (byes[bye] != fewestByes)
                                continue;  // had more byes than another
                            std::vector<std::uint32_t> rest;
                            for (std::uint32_t i : everybody)
                                if (i != bye)
                                    rest.push_back(i);
                            avoidable = pairableWithoutRepeats(rest, met);
                        }
                    }
                    EXPECT_FALSE(avoidable) << "round " << round << ": a pairing without repeats was passed over";
                }
                for (const SwissPairing& p : r.pairings) {
                    swiss.recordResult(p, random() % 2 == 0);
                    met.insert({std::min(p.player1, p.player2), std::max(p.player1, p.player2)});
                }
                swiss.finishRound(r);
                if (r.bye)
                    ++byes[*r.bye];
            }
        }
    }
}

TEST(SwissSystem, ScoresCountWinsAndByes)
{
    std::mt19937 random(3);
    SwissSystem swiss = drawnSystem(5, random);
    std::vector<std::uint32_t> expected(5, 0);
    for (int round = 0; round < 4; ++round) {
        const SwissRound r = swiss.pairRound();
        for (const SwissPairing& p : r.pairings) {
            const bool firstWins = (p.player1 + std::uint32_t(round)) % 2 == 0;
            swiss.recordResult(p, firstWins);
            ++expected[firstWins ? p.player1 : p.player2];
        }
        swiss.finishRound(r);
        ++expected[*r.bye];
        EXPECT_EQ(swiss.byes(*r.bye), 1u) << "four byes among five pictures: each one at most";
    }
    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(swiss.score(i), expected[i]) << i;
}

TEST(SwissSystem, ColoursStayLevelAndScoresNear)
{
    struct Case { std::uint32_t n; std::uint32_t seeds; };
    for (const Case c : {Case{16, 10}, Case{17, 10}, Case{64, 10}, Case{1000, 1}}) {
        const std::uint32_t rounds = defaultSwissRounds(c.n);
        for (std::uint32_t seed = 1; seed <= c.seeds; ++seed) {
            SCOPED_TRACE(std::to_string(c.n) + " pictures, seed " + std::to_string(seed));
            std::mt19937 random(seed);
            SwissSystem swiss = drawnSystem(c.n, random);
            double apart = 0, pairs = 0;
            for (std::uint32_t round = 0; round < rounds; ++round) {
                const SwissRound r = swiss.pairRound();
                EXPECT_EQ(r.repeats, 0u);
                for (const SwissPairing& p : r.pairings)
                    apart += std::abs(double(swiss.score(p.player1)) - double(swiss.score(p.player2)));
                pairs += double(r.pairings.size());
                for (const SwissPairing& p : r.pairings)
                    swiss.recordResult(p, random() % 2 == 0);
                swiss.finishRound(r);
                for (std::uint32_t i = 0; i < c.n; ++i)
                    ASSERT_LE(std::abs(swiss.colourBalance(i)), 1) << "picture " << i << " after round " << round;
            }
            // Mostly equal scores: a picture that cannot be paired within its
            // own score (everybody there met, or colours that clash) floats
            // to the next. Pairs drawn at random would be 1.5 points apart.
            EXPECT_LE(apart / pairs, c.n < 1000 ? 0.5 : 0.1);
        }
    }
}

TEST(SwissSystem, PlayerOneGoesToWhoWasPlayerTwoMoreOften)
{
    SwissSystem swiss({10, 20, 30, 40, 50, 60});
    const SwissRound first = swiss.pairRound();
    ASSERT_EQ(first.pairings.size(), 3u);
    // PLAYER1 wins the first two, PLAYER2 the third: the winners are two
    // that were PLAYER1 and one that was PLAYER2.
    std::uint32_t winnerAsSecond = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        swiss.recordResult(first.pairings[i], i < 2);
        if (i == 2)
            winnerAsSecond = first.pairings[i].player2;
    }
    swiss.finishRound(first);
    const SwissRound next = swiss.pairRound();
    ASSERT_EQ(next.pairings.size(), 3u);
    for (const SwissPairing& p : next.pairings) {
        EXPECT_EQ(swiss.colourBalance(p.player1), -1) << "PLAYER1 was PLAYER2 last time";
        EXPECT_EQ(swiss.colourBalance(p.player2), 1);
    }
    // The top pairing is the winner that was PLAYER2 against a winner that
    // was PLAYER1; two winners of PLAYER1 cannot meet without one of them
    // being PLAYER1 twice over, so the other one meets a loser.
    EXPECT_EQ(next.pairings[0].player1, winnerAsSecond);
    EXPECT_EQ(swiss.score(next.pairings[0].player2), 1u);
    EXPECT_EQ(defaultSwissRounds(100000), 19u);
    EXPECT_EQ(defaultSwissRounds(2), 3u);
    EXPECT_EQ(defaultSwissRounds(1024), 12u);
}
