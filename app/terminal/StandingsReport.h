#pragma once
// The league's standings written out: an aligned table for a terminal, or
// CSV and JSON for scripts (their columns and members are listed in
// `warrior --help` and stay stable).

#include "PictureSearch.h"
#include "Standings.h"
#include "WarriorTypeTable.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace pw {

struct LeagueReport {
    std::vector<Standing> standings;
    std::vector<SkippedEntry> skipped;
    std::size_t otherFiles = 0;
    std::uint64_t seed = 0;
    LeagueSchedule schedule = LeagueSchedule::RoundRobin;
    std::uint32_t rounds = 1;
    std::uint64_t matches = 0;
};

// "round-robin" or "swiss", as --schedule names them.
const char* scheduleName(LeagueSchedule schedule);

// The heading, the table and the skipped entries, all on out.
void writeLeagueTable(const LeagueReport& report, const WarriorTypeTable& table, std::ostream& out);
// The standings on out; the seed and the skipped entries on err.
void writeLeagueCsv(const LeagueReport& report, const WarriorTypeTable& table, std::ostream& out,
                    std::ostream& err);
// Everything as one JSON object.
void writeLeagueJson(const LeagueReport& report, const WarriorTypeTable& table, std::ostream& out);

}  // namespace pw
