// warrior league: which picture is the strongest warrior? Standings best first.
#include "CommandArguments.h"
#include "League.h"
#include "ParallelRun.h"
#include "ProgressLine.h"
#include "StandingsReport.h"
#include "TextWidth.h"
#include "ToolCommands.h"

#include <ostream>

namespace pw {

namespace {

// Upper bound of --rounds; the value is checked against it before being narrowed to 32 bits.
constexpr std::uint64_t kMaxRounds = 1'000'000;

}  // namespace

int runLeague(const std::vector<std::string>& words, const ToolContext& context, std::ostream& out,
              std::ostream& err)
{
    const CommandArguments args(words, {"--rounds", "--seed", "--jobs", "--format", "--schedule", "--warriors",
                                        "--language"});
    const auto language = commandLanguage(args, err);
    if (!language)
        return kExitUsage;
    const ScopedLanguage chosenLanguage(*language);
    LeagueOptions options;
    options.arguments = args.operands();
    options.warriorFiles = args.values("--warriors");
    // Pictures and folders on one side and --warriors lines on the other exclude each other, and
    // one of the two must be given.
    if (options.arguments.empty() && options.warriorFiles.empty())
        return usage(err, "league takes pictures or folders, or --warriors FILE");
    if (!options.arguments.empty() && !options.warriorFiles.empty())
        return usage(err, "league plays either pictures and folders or --warriors lines, not both");
    if (const auto text = args.value("--rounds")) {
        const auto rounds = parseWholeNumber(*text, 1, kMaxRounds);
        if (!rounds)
            return usage(err, "--rounds must be a whole number from 1 to 1000000, not '" + *text + "'");
        options.rounds = std::uint32_t(*rounds);
    }
    if (const auto text = args.value("--schedule")) {
        if (*text == "round-robin")
            options.schedule = LeagueSchedule::RoundRobin;
        else if (*text == "swiss")
            options.schedule = LeagueSchedule::Swiss;
        else
            return usage(err, "--schedule is round-robin or swiss, not '" + *text + "'");
    }
    // Without --seed a seed is taken from the clock; the seed used either way goes into the
    // report.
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
    // jobsOption turns the --jobs text into a worker count, and a value it rejects ends the
    // command with a usage message.
    const auto workers = jobsOption(args.value("--jobs"));
    if (!workers)
        return usage(err, "--jobs must be a whole number from 1 to 1024, not '" + *args.value("--jobs") + "'");
    options.workers = *workers;
    const std::string format = args.value("--format").value_or("table");
    // All options are checked before any picture is read, so a bad value costs no work.
    if (format != "table" && format != "csv" && format != "json")
        return usage(err, "--format is table, csv or json, not '" + format + "'");

    // The progress line is redrawn on the calling thread through onWait while workers run, and
    // cleared before anything else is written.
    LeagueProgress progress;
    ProgressLine line(err, context.errorIsTerminal, progress);
    const LeagueOutcome outcome = holdLeague(options, &progress, [&line] { line.update(); });
    line.clear();

    WarriorTypeTable table;
    table.build();
    LeagueReport report;
    report.skipped = outcome.skipped;
    report.otherFiles = outcome.otherFiles;
    report.seed = seed;
    report.schedule = outcome.schedule;
    report.rounds = outcome.rounds;
    report.matches = outcome.matches;
    // Fewer than two pictures produce no report: the skipped files and the count go to err, and
    // the exit code is kExitBadPicture.
    if (outcome.pictures.size() < 2) {
        for (const SkippedEntry& e : outcome.skipped)
            err << "warrior: skipped " << terminalText(e.path) << ": " << e.reason << "\n";
        err << "warrior: a league needs at least two pictures; found " << outcome.pictures.size() << "\n";
        return kExitBadPicture;
    }
    // Standings are ranked from the outcome and then written in the chosen format; only the CSV
    // writer also gets err.
    report.standings = rankStandings(outcome);
    if (format == "csv")
        writeLeagueCsv(report, table, out, err);
    else if (format == "json")
        writeLeagueJson(report, table, out);
    else
        writeLeagueTable(report, table, out);
    return kExitOk;
}

}  // namespace pw
