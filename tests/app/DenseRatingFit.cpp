// The rating fit the league used before it played leagues of any size:
// Newton's method with the whole Hessian over the distinct win counts and a
// Cholesky solve, k^3 time and a k x k matrix. Kept here to check the fit
// that scales against it on leagues small enough for both.
#include "DenseRatingFit.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

namespace pw::reference {

namespace {

double logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// log(e^x + e^y) without overflow.
double logSumExp(double x, double y) { return std::max(x, y) + std::log1p(std::exp(-std::abs(x - y))); }

// The pictures that share a win count share a strength: the fit works on
// the distinct counts, each with how many pictures have it.
struct Groups {
    std::vector<double> wins;   // W
    std::vector<double> count;  // m
};

// Log-likelihood of log strengths theta: the real games, plus one win and
// one loss of every picture against the virtual opponent (theta 0).
double logLikelihood(const Groups& G, const std::vector<double>& theta, double g)
{
    const std::size_t k = theta.size();
    double L = 0;
    for (std::size_t a = 0; a < k; ++a) {
        const double m = G.count[a];
        L += m * ((G.wins[a] + 1) * theta[a] - 2 * logSumExp(0, theta[a]));
        L -= g * m * (m - 1) / 2 * (std::log(2.0) + theta[a]);
        for (std::size_t b = a + 1; b < k; ++b)
            L -= g * m * G.count[b] * logSumExp(theta[a], theta[b]);
    }
    return L;
}

// Solves A x = y in place for a symmetric positive definite A (Cholesky).
bool solveSymmetric(std::vector<double>& A, std::vector<double>& y, std::size_t k)
{
    for (std::size_t j = 0; j < k; ++j) {
        double d = A[j * k + j];
        for (std::size_t p = 0; p < j; ++p)
            d -= A[j * k + p] * A[j * k + p];
        if (!(d > 0))
            return false;
        const double root = std::sqrt(d);
        A[j * k + j] = root;
        for (std::size_t i = j + 1; i < k; ++i) {
            double v = A[i * k + j];
            for (std::size_t p = 0; p < j; ++p)
                v -= A[i * k + p] * A[j * k + p];
            A[i * k + j] = v / root;
        }
    }
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t p = 0; p < i; ++p)
            y[i] -= A[i * k + p] * y[p];
        y[i] /= A[i * k + i];
    }
    for (std::size_t i = k; i-- > 0;) {
        for (std::size_t p = i + 1; p < k; ++p)
            y[i] -= A[p * k + i] * y[p];
        y[i] /= A[i * k + i];
    }
    return true;
}

}  // namespace

std::vector<double> denseFitStrengths(const std::vector<std::uint64_t>& wins, std::uint64_t gamesPerPair)
{
    std::map<std::uint64_t, double> shared;
    for (std::uint64_t w : wins)
        shared[w] += 1;
    Groups G;
    for (const auto& [w, c] : shared) {
        G.wins.push_back(double(w));
        G.count.push_back(c);
    }
    const std::size_t k = G.wins.size();
    const double g = double(gamesPerPair);
    const double games = g * double(wins.size() - 1) + 2;

    // Newton's method on the log strengths, from the smoothed win rates. The
    // log-likelihood is concave, so a step that does not raise it is halved.
    std::vector<double> theta(k);
    for (std::size_t a = 0; a < k; ++a) {
        const double rate = (G.wins[a] + 1) / games;
        theta[a] = std::log(rate / (1 - rate));
    }
    std::vector<double> A(k * k), gradient(k), trial(k);
    double L = logLikelihood(G, theta, g);
    double lastStep = HUGE_VAL;
    for (int step = 0; step < 200; ++step) {
        // The gradient and the negated Hessian of the log-likelihood.
        for (std::size_t a = 0; a < k; ++a) {
            const double s = logistic(theta[a]);
            double expected = 2 * s + g * (G.count[a] - 1) / 2;
            double diagonal = 2 * s * (1 - s);
            for (std::size_t b = 0; b < k; ++b) {
                if (b == a)
                    continue;
                const double p = logistic(theta[a] - theta[b]);
                expected += g * G.count[b] * p;
                const double w = g * G.count[b] * p * (1 - p);
                diagonal += w;
                A[a * k + b] = -G.count[a] * w;
            }
            A[a * k + a] = G.count[a] * diagonal;
            gradient[a] = G.count[a] * (G.wins[a] + 1 - expected);
        }
        if (!solveSymmetric(A, gradient, k))
            break;
        double change = 0;
        for (std::size_t a = 0; a < k; ++a)
            change = std::max(change, std::abs(gradient[a]));
        // Close to the maximum a full step is right (and the likelihood's
        // rounding would hide its gain); far from it, a step may be halved.
        double size = 1;
        double trialL = L;
        for (int halving = 0; halving < 60; ++halving, size /= 2) {
            for (std::size_t a = 0; a < k; ++a)
                trial[a] = theta[a] + size * gradient[a];
            if (change * size <= 0.25)
                break;
            trialL = logLikelihood(G, trial, g);
            if (trialL >= L)
                break;
        }
        theta.swap(trial);
        L = logLikelihood(G, theta, g);
        // Done when the steps are down to the rounding of the sums.
        const double stepSize = change * size;
        if (stepSize < 1e-11 || (stepSize < 1e-7 && stepSize >= lastStep))
            break;
        lastStep = stepSize;
    }

    std::vector<double> out;
    out.reserve(wins.size());
    for (std::uint64_t w : wins)
        out.push_back(std::exp(theta[std::size_t(std::distance(shared.begin(), shared.find(w)))]));
    return out;
}

}  // namespace pw::reference
