#include "BradleyTerryFit.h"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

// The fit's state at one point: the log strengths and what follows from them.
struct Point {
    std::vector<double> theta, s;
    std::vector<double> expected, curvature;  // from the table
    std::vector<double> gradient;             // of the log-likelihood, per unit
    std::vector<double> diagonal;             // of the negated Hessian, per unit
    double largestResidual = 0;               // in wins of one picture
};

class Fit {
public:
    Fit(const MeetingTable& table, double tolerance) : table_(table), tolerance_(tolerance), k_(table.units())
    {
        pictures_.resize(k_);
        target_.resize(k_);
        for (std::size_t u = 0; u < k_; ++u) {
            pictures_[u] = table.pictures(u);
            target_[u] = table.wins(u) + 1;  // one win against the virtual opponent
        }
    }

    std::vector<double> run()
    {
        // From the win rates, smoothed by the virtual opponent's games.
        Point at;
        at.theta.resize(k_);
        for (std::size_t u = 0; u < k_; ++u) {
            const double rate = target_[u] / (table_.games(u) + 2);
            at.theta[u] = std::log(rate / (1 - rate));
        }
        evaluate(at);
        std::vector<double> step(k_);
        for (int newton = 0; newton < 100 && at.largestResidual > tolerance_; ++newton) {
            solveNewtonStep(at, step);
            const double before = at.largestResidual;
            at = lineSearch(std::move(at), step);
            // Within a millionth of a win, a step that gains little more is
            // down to the rounding of sums over many pictures: done.
            if (at.largestResidual < 1e-6 && at.largestResidual > 0.5 * before)
                break;
        }
        return at.s;
    }

private:
    const MeetingTable& table_;
    const double tolerance_;
    const std::size_t k_;
    std::vector<double> pictures_, target_;

    void evaluate(Point& p) const
    {
        p.s.resize(k_);
        for (std::size_t u = 0; u < k_; ++u)
            p.s[u] = std::exp(p.theta[u]);
        table_.expect(p.s, p.expected, p.curvature);
        p.gradient.resize(k_);
        p.diagonal.resize(k_);
        p.largestResidual = 0;
        for (std::size_t u = 0; u < k_; ++u) {
            const double virtualWin = p.s[u] / (1 + p.s[u]);  // against the virtual opponent
            const double residual = target_[u] - p.expected[u] - 2 * virtualWin;
            p.gradient[u] = pictures_[u] * residual;
            p.diagonal[u] = p.curvature[u] + pictures_[u] * 2 * virtualWin * (1 - virtualWin);
            p.largestResidual = std::max(p.largestResidual, std::abs(residual));
        }
    }

    void hessianTimes(const Point& p, const std::vector<double>& v, std::vector<double>& out) const
    {
        table_.curvatureTimes(p.s, v, out);
        for (std::size_t u = 0; u < k_; ++u) {
            const double virtualWin = p.s[u] / (1 + p.s[u]);
            out[u] += pictures_[u] * 2 * virtualWin * (1 - virtualWin) * v[u];
        }
    }

    static double dot(const std::vector<double>& a, const std::vector<double>& b)
    {
        double sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            sum += a[i] * b[i];
        return sum;
    }

    // Conjugate gradients on H x = gradient, preconditioned by H's diagonal,
    // until the equations are met a hundred times better than at the start
    // of the step (and at least as well as the fit asks).
    void solveNewtonStep(const Point& p, std::vector<double>& x) const
    {
        std::fill(x.begin(), x.end(), 0.0);
        std::vector<double> r = p.gradient, z(k_), d(k_), q(k_);
        for (std::size_t u = 0; u < k_; ++u)
            z[u] = r[u] / p.diagonal[u];
        d = z;
        double rz = dot(r, z);
        const double enough = std::max(1e-2 * p.largestResidual, 0.1 * tolerance_);
        for (std::size_t iteration = 0; iteration < std::max<std::size_t>(k_, 50) && iteration < 500; ++iteration) {
            hessianTimes(p, d, q);
            const double curvature = dot(d, q);
            if (!(curvature > 0))
                break;
            const double alpha = rz / curvature;
            double largest = 0;
            for (std::size_t u = 0; u < k_; ++u) {
                x[u] += alpha * d[u];
                r[u] -= alpha * q[u];
                largest = std::max(largest, std::abs(r[u]) / pictures_[u]);
            }
            if (largest <= enough)
                break;
            for (std::size_t u = 0; u < k_; ++u)
                z[u] = r[u] / p.diagonal[u];
            const double rzNext = dot(r, z);
            const double beta = rzNext / rz;
            rz = rzNext;
            for (std::size_t u = 0; u < k_; ++u)
                d[u] = z[u] + beta * d[u];
        }
    }

    Point moved(const Point& from, const std::vector<double>& step, double t) const
    {
        Point p;
        p.theta.resize(k_);
        for (std::size_t u = 0; u < k_; ++u)
            p.theta[u] = from.theta[u] + t * step[u];
        evaluate(p);
        return p;
    }

    // The log-likelihood is concave, so along the step its slope only falls:
    // a point where the slope is still uphill, or has turned only a little,
    // gains. Past the top, the top is sought between the two (false position).
    Point lineSearch(Point from, const std::vector<double>& step) const
    {
        const double slope0 = dot(from.gradient, step);
        if (!(slope0 > 0))
            return from;
        double largestMove = 0;
        for (double v : step)
            largestMove = std::max(largestMove, std::abs(v));
        double hi = largestMove > 8 ? 8 / largestMove : 1.0;  // never a leap out of range
        Point at = moved(from, step, hi);
        double slopeHi = dot(at.gradient, step);
        if (slopeHi >= -0.5 * slope0)
            return at;
        double lo = 0, slopeLo = slope0;
        int side = 0;
        for (int i = 0; i < 40; ++i) {
            const double t = (lo * slopeHi - hi * slopeLo) / (slopeHi - slopeLo);
            at = moved(from, step, t);
            const double slope = dot(at.gradient, step);
            if (std::abs(slope) <= 0.1 * slope0)
                break;
            // Illinois: halve the slope kept at the end that stays put.
            if (slope > 0) {
                lo = t;
                slopeLo = slope;
                if (side == 1)
                    slopeHi /= 2;
                side = 1;
            } else {
                hi = t;
                slopeHi = slope;
                if (side == -1)
                    slopeLo /= 2;
                side = -1;
            }
        }
        return at;
    }
};

}  // namespace

std::vector<double> fitBradleyTerry(const MeetingTable& table, double tolerance)
{
    if (table.units() == 0)
        return {};
    return Fit(table, tolerance).run();
}

}  // namespace pw
