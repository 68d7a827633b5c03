// warrior read: the warriors of pictures and folders as JSON lines, for a
// league to play later (`warrior league --warriors`), on this machine or
// another.
#include "CommandArguments.h"
#include "DeriveWarrior.h"
#include "ParallelRun.h"
#include "ProgressLine.h"
#include "TextWidth.h"
#include "ToolCommands.h"
#include "WarriorLines.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <sys/stat.h>

namespace pw {

namespace {

// The outcome of reading one picture: a warrior, or the reason it could not be derived, plus the
// file's size and modification second. Size and time stay 0 when stat() fails.
struct Reading {
    std::optional<WarriorStatus> warrior;
    std::string reason;
    std::uint64_t size = 0;
    std::int64_t mtime = 0;
};

}  // namespace

int runRead(const std::vector<std::string>& words, const ToolContext& context, std::ostream& out, std::ostream& err)
{
    const CommandArguments args(words, {"--jobs", "--language"});
    const auto language = commandLanguage(args, err);
    if (!language)
        return kExitUsage;
    const ScopedLanguage chosenLanguage(*language);
    if (args.operands().empty())
        return usage(err, "read takes pictures or folders");
    const auto workers = jobsOption(args.value("--jobs"));
    if (!workers)
        return usage(err, "--jobs must be a whole number from 1 to 1024, not '" + *args.value("--jobs") + "'");

    // The search's skipped entries are moved out so that pictures which fail to read can join them
    // in one list.
    PictureSearch search = searchPictures(args.operands());
    std::vector<SkippedEntry> skipped = std::move(search.skipped);
    LeagueProgress progress;
    progress.picturesTotal = search.files.size();
    ProgressLine line(err, context.errorIsTerminal, progress);
    WarriorTypeTable table;
    table.build();

    // A slice at a time, written in the order of the paths as soon as it is
    // read: a long reading shows its lines as it goes and holds few of them.
    constexpr std::size_t kSlice = 1024;
    std::vector<Reading> readings;
    std::size_t written = 0;
    // search.files is already in byte order, so writing each slice in index order keeps the output
    // lines in path order across slices.
    for (std::size_t start = 0; start < search.files.size(); start += kSlice) {
        const std::size_t count = std::min(kSlice, search.files.size() - start);
        // Resets the slots for this slice. Each index writes only its own slot, so a reading never
        // sees another's data.
        readings.assign(count, Reading{});
        runParallel(
            count, *workers,
            [&](std::size_t i, int) {
                const std::string& path = search.files[start + i];
                Reading& r = readings[i];
                struct stat st {};
                if (::stat(path.c_str(), &st) == 0) {
                    r.size = std::uint64_t(st.st_size);
                    r.mtime = std::int64_t(st.st_mtim.tv_sec);
                }
                const DeriveResult derived = DeriveWarrior(path);
                if (derived.ok())
                    r.warrior = derived.status();
                else
                    r.reason = derived.picture.reason;
                ++progress.picturesRead;
            },
            [&line] { line.update(); });
        // The progress line is erased before the slice's lines are written, so they do not land
        // after its text on a shared terminal.
        line.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& path = search.files[start + i];
            if (readings[i].warrior) {
                writeWarriorLine(out, path, readings[i].size, readings[i].mtime, *readings[i].warrior, table);
                ++written;
            } else {
                skipped.push_back({path, readings[i].reason});
            }
        }
    }
    line.clear();
    // Entries from the search and pictures that failed to read are sorted together, so the report
    // reads in a single path order.
    std::sort(skipped.begin(), skipped.end(),
              [](const SkippedEntry& a, const SkippedEntry& b) { return a.path < b.path; });
    for (const SkippedEntry& e : skipped)
        err << "warrior: skipped " << terminalText(e.path) << ": " << e.reason << "\n";
    if (search.otherFiles > 0)
        err << "warrior: " << search.otherFiles << (search.otherFiles == 1 ? " other file" : " other files")
            << " in the folders had no picture name and " << (search.otherFiles == 1 ? "was" : "were")
            << " not read\n";
    // Covers both finding no picture at all and being unable to read any; the skipped entries have
    // already been reported above.
    if (written == 0) {
        err << "warrior: no picture could be read\n";
        return kExitBadPicture;
    }
    return kExitOk;
}

}  // namespace pw
