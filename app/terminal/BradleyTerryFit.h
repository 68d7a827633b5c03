#pragma once
// The maximum-likelihood fit of a Bradley–Terry model, for leagues of any
// size: picture i beats picture j with probability s_i / (s_i + s_j), and
// every picture also counts one win and one loss against a virtual opponent
// of strength 1, so that a picture that wins or loses every match still
// gets a finite strength (and the fit has exactly one answer).
//
// Newton's method on the log strengths, without ever holding the Hessian:
// each step is solved by conjugate gradients, which only need the Hessian
// times a vector, and a line search along the step keeps every step uphill.
// Memory grows with the number of strengths; time with the pairs that met.

#include <cstddef>
#include <vector>

namespace pw {

// Who met whom: the results the fit explains. A unit is one strength shared
// by `pictures(u)` pictures (the pictures of a round robin with equal wins
// have equal strengths, so they share one unit; elsewhere a unit is one
// picture). Sums are per unit: over all its pictures.
class MeetingTable {
public:
    virtual ~MeetingTable() = default;
    virtual std::size_t units() const = 0;
    virtual double pictures(std::size_t unit) const = 0;
    // The wins of one picture of the unit, in real matches.
    virtual double wins(std::size_t unit) const = 0;
    // The games one picture of the unit played, in real matches.
    virtual double games(std::size_t unit) const = 0;
    // For strengths s: the wins one picture of each unit is expected to
    // have in its real matches, and the unit's share of the curvature of the
    // log-likelihood (the Hessian's diagonal, summed over its pictures).
    virtual void expect(const std::vector<double>& s, std::vector<double>& expectedWins,
                        std::vector<double>& curvature) const = 0;
    // The real matches' part of the negated Hessian of the log-likelihood
    // (in log strengths, summed per unit) times v.
    virtual void curvatureTimes(const std::vector<double>& s, const std::vector<double>& v,
                                std::vector<double>& out) const = 0;
};

// The strength of each unit: the solution of the likelihood equations (each
// picture's expected wins equal its wins, the virtual opponent's included)
// to within `tolerance` wins.
std::vector<double> fitBradleyTerry(const MeetingTable& table, double tolerance = 1e-7);

}  // namespace pw
