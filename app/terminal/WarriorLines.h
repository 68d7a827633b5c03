#pragma once
// Warriors read once and kept as JSON lines, so that a big collection can be
// read in slices, on several machines, and played on one: `warrior read`
// writes one line a picture,
//   {"picture": PATH, "size": BYTES, "mtime": SECONDS, "warrior": {...}}
// (the warrior as `status --format json` writes it), and `warrior league
// --warriors` plays from such lines without opening a picture.

#include "League.h"
#include "PictureSearch.h"
#include "WarriorStatus.h"
#include "WarriorTypeTable.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

// One line, ending in a newline.
void writeWarriorLine(std::ostream& out, const std::string& path, std::uint64_t size, std::int64_t mtime,
                      const WarriorStatus& warrior, const WarriorTypeTable& table);

struct WarriorLine {
    std::string picture;  // the path's bytes (\udc80..\udcff escapes undone)
    WarriorStatus warrior;
    std::string error;    // why the line is no warrior; empty when it is one
};

// Reads one line. Members other than "picture" and the warrior's type,
// level and statistics are not needed; numbers must be whole and within
// what a picture can give.
WarriorLine parseWarriorLine(std::string_view line);

// The warriors of all the files' lines ("-" is standard input), sorted by
// path; where several lines name one picture, the last one counts (so files
// read later replace what earlier ones said). Blank lines are passed over;
// a line that is no warrior is listed in skipped as FILE:LINE with the
// reason, and a file that cannot be read as FILE.
std::vector<LeaguePicture> loadWarriorLines(const std::vector<std::string>& files, std::vector<SkippedEntry>& skipped);

}  // namespace pw
