/*
 * Plays a league of warriors, as a round robin or a Swiss system, and adds up each picture's
 * matches, wins, knock-outs and byes. Every match gets a seed mixed from the league seed, FNV-1a
 * hashes of both paths and the round, so the results do not depend on the number of workers or on
 * the order in which pictures were named. Matches run through runParallel with one HeadlessMatch
 * per worker. The round robin counts into per-worker records that are summed afterwards; the Swiss
 * system plays a round's pairings in parallel, then applies their results in pairing order.
 */
#include "League.h"

#include "DeriveWarrior.h"
#include "HeadlessMatch.h"
#include "ParallelRun.h"
#include "SwissSystem.h"
#include "WarriorLines.h"

#include <algorithm>
#include <optional>

namespace pw {

namespace {

std::uint64_t splitMix(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t pathHash(std::string_view path)
{
    std::uint64_t h = 0xCBF29CE484222325ULL;  // FNV-1a over the bytes
    for (char c : path) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ULL;
    }
    return h;
}

std::uint64_t seedFromHashes(std::uint64_t leagueSeed, std::uint64_t first, std::uint64_t second,
                             std::uint32_t round)
{
    // Each input is folded in after the previous mix, so swapping the two players or changing the
    // round yields a different seed.
    std::uint64_t z = splitMix(leagueSeed);
    z = splitMix(z ^ first);
    z = splitMix(z ^ (second * 0xD1342543DE82EF95ULL));
    return splitMix(z ^ round);
}

MatchResult playOne(HeadlessMatch& engine, const LeaguePicture& player1, const LeaguePicture& player2,
                    std::uint64_t seed, const DiceFactory& dice)
{
    // A set DiceFactory supplies the source for this seed, and the returned pointer keeps it alive
    // through the match; otherwise a SeededRandom on the stack is used.
    if (dice) {
        const auto source = dice(seed);
        return engine.play(player1.warrior, player2.warrior, *source);
    }
    SeededRandom source(seed);
    return engine.play(player1.warrior, player2.warrior, source);
}

}  // namespace

std::uint64_t matchSeed(std::uint64_t leagueSeed, std::string_view player1, std::string_view player2,
                        std::uint32_t round)
{
    return seedFromHashes(leagueSeed, pathHash(player1), pathHash(player2), round);
}

std::uint64_t swissDraw(std::uint64_t leagueSeed, std::string_view path)
{
    // Depends only on the league seed and the path, so a picture's draw is the same whatever the
    // other pictures are or the order in which they were named.
    return splitMix(splitMix(leagueSeed ^ 0x5157495353ULL) ^ pathHash(path));
}

std::vector<LeaguePicture> readLeaguePictures(const std::vector<std::string>& files, int workers,
                                              std::vector<SkippedEntry>& skipped, LeagueProgress* progress,
                                              const std::function<void()>& onWait)
{
    // Each job writes only its own index of these two vectors. Collecting them afterwards in index
    // order keeps the files' order in both pictures and skipped, whatever order the workers
    // finished in.
    std::vector<std::optional<WarriorStatus>> warriors(files.size());
    std::vector<std::string> reasons(files.size());
    runParallel(
        files.size(), workers,
        [&](std::size_t i, int) {
            const DeriveResult r = DeriveWarrior(files[i]);
            if (r.ok())
                warriors[i] = r.status();
            else
                reasons[i] = r.picture.reason;
            if (progress)
                ++progress->picturesRead;
        },
        onWait);
    std::vector<LeaguePicture> pictures;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (warriors[i])
            pictures.push_back({files[i], *warriors[i]});
        else
            skipped.push_back({files[i], reasons[i]});
    }
    return pictures;
}

std::vector<LeagueRecord> playLeague(const std::vector<LeaguePicture>& pictures, std::uint32_t rounds,
                                     std::uint64_t leagueSeed, int workers, const DiceFactory& dice,
                                     LeagueProgress* progress, const std::function<void()>& onWait)
{
    const std::size_t n = pictures.size();
    std::vector<std::uint64_t> hashes(n);
    for (std::size_t i = 0; i < n; ++i)
        hashes[i] = pathHash(pictures[i].path);

    // Each worker counts into its own records; integer sums do not depend on
    // which worker played which match.
    const int threads = workers < 1 ? 1 : workers;
    // A worker count below 1 is treated as 1. Each slot holds a record vector for all n pictures
    // and its own engine, picked by the worker number runParallel passes.
    const auto slots = static_cast<std::size_t>(threads);
    std::vector<std::vector<LeagueRecord>> counts(slots, std::vector<LeagueRecord>(n));
    std::vector<HeadlessMatch> engines(slots);

    // One job: picture `first` as PLAYER1 against every other picture.
    runParallel(
        n, threads,
        [&](std::size_t first, int worker) {
            std::vector<LeagueRecord>& records = counts[std::size_t(worker)];
            HeadlessMatch& engine = engines[std::size_t(worker)];
            std::uint64_t played = 0;
            for (std::size_t second = 0; second < n; ++second) {
                if (second == first)
                    continue;
                for (std::uint32_t round = 0; round < rounds; ++round) {
                    const std::uint64_t seed = seedFromHashes(leagueSeed, hashes[first], hashes[second], round);
                    const MatchResult result = playOne(engine, pictures[first], pictures[second], seed, dice);
                    // winner 0 means PLAYER1 won. The winner's record gets the win, plus a
                    // knock-out when the match ended in one.
                    LeagueRecord& winner = records[result.winner == 0 ? first : second];
                    ++winner.wins;
                    winner.knockOuts += result.knockOut ? 1 : 0;
                    ++played;
                }
            }
            // Each match of this job counts for both players: first gets (n-1)*rounds as PLAYER1,
            // and each other picture gets rounds as PLAYER2. Over all jobs every picture has
            // 2*(n-1)*rounds matches, e.g. 4 with n = 3 and one round.
            records[first].matches += played;
            for (std::size_t second = 0; second < n; ++second)
                if (second != first)
                    records[second].matches += rounds;
            if (progress)
                progress->matchesPlayed += played;
        },
        onWait);

    // Summing the integer counts of all slots gives the same totals however the jobs were spread
    // over the workers.
    std::vector<LeagueRecord> total(n);
    for (const auto& perWorker : counts)
        for (std::size_t i = 0; i < n; ++i) {
            total[i].matches += perWorker[i].matches;
            total[i].wins += perWorker[i].wins;
            total[i].knockOuts += perWorker[i].knockOuts;
        }
    return total;
}

SwissResults playSwiss(const std::vector<LeaguePicture>& pictures, std::uint32_t rounds, std::uint64_t leagueSeed,
                       int workers, const DiceFactory& dice, LeagueProgress* progress,
                       const std::function<void()>& onWait)
{
    const std::size_t n = pictures.size();
    std::vector<std::uint64_t> hashes(n), draws(n);
    for (std::size_t i = 0; i < n; ++i) {
        hashes[i] = pathHash(pictures[i].path);
        draws[i] = swissDraw(leagueSeed, pictures[i].path);
    }
    SwissSystem swiss(std::move(draws));
    SwissResults out;
    out.records.resize(n);
    // The reservation and matchesTotal assume n/2 matches a round, e.g. 7 pictures over 3 rounds
    // give 9.
    out.meetings.reserve(std::size_t(rounds) * (n / 2));
    const int threads = workers < 1 ? 1 : workers;
    std::vector<HeadlessMatch> engines(static_cast<std::size_t>(threads));
    if (progress) {
        progress->roundsTotal = rounds;
        progress->matchesTotal = std::uint64_t(rounds) * (n / 2);
    }
    std::vector<MatchResult> results;
    for (std::uint32_t round = 0; round < rounds; ++round) {
        if (progress)
            progress->round = round + 1;
        const SwissRound pairing = swiss.pairRound();
        // results is refilled each round with one slot per pairing, and each job writes only its
        // own slot.
        results.assign(pairing.pairings.size(), MatchResult{});
        runParallel(
            pairing.pairings.size(), threads,
            [&](std::size_t i, int worker) {
                const SwissPairing& p = pairing.pairings[i];
                const std::uint64_t seed = seedFromHashes(leagueSeed, hashes[p.player1], hashes[p.player2], round);
                results[i] = playOne(engines[std::size_t(worker)], pictures[p.player1], pictures[p.player2], seed, dice);
                if (progress)
                    ++progress->matchesPlayed;
            },
            onWait);
        // Results are applied one at a time in pairing order on the calling thread, so the Swiss
        // state and the meetings come out the same for any number of workers.
        for (std::size_t i = 0; i < results.size(); ++i) {
            const SwissPairing& p = pairing.pairings[i];
            const bool firstWon = results[i].winner == 0;
            swiss.recordResult(p, firstWon);
            out.meetings.push_back({p.player1, p.player2, 1, firstWon ? 1u : 0u});
            LeagueRecord& winner = out.records[firstWon ? p.player1 : p.player2];
            ++winner.wins;
            winner.knockOuts += results[i].knockOut ? 1 : 0;
            ++out.records[p.player1].matches;
            ++out.records[p.player2].matches;
        }
        // finishRound follows the recording of every result of the round; a picture given the bye
        // gets a point through byes, which score adds to wins.
        swiss.finishRound(pairing);
        if (pairing.bye)
            ++out.records[*pairing.bye].byes;
        out.matches += results.size();
        out.repeats += pairing.repeats;
    }
    return out;
}

LeagueOutcome holdLeague(const LeagueOptions& options, LeagueProgress* progress, const std::function<void()>& onWait)
{
    LeagueOutcome outcome;
    // Warrior lines are loaded all at once, so picturesRead is set to the total straight away;
    // otherwise readLeaguePictures counts the files as they are read.
    if (!options.warriorFiles.empty()) {
        outcome.pictures = loadWarriorLines(options.warriorFiles, outcome.skipped);
        if (progress) {
            progress->picturesTotal = outcome.pictures.size();
            progress->picturesRead = outcome.pictures.size();
        }
    } else {
        PictureSearch search = searchPictures(options.arguments);
        outcome.skipped = std::move(search.skipped);
        outcome.otherFiles = search.otherFiles;
        if (progress)
            progress->picturesTotal = search.files.size();
        outcome.pictures = readLeaguePictures(search.files, options.workers, outcome.skipped, progress, onWait);
    }
    // Skipped entries from the search and from reading end up in one list sorted by path.
    std::sort(outcome.skipped.begin(), outcome.skipped.end(),
              [](const SkippedEntry& a, const SkippedEntry& b) { return a.path < b.path; });
    const std::uint64_t n = outcome.pictures.size();
    outcome.schedule = options.schedule;
    // Automatic plays a round robin for up to kRoundRobinLimit pictures, e.g. 8000 pictures play a
    // round robin and 8001 a Swiss system.
    if (outcome.schedule == LeagueSchedule::Automatic)
        outcome.schedule = n <= kRoundRobinLimit ? LeagueSchedule::RoundRobin : LeagueSchedule::Swiss;
    const bool swiss = outcome.schedule == LeagueSchedule::Swiss;
    outcome.rounds = options.rounds.value_or(swiss ? defaultSwissRounds(n) : 1);
    // With fewer than two pictures nothing is played and records stay empty, but schedule and
    // rounds are already set.
    if (n < 2)
        return outcome;
    if (swiss) {
        SwissResults played =
            playSwiss(outcome.pictures, outcome.rounds, options.seed, options.workers, options.dice, progress, onWait);
        outcome.records = std::move(played.records);
        outcome.meetings = std::move(played.meetings);
        outcome.matches = played.matches;
        return outcome;
    }
    // Every ordered pair plays once a round, e.g. 4 pictures over 2 rounds give 4*3*2 = 24
    // matches.
    outcome.matches = n * (n - 1) * outcome.rounds;
    if (progress)
        progress->matchesTotal = outcome.matches;
    outcome.records = playLeague(outcome.pictures, outcome.rounds, options.seed, options.workers, options.dice,
                                 progress, onWait);
    return outcome;
}

}  // namespace pw
