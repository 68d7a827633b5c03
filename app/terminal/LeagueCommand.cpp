// warrior league: every picture against every other, standings best first.
#include "CommandArguments.h"
#include "League.h"
#include "ParallelRun.h"
#include "ProgressLine.h"
#include "StandingsReport.h"
#include "ToolCommands.h"

#include <ostream>

namespace pw {

namespace {

constexpr std::uint64_t kMaxRounds = 1'000'000;
constexpr std::uint64_t kMaxJobs = 1024;

}  // namespace

int runLeague(const std::vector<std::string>& words, const ToolContext& context, std::ostream& out,
              std::ostream& err)
{
    const CommandArguments args(words, {"--rounds", "--seed", "--jobs", "--format"});
    if (!args.ok())
        return usage(err, args.error());
    LeagueOptions options;
    options.arguments = args.operands();
    if (options.arguments.empty())
        return usage(err, "league takes pictures or folders");
    if (const auto text = args.value("--rounds")) {
        const auto rounds = parseWholeNumber(*text, 1, kMaxRounds);
        if (!rounds)
            return usage(err, "--rounds must be a whole number from 1 to 1000000, not '" + *text + "'");
        options.rounds = std::uint32_t(*rounds);
    }
    std::uint64_t seed = 0;
    if (const auto text = args.value("--seed")) {
        const auto parsed = parseWholeNumber(*text, 0, UINT64_MAX);
        if (!parsed)
            return usage(err, "the seed must be a whole number from 0 to 18446744073709551615, not '" + *text + "'");
        seed = *parsed;
    } else {
        seed = clockSeed();
    }
    options.seed = seed;
    options.workers = coreCount();
    if (const auto text = args.value("--jobs")) {
        const auto jobs = parseWholeNumber(*text, 1, kMaxJobs);
        if (!jobs)
            return usage(err, "--jobs must be a whole number from 1 to 1024, not '" + *text + "'");
        options.workers = int(*jobs);
    }
    const std::string format = args.value("--format").value_or("table");
    if (format != "table" && format != "csv" && format != "json")
        return usage(err, "--format is table, csv or json, not '" + format + "'");

    LeagueProgress progress;
    ProgressLine line(err, context.errorIsTerminal, progress);
    const LeagueOutcome outcome = runLeague(options, &progress, [&line] { line.update(); });
    line.clear();

    WarriorTypeTable table;
    table.build();
    LeagueReport report;
    report.skipped = outcome.skipped;
    report.otherFiles = outcome.otherFiles;
    report.seed = seed;
    report.rounds = options.rounds;
    report.matches = outcome.matches;
    if (outcome.pictures.size() < 2) {
        for (const SkippedEntry& e : outcome.skipped)
            err << "warrior: skipped " << e.path << ": " << e.reason << "\n";
        err << "warrior: a league needs at least two pictures; found " << outcome.pictures.size() << "\n";
        return kExitBadPicture;
    }
    report.standings = rankStandings(outcome.pictures, outcome.records, options.rounds);
    if (format == "csv")
        writeLeagueCsv(report, table, out, err);
    else if (format == "json")
        writeLeagueJson(report, table, out);
    else
        writeLeagueTable(report, table, out);
    return kExitOk;
}

}  // namespace pw
