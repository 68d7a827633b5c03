// warrior status and warrior explain: one picture's warrior.
#include "CommandArguments.h"
#include "StatusBoxText.h"
#include "ToolCommands.h"
#include "WarriorJson.h"

#include <cstdio>
#include <ostream>

namespace pw {

namespace {

// Names of the five sample points, in the order of the sample's colour and point arrays.
constexpr const char* kPlaces[5] = {"upper left", "centre", "upper right", "lower left", "lower right"};

// Turns every carriage return into a newline, e.g. "a\rb" prints on two lines.
std::string crToNewline(std::string text)
{
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    return text;
}

// Rgb holds red in its lowest byte, then green, then blue, so 0x336699 gives "#996633"; the buffer
// fits "#RRGGBB" and its terminator exactly.
std::string hexColour(Rgb c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}

void printStatistics(std::ostream& out, const char* title, const WarriorStatus& s)
{
    out << title << ": level " << s.level << ", hp " << s.hp << ", attack " << s.attack << ", defense "
        << s.defense << ", intelligence " << s.intelligence << ", agility " << s.agility << "\n";
}

// Prints the status box text with its line breaks turned into newlines.
void statusText(const std::string& path, const DeriveResult& result, const WarriorTypeTable& table, std::ostream& out)
{
    out << crToNewline(statusBoxText(path, result.status(), table)) << "\n";
}

// One JSON object holding the command name, the picture path and the warrior.
void statusJson(const std::string& path, const DeriveResult& result, const WarriorTypeTable& table, std::ostream& out)
{
    JsonWriter json(out);
    json.beginObject();
    json.key("command").value("status");
    json.key("picture").value(path);
    json.key("warrior");
    writeWarriorJson(json, result.status(), table);
    json.endObject();
    json.finish();
}

// Prints each step of the derivation in order: the five sampled colours with their places and
// channels, the bytes, their sum S, the level and type key taken from S, the type with its names,
// and the statistics before and after the class bonus.
void explainText(const std::string& path, const DeriveResult& result, const WarriorTypeTable& table,
                 std::ostream& out)
{
    const PictureSample& p = result.picture.sample;
    const WarriorDerivation& d = result.derivation;
    out << "picture: " << path << "\n";
    out << "size: " << p.width << " x " << p.height << " pixels\n";
    for (std::size_t i = 0; i < 5; ++i) {
        const Rgb c = p.colours.colour[i];
        out << "c" << i << " (" << kPlaces[i] << ") at (" << p.points[i].x << ", " << p.points[i].y
            << "): " << hexColour(c) << " = " << c << "  R " << (c & 0xFF) << " G " << ((c >> 8) & 0xFF) << " B "
            << ((c >> 16) & 0xFF) << "\n";
    }
    out << "bytes:";
    for (int b : d.bytes)
        out << " " << b;
    out << "\n";
    out << "S = " << d.sum << "\n";
    out << "level = S / 255 = " << d.level << "\n";
    out << "type key = S mod 32 = " << d.typeCode << "\n";
    const int type = d.warrior.type;
    out << "type = " << type << " (" << table.className(type) << ", special move " << table.specialMoveName(type)
        << ", hit mark " << table.hitMark(type) << ")\n";
    printStatistics(out, "before the class bonus", d.base);
    printStatistics(out, "after the class bonus", d.warrior);
}

void explainJson(const std::string& path, const DeriveResult& result, const WarriorTypeTable& table,
                 std::ostream& out)
{
    const PictureSample& p = result.picture.sample;
    const WarriorDerivation& d = result.derivation;
    JsonWriter json(out);
    json.beginObject();
    json.key("command").value("explain");
    json.key("picture").value(path);
    json.key("width").value(p.width);
    json.key("height").value(p.height);
    // The samples array is not compact, so each sample object goes on its own line, kept compact
    // there; the bytes follow as one compact array.
    json.key("samples").beginArray();
    for (std::size_t i = 0; i < 5; ++i) {
        const Rgb c = p.colours.colour[i];
        json.beginObject(true);
        json.key("place").value(kPlaces[i]);
        json.key("x").value(p.points[i].x);
        json.key("y").value(p.points[i].y);
        json.key("colour").value(hexColour(c));
        // The cast to std::int64_t writes the colour as a plain number, the same value the text
        // form prints after the = sign.
        json.key("value").value(std::int64_t(c));
        json.key("r").value(int(c & 0xFF));
        json.key("g").value(int((c >> 8) & 0xFF));
        json.key("b").value(int((c >> 16) & 0xFF));
        json.endObject();
    }
    json.endArray();
    json.key("bytes").beginArray(true);
    for (int b : d.bytes)
        json.value(b);
    json.endArray();
    json.key("sum").value(d.sum);
    json.key("level").value(d.level);
    json.key("type_key").value(d.typeCode);
    json.key("type").value(int(d.warrior.type));
    json.key("class").value(table.className(d.warrior.type));
    json.key("special_move").value(table.specialMoveName(d.warrior.type));
    json.key("hit_mark").value(table.hitMark(d.warrior.type));
    // before_bonus holds only the statistics, while warrior holds the full warrior after the
    // bonus.
    json.key("before_bonus");
    writeStatisticsJson(json, d.base);
    json.key("warrior");
    writeWarriorJson(json, d.warrior, table);
    json.endObject();
    json.finish();
}

}  // namespace

// explain chooses between the derivation and the status box; exactly one picture operand is
// needed, and the format is text or json.
int runStatus(const std::vector<std::string>& words, bool explain, std::ostream& out, std::ostream& err)
{
    const char* command = explain ? "explain" : "status";
    const CommandArguments args(words, {"--format", "--language"});
    const auto language = commandLanguage(args, err);
    if (!language)
        return kExitUsage;
    const ScopedLanguage chosenLanguage(*language);
    if (args.operands().size() != 1)
        return usage(err, std::string(command) + " takes one picture");
    const std::string format = args.value("--format").value_or("text");
    if (format != "text" && format != "json")
        return usage(err, "--format is text or json, not '" + format + "'");

    const std::string& path = args.operands()[0];
    // When the picture can't be derived, nothing is written to out and the exit code is
    // kExitBadPicture.
    const auto result = deriveOrReport(path, err);
    if (!result)
        return kExitBadPicture;
    WarriorTypeTable table;
    table.build();
    // Each conditional picks one of two functions with the same signature and calls it with the
    // same arguments.
    if (explain)
        (format == "json" ? explainJson : explainText)(path, *result, table, out);
    else
        (format == "json" ? statusJson : statusText)(path, *result, table, out);
    return kExitOk;
}

}  // namespace pw
