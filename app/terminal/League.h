#pragma once
// A league: which picture is the strongest warrior? Through the same rules
// as the battle window, on one of two schedules: a round robin (every
// picture plays every other once as PLAYER1 and once as PLAYER2 in each
// round), or, for collections too big for that, a Swiss system.

#include "PictureSearch.h"
#include "RandomSource.h"
#include "StrengthRating.h"
#include "WarriorStatus.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

struct LeaguePicture {
    std::string path;
    WarriorStatus warrior;
};

// Each picture's record over all its matches.
struct LeagueRecord {
    std::uint64_t matches = 0;
    std::uint64_t wins = 0;
    std::uint64_t knockOuts = 0;  // wins by knock-out
    std::uint64_t byes = 0;       // Swiss rounds without an opponent, a point each
    std::uint64_t score() const { return wins + byes; }
};

enum class LeagueSchedule { Automatic, RoundRobin, Swiss };

// Without a schedule asked for, a round robin up to this many pictures (a
// minute or so on two cores), a Swiss system above.
constexpr std::size_t kRoundRobinLimit = 8000;

// Counts the league's work as it goes, for a progress line.
struct LeagueProgress {
    std::atomic<std::size_t> picturesRead{0};
    std::size_t picturesTotal = 0;
    std::atomic<std::uint64_t> matchesPlayed{0};
    std::atomic<std::uint64_t> matchesTotal{0};
    std::atomic<std::uint32_t> round{0};  // of a Swiss system, from 1
    std::uint32_t roundsTotal = 0;        // 0: no rounds to show (a round robin)
};

// Where the dice of one match come from. Unset: a SeededRandom with the
// match's seed, the source of every real league.
using DiceFactory = std::function<std::unique_ptr<RandomSource>(std::uint64_t matchSeed)>;

// The seed of one match, from the league's seed, the two pictures' paths (in
// order: PLAYER1 first) and the round: the same whatever the number of
// workers and the order in which the pictures were named.
std::uint64_t matchSeed(std::uint64_t leagueSeed, std::string_view player1, std::string_view player2,
                        std::uint32_t round);

// A picture's place among those of equal score in a Swiss system, drawn from
// the league's seed and its path alone.
std::uint64_t swissDraw(std::uint64_t leagueSeed, std::string_view path);

// Reads the warriors of the files, keeping their order; files that are no
// pictures are added to skipped with their reason, in the same order.
std::vector<LeaguePicture> readLeaguePictures(const std::vector<std::string>& files, int workers,
                                              std::vector<SkippedEntry>& skipped, LeagueProgress* progress,
                                              const std::function<void()>& onWait = {});

// Plays every ordered pair `rounds` times; records in the order of pictures.
std::vector<LeagueRecord> playLeague(const std::vector<LeaguePicture>& pictures, std::uint32_t rounds,
                                     std::uint64_t leagueSeed, int workers, const DiceFactory& dice,
                                     LeagueProgress* progress, const std::function<void()>& onWait = {});

struct SwissResults {
    std::vector<LeagueRecord> records;  // in the order of pictures
    std::vector<Meeting> meetings;      // every match: PLAYER1, PLAYER2, whether PLAYER1 won
    std::uint64_t matches = 0;
    std::size_t repeats = 0;            // matches of two pictures that had met before
};

// Plays `rounds` rounds of a Swiss system.
SwissResults playSwiss(const std::vector<LeaguePicture>& pictures, std::uint32_t rounds, std::uint64_t leagueSeed,
                       int workers, const DiceFactory& dice, LeagueProgress* progress,
                       const std::function<void()>& onWait = {});

struct LeagueOptions {
    std::vector<std::string> arguments;     // pictures and folders
    std::vector<std::string> warriorFiles;  // lines of `warrior read` ("-": standard input), in their place
    LeagueSchedule schedule = LeagueSchedule::Automatic;
    std::optional<std::uint32_t> rounds;    // unset: 1 for a round robin, ceil(log2 n) + 2 for Swiss
    std::uint64_t seed = 0;
    int workers = 1;
    DiceFactory dice;
};

struct LeagueOutcome {
    std::vector<LeaguePicture> pictures;  // sorted by path
    std::vector<LeagueRecord> records;    // in the order of pictures; empty when fewer than two
    std::vector<Meeting> meetings;        // Swiss: every match played, for the ratings
    std::vector<SkippedEntry> skipped;    // what was not searched or not read, sorted by path
    std::size_t otherFiles = 0;           // files in the folders without a picture name
    std::uint64_t matches = 0;
    LeagueSchedule schedule = LeagueSchedule::RoundRobin;  // the one played
    std::uint32_t rounds = 1;
};

// Finds the pictures and reads their warriors (or takes them from warrior
// lines) and, with two or more, plays the league. onWait is called about
// every 200 ms while the workers run.
LeagueOutcome holdLeague(const LeagueOptions& options, LeagueProgress* progress,
                         const std::function<void()>& onWait = {});

}  // namespace pw
