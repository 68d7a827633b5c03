/*
 * Fits Bradley–Terry strengths to a league's results through fitBradleyTerry and turns them into
 * ratings. Each public call builds a MeetingTable that the fit then queries: RoundRobinTable
 * collapses a round robin into groups of equal win counts, and PlayedTable keeps one unit per
 * picture with the meetings actually played. A table reports each unit's pictures, wins and games,
 * and for given strengths the expected wins and curvature, or curvature times a vector. toRatings
 * then maps the strengths onto a log scale centred on 1500.
 */
#include "StrengthRating.h"

#include "BradleyTerryFit.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace pw {

namespace {

// A round robin, by distinct win counts: group a holds count[a] pictures
// with wins[a] wins each, and every two pictures met g times.
class RoundRobinTable : public MeetingTable {
public:
    // Groups come in ascending win count because they are read from a std::map, and fitStrengths
    // relies on the same order to map results back. Each picture plays g games against each of the
    // other pictures-1, so 10 pictures with g = 2 give 18 games each.
    RoundRobinTable(const std::map<std::uint64_t, double>& groups, double g, double pictures) : g_(g)
    {
        for (const auto& [w, c] : groups) {
            wins_.push_back(double(w));
            count_.push_back(c);
        }
        games_ = g * (pictures - 1);
    }

    std::size_t units() const override { return wins_.size(); }
    double pictures(std::size_t u) const override { return count_[u]; }
    double wins(std::size_t u) const override { return wins_[u]; }
    double games(std::size_t) const override { return games_; }

    void expect(const std::vector<double>& s, std::vector<double>& expected,
                std::vector<double>& curvature) const override
    {
        const std::size_t k = s.size();
        expected.assign(k, 0.0);
        curvature.assign(k, 0.0);
        // Each pair of groups once: what a picture of a expects against all
        // of b, and b against all of a.
        for (std::size_t a = 0; a < k; ++a) {
            // ea and ca collect a's side of every pair, while b's side goes straight into
            // expected[b] and curvature[b], so each pair of groups is visited only once.
            const double sa = s[a], ma = count_[a];
            double ea = 0, ca = 0;
            for (std::size_t b = a + 1; b < k; ++b) {
                const double p = sa / (sa + s[b]);  // a beats b
                const double w = p * (1 - p);
                ea += count_[b] * p;
                ca += count_[b] * w;
                expected[b] += ma * (1 - p);
                curvature[b] += ma * w;
            }
            expected[a] += ea;
            curvature[a] += ca;
        }
        for (std::size_t a = 0; a < k; ++a) {
            // expected ends per picture, while curvature is also scaled by the group's size. Pairs
            // inside a group add expected wins (half of its count_[a]-1 peers) but no curvature,
            // since both sides share one strength.
            expected[a] = g_ * (expected[a] + (count_[a] - 1) / 2);  // equals win half their games
            curvature[a] *= g_ * count_[a];
        }
    }

    // Multiplies by the full curvature of the group fit rather than only its diagonal. Each pair
    // adds p(1-p)(v[a]-v[b]) to a and subtracts it from b, weighted by the other group's size, so
    // a vector with all entries equal yields zero.
    void curvatureTimes(const std::vector<double>& s, const std::vector<double>& v,
                        std::vector<double>& out) const override
    {
        const std::size_t k = s.size();
        out.assign(k, 0.0);
        for (std::size_t a = 0; a < k; ++a) {
            const double sa = s[a], ma = count_[a], va = v[a];
            double oa = 0;
            for (std::size_t b = a + 1; b < k; ++b) {
                const double p = sa / (sa + s[b]);
                const double t = p * (1 - p) * (va - v[b]);
                oa += count_[b] * t;
                out[b] -= ma * t;
            }
            out[a] += oa;
        }
        for (std::size_t a = 0; a < k; ++a)
            out[a] *= g_ * count_[a];
    }

private:
    double g_;
    double games_ = 0;
    std::vector<double> wins_, count_;
};

// The matches a schedule actually played, one unit a picture.
class PlayedTable : public MeetingTable {
public:
    // Every meeting's first and second must be below pictures. The second side's wins are its
    // games minus firstWins.
    PlayedTable(std::size_t pictures, const std::vector<Meeting>& meetings)
        : meetings_(meetings), wins_(pictures, 0.0), games_(pictures, 0.0)
    {
        for (const Meeting& m : meetings) {
            wins_[m.first] += m.firstWins;
            wins_[m.second] += m.games - m.firstWins;
            games_[m.first] += m.games;
            games_[m.second] += m.games;
        }
    }

    std::size_t units() const override { return wins_.size(); }
    double pictures(std::size_t) const override { return 1; }
    double wins(std::size_t u) const override { return wins_[u]; }
    double games(std::size_t u) const override { return games_[u]; }

    void expect(const std::vector<double>& s, std::vector<double>& expected,
                std::vector<double>& curvature) const override
    {
        expected.assign(s.size(), 0.0);
        curvature.assign(s.size(), 0.0);
        for (const Meeting& m : meetings_) {
            const double p = s[m.first] / (s[m.first] + s[m.second]);
            const double n = m.games;
            expected[m.first] += n * p;
            expected[m.second] += n * (1 - p);
            curvature[m.first] += n * p * (1 - p);
            curvature[m.second] += n * p * (1 - p);
        }
    }

    void curvatureTimes(const std::vector<double>& s, const std::vector<double>& v,
                        std::vector<double>& out) const override
    {
        out.assign(s.size(), 0.0);
        for (const Meeting& m : meetings_) {
            const double p = s[m.first] / (s[m.first] + s[m.second]);
            const double t = m.games * p * (1 - p) * (v[m.first] - v[m.second]);
            out[m.first] += t;
            out[m.second] -= t;
        }
    }

private:
    // Refers to the caller's meetings rather than holding a copy, so the table must not outlive
    // them; fitStrengths uses it only within one call.
    const std::vector<Meeting>& meetings_;
    std::vector<double> wins_, games_;
};

// A rating is 400·log10 of the strength, shifted so that the mean rating is 1500. Strengths 1 and
// 10 give 0 and 400, mean 200, then 1300 and 1700. An empty input yields an empty result.
std::vector<double> toRatings(const std::vector<double>& strength)
{
    const std::size_t n = strength.size();
    std::vector<double> rating(n);
    double mean = 0;
    for (std::size_t i = 0; i < n; ++i) {
        rating[i] = 400.0 * std::log10(strength[i]);
        mean += rating[i];
    }
    if (n > 0)
        mean /= double(n);
    for (double& r : rating)
        r += 1500.0 - mean;
    return rating;
}

}  // namespace

std::vector<double> fitStrengths(const std::vector<std::uint64_t>& wins, std::uint64_t gamesPerPair)
{
    // Pictures with equal wins share one unit. Wins {3, 5, 3} give groups {3: 2, 5: 1}, so the fit
    // solves for two strengths instead of three.
    std::map<std::uint64_t, double> groups;
    for (std::uint64_t w : wins)
        groups[w] += 1;
    const RoundRobinTable table(groups, double(gamesPerPair), double(wins.size()));
    const std::vector<double> groupStrength = fitBradleyTerry(table);
    std::map<std::uint64_t, double> strengthOf;
    std::size_t a = 0;
    // Walks the map in the same ascending order the table's constructor used, so groupStrength[a]
    // belongs to the a-th win count.
    for (const auto& group : groups)
        strengthOf[group.first] = groupStrength[a++];
    std::vector<double> out;
    out.reserve(wins.size());
    for (std::uint64_t w : wins)
        out.push_back(strengthOf[w]);
    return out;
}

std::vector<double> fitRatings(const std::vector<std::uint64_t>& wins, std::uint64_t gamesPerPair)
{
    return toRatings(fitStrengths(wins, gamesPerPair));
}

std::vector<double> fitStrengths(std::size_t pictures, const std::vector<Meeting>& meetings)
{
    return fitBradleyTerry(PlayedTable(pictures, meetings));
}

std::vector<double> fitRatings(std::size_t pictures, const std::vector<Meeting>& meetings)
{
    return toRatings(fitStrengths(pictures, meetings));
}

}  // namespace pw
