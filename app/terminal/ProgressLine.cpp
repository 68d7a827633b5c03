/*
 * Builds and redraws a one-line progress report on standard error from a LeagueProgress that the
 * caller keeps updating. text() reads the counts. Once matches are under way, it times the
 * estimate from the first moment it saw them. update() rewrites the line in place, and clear()
 * erases it so later output starts on a clean line.
 */
#include "ProgressLine.h"

#include <ostream>

namespace pw {

namespace {

std::string secondsLeft(double elapsed, double done, double total)
{
    // Nothing done yet gives no pace, and this also avoids dividing by zero.
    if (done <= 0)
        return "";
    // Linear pace: after 10 s with 25 of 100 done, 10 / 25 × 75 = 30 s. Adding 0.5 before the cast
    // rounds to the nearest second.
    const double left = elapsed / done * (total - done);
    return ", about " + std::to_string(static_cast<long long>(left + 0.5)) + " s left";
}

double secondsBetween(ProgressLine::Clock::time_point a, ProgressLine::Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& err, bool enabled, const LeagueProgress& progress)
    : err_(err), enabled_(enabled), progress_(progress), start_(Clock::now())
{
}

std::string ProgressLine::text(Clock::time_point now)
{
    const std::size_t read = progress_.picturesRead;
    const std::string pictures = "pictures read " + std::to_string(read) + " of " + std::to_string(progress_.picturesTotal);
    if (progress_.matchesTotal == 0)
        return pictures + secondsLeft(secondsBetween(start_, now), double(read), double(progress_.picturesTotal));
    const std::uint64_t played = progress_.matchesPlayed;
    const std::string round = progress_.roundsTotal == 0 ? std::string()
                              : ", round " + std::to_string(progress_.round) + " of "
                                    + std::to_string(progress_.roundsTotal);
    const std::string matches = pictures + round + ", matches played " + std::to_string(played) + " of "
                                + std::to_string(progress_.matchesTotal);
    // The pace counts from the first time the matches were seen under way.
    if (playStart_ == Clock::time_point{}) {
        playStart_ = now;
        playedAtStart_ = played;
        return matches;
    }
    // Only the matches since then count: with 100 played at the start and 300 after 20 s, out of
    // 1100, this gives 20 / 200 × 800 = 80 s.
    return matches + secondsLeft(secondsBetween(playStart_, now), double(played - playedAtStart_),
                                 double(progress_.matchesTotal - playedAtStart_));
}

void ProgressLine::update()
{
    if (!enabled_)
        return;
    // The carriage return goes back to the start of the line and the escape sequence erases the
    // rest, so a shorter text leaves no tail of the previous one.
    err_ << "\r" << text(Clock::now()) << "\033[K" << std::flush;
    drawn_ = true;
}

void ProgressLine::clear()
{
    if (drawn_)
        err_ << "\r\033[K" << std::flush;
    drawn_ = false;
}

}  // namespace pw
