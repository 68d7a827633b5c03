#pragma once
// The line a league keeps redrawing on a terminal's standard error while it
// runs: pictures read, matches played and about how long is left.

#include "League.h"

#include <chrono>
#include <iosfwd>
#include <string>

namespace pw {

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    // Draws nothing when disabled (standard error is no terminal).
    ProgressLine(std::ostream& err, bool enabled, const LeagueProgress& progress);

    void update();  // redraws the line
    void clear();   // removes it, before the results are printed

    // The text of the line at the given moment.
    std::string text(Clock::time_point now);

private:
    std::ostream& err_;
    bool enabled_;
    const LeagueProgress& progress_;
    Clock::time_point start_;
    Clock::time_point playStart_{};
    std::uint64_t playedAtStart_ = 0;
    bool drawn_ = false;
};

}  // namespace pw
