/*
 * Writes a finished league's report in three forms: an aligned text table, CSV and JSON. Each
 * lists the ranked standings, with class names looked up in the warrior type table. The text table
 * also lists skipped entries and the count of files not read. The CSV writer keeps only rows on
 * its output and sends the seed, schedule and skipped entries to the error stream. The JSON writer
 * puts everything into one object.
 */
#include "StandingsReport.h"

#include "JsonWriter.h"
#include "TextWidth.h"

#include <cstdio>
#include <ostream>
#include <string>

namespace pw {

namespace {

std::string fixed(double value, int decimals)
{
    char text[64];
    // The precision comes from decimals: fixed(66.666, 1) gives "66.7".
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string plural(std::uint64_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string csvField(const std::string& text)
{
    // A field is quoted only when it holds a comma, a quote or a line break, and quotes inside are
    // doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// "round robin, 1 round" or "Swiss system, 19 rounds".
std::string scheduleText(const LeagueReport& report)
{
    return std::string(report.schedule == LeagueSchedule::Swiss ? "Swiss system, " : "round robin, ")
           + plural(report.rounds, "round", "rounds");
}

}  // namespace

const char* scheduleName(LeagueSchedule schedule)
{
    return schedule == LeagueSchedule::Swiss ? "swiss" : "round-robin";
}

void writeLeagueTable(const LeagueReport& report, const WarriorTypeTable& table, std::ostream& out)
{
    out << "League of " << plural(report.standings.size(), "picture", "pictures") << ", " << scheduleText(report)
        << ": " << plural(report.matches, "match", "matches") << ", seed " << report.seed << "\n\n";

    // A Swiss system ranks by score (wins and byes): it gets a column.
    const bool swiss = report.schedule == LeagueSchedule::Swiss;
    std::vector<std::string> heads = {"rank", "picture", "class", "level", "matches", "wins",
                                      "losses", "knock-outs", "win rate", "rating"};
    // The score goes in at index 4 of both the heads and every row, so they stay aligned and the
    // left-aligned columns 1 and 2 keep their places.
    if (swiss)
        heads.insert(heads.begin() + 4, "score");
    std::vector<std::vector<std::string>> rows;
    for (const Standing& s : report.standings) {
        const WarriorStatus& w = s.picture->warrior;
        // The win rate is shown as a percent with one decimal (0.6667 gives 66.7%), and the rating
        // to one decimal.
        rows.push_back({std::to_string(s.rank), terminalText(s.picture->path), table.className(w.type),
                        std::to_string(w.level), std::to_string(s.record.matches), std::to_string(s.record.wins),
                        std::to_string(s.losses), std::to_string(s.record.knockOuts),
                        fixed(100.0 * s.winRate, 1) + "%", fixed(s.rating, 1)});
        if (swiss)
            rows.back().insert(rows.back().begin() + 4, std::to_string(s.record.score()));
    }
    // Each column is as wide as its widest cell measured by display width rather than bytes, so
    // paths with wide characters still line up.
    std::vector<int> widths;
    for (const std::string& h : heads)
        widths.push_back(displayWidth(h));
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], displayWidth(row[c]));
    // Numbers line up on the right, the picture and the class on the left.
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const bool left = c == 1 || c == 2;
            if (c > 0)
                text += "  ";
            text += left ? padRight(cells[c], widths[c]) : padLeft(cells[c], widths[c]);
        }
        // Padding can leave blanks at the end of a line; they are cut so no line ends in spaces.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out << text << "\n";
    };
    line(heads);
    for (const auto& row : rows)
        line(row);

    // Here skipped entries and the other-files count go to out after the table, whereas the CSV
    // writer keeps out for rows only.
    if (!report.skipped.empty()) {
        out << "\nSkipped " << plural(report.skipped.size(), "entry", "entries") << ":\n";
        for (const SkippedEntry& e : report.skipped)
            out << "  " << terminalText(e.path) << ": " << e.reason << "\n";
    }
    if (report.otherFiles > 0)
        out << "\n" << plural(report.otherFiles, "other file", "other files")
            << " in the folders had no picture name and " << (report.otherFiles == 1 ? "was" : "were")
            << " not read.\n";
}

void writeLeagueCsv(const LeagueReport& report, const WarriorTypeTable& table, std::ostream& out,
                    std::ostream& err)
{
    // The header is fixed: score and byes are written for both schedules, so the columns never
    // depend on the schedule.
    out << "rank,picture,class,type,level,matches,wins,losses,knock_outs,win_rate,rating,score,byes\n";
    for (const Standing& s : report.standings) {
        const WarriorStatus& w = s.picture->warrior;
        // win_rate is written as the 0..1 fraction to four decimals, unlike the percent in the
        // text table.
        out << s.rank << "," << csvField(s.picture->path) << "," << table.className(w.type) << "," << w.type << ","
            << w.level << "," << s.record.matches << "," << s.record.wins << "," << s.losses << ","
            << s.record.knockOuts << "," << fixed(s.winRate, 4) << "," << fixed(s.rating, 1) << ","
            << s.record.score() << "," << s.record.byes << "\n";
    }
    // The seed, schedule and skipped entries go to err, so out holds nothing but the CSV header
    // and rows.
    err << "warrior: league seed " << report.seed << ", " << scheduleText(report) << "\n";
    for (const SkippedEntry& e : report.skipped)
        err << "warrior: skipped " << terminalText(e.path) << ": " << e.reason << "\n";
}

void writeLeagueJson(const LeagueReport& report, const WarriorTypeTable& table, std::ostream& out)
{
    JsonWriter json(out);
    json.beginObject();
    json.key("command").value("league");
    json.key("seed").value(report.seed);
    json.key("schedule").value(scheduleName(report.schedule));
    json.key("rounds").value(std::uint64_t(report.rounds));
    // Counts the ranked standings; skipped entries are not included.
    json.key("pictures").value(std::uint64_t(report.standings.size()));
    json.key("matches").value(report.matches);
    json.key("standings").beginArray();
    for (const Standing& s : report.standings) {
        const WarriorStatus& w = s.picture->warrior;
        json.beginObject(true);
        json.key("rank").value(s.rank);
        json.key("picture").value(s.picture->path);
        json.key("class").value(table.className(w.type));
        json.key("type").value(int(w.type));
        json.key("level").value(int(w.level));
        json.key("matches").value(s.record.matches);
        json.key("wins").value(s.record.wins);
        json.key("losses").value(s.losses);
        json.key("knock_outs").value(s.record.knockOuts);
        // The win rate carries six decimals here and the rating one, matching the text table.
        json.key("win_rate").value(s.winRate, 6);
        json.key("rating").value(s.rating, 1);
        json.key("score").value(s.record.score());
        json.key("byes").value(s.record.byes);
        json.endObject();
    }
    json.endArray();
    json.key("skipped").beginArray();
    for (const SkippedEntry& e : report.skipped) {
        json.beginObject(true);
        json.key("path").value(e.path);
        json.key("reason").value(e.reason);
        json.endObject();
    }
    json.endArray();
    json.key("other_files").value(std::uint64_t(report.otherFiles));
    json.endObject();
    json.finish();
}

}  // namespace pw
