#include "WarriorTool.h"

#include "DeriveWarrior.h"
#include "GameStore.h"
#include "MatchTranscript.h"
#include "RandomSource.h"
#include "StatusBoxText.h"

#include <charconv>
#include <cstdio>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>

namespace pw {

namespace {

const char* const kHelp =
    "Usage: warrior COMMAND ...\n"
    "\n"
    "Picture Warriors in the terminal: every picture (BMP, GIF, JPEG or ICO) is a\n"
    "warrior, read from five of its pixels.\n"
    "\n"
    "Commands:\n"
    "  warrior status PICTURE\n"
    "      Print the status box the game shows for the picture's warrior.\n"
    "  warrior explain PICTURE\n"
    "      Show how the warrior came about: the picture's size, the five sample\n"
    "      pixels and their colours, the fifteen bytes, their sum S, the level,\n"
    "      the type key (S mod 32), the type and the statistics before and\n"
    "      after the class bonus.\n"
    "  warrior duel PICTURE1 PICTURE2 [--seed N]\n"
    "      Play a whole match between PLAYER1 (first picture) and PLAYER2 and\n"
    "      print every text of the battle's message box in order: an empty\n"
    "      line before each new page, then its lines. The last line, starting\n"
    "      with '#', gives both warriors' remaining hit points and the seed.\n"
    "      The same seed and pictures always give the same match; without\n"
    "      --seed the seed comes from the clock.\n"
    "  warrior --help\n"
    "      This text.\n"
    "\n"
    "Exit status: 0 on success, 2 on wrong usage, 3 when a picture cannot be\n"
    "read (the reason is printed on standard error).\n";

std::string crToNewline(std::string text)
{
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    return text;
}

int usage(std::ostream& err, const std::string& message)
{
    err << "warrior: " << message << "\nTry 'warrior --help'.\n";
    return kExitUsage;
}

// Derives one picture's warrior or reports why it cannot.
std::optional<DeriveResult> derive(const std::string& path, std::ostream& err)
{
    DeriveResult result = DeriveWarrior(path, kWindowBackground);
    if (!result.ok()) {
        err << "warrior: " << path << ": " << result.picture.reason << "\n";
        return std::nullopt;
    }
    return result;
}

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

int status(const std::string& path, std::ostream& out, std::ostream& err)
{
    const auto result = derive(path, err);
    if (!result)
        return kExitBadPicture;
    WarriorTypeTable table;
    table.build();
    out << crToNewline(statusBoxText(path, result->status(), table)) << "\n";
    return kExitOk;
}

int explain(const std::string& path, std::ostream& out, std::ostream& err)
{
    const auto result = derive(path, err);
    if (!result)
        return kExitBadPicture;
    WarriorTypeTable table;
    table.build();
    const PictureSample& p = result->picture.sample;
    const WarriorDerivation& d = result->derivation;
    static const char* const kPlaces[5] = {"upper left", "centre", "upper right", "lower left", "lower right"};
    out << "picture: " << path << "\n";
    out << "size: " << p.width << " x " << p.height << " pixels\n";
    for (int i = 0; i < 5; ++i) {
        const Rgb c = p.colours.colour[static_cast<std::size_t>(i)];
        const SamplePoint& pt = p.points[static_cast<std::size_t>(i)];
        out << "c" << i << " (" << kPlaces[i] << ") at (" << pt.x << ", " << pt.y << "): " << hexColour(c)
            << " = " << c << "  R " << (c & 0xFF) << " G " << ((c >> 8) & 0xFF) << " B " << ((c >> 16) & 0xFF)
            << "\n";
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
    return kExitOk;
}

std::optional<std::uint64_t> parseSeed(const std::string& text)
{
    std::uint64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (text.empty() || ec != std::errc() || ptr != last)
        return std::nullopt;
    return value;
}

int duel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> pictures;
    std::optional<std::uint64_t> seed;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string seedText;
        if (a == "--seed") {
            if (i + 1 >= args.size())
                return usage(err, "--seed needs a number");
            seedText = args[++i];
        } else if (a.rfind("--seed=", 0) == 0) {
            seedText = a.substr(7);
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            return usage(err, "unknown option '" + a + "'");
        } else {
            pictures.push_back(a);
            continue;
        }
        seed = parseSeed(seedText);
        if (!seed)
            return usage(err, "the seed must be a whole number from 0 to 18446744073709551615, not '" + seedText + "'");
    }
    if (pictures.size() != 2)
        return usage(err, "duel takes two pictures");

    GameStore store;
    store.typeTable.build();
    for (int slot = 0; slot < 2; ++slot) {
        const auto result = derive(pictures[static_cast<std::size_t>(slot)], err);
        if (!result)
            return kExitBadPicture;
        store.status[static_cast<std::size_t>(slot)] = result->status();
    }
    store.playerName = {"PLAYER1", "PLAYER2"};

    const std::uint64_t usedSeed = seed ? *seed : clockSeed();
    SeededRandom random(usedSeed);
    const MatchOutcome outcome = playWholeMatch(store, random);
    out << outcome.transcript;
    if (!outcome.transcript.empty() && outcome.transcript.back() != '\n')
        out << "\n";
    out << "\n# PLAYER1 hp " << store.status[0].hp << ", PLAYER2 hp " << store.status[1].hp << ", seed " << usedSeed
        << "\n";
    if (!outcome.decided) {  // the rules always decide within 20 turns
        err << "warrior: the match ended without a winner (seed " << usedSeed << ")\n";
        return kExitNoDecision;
    }
    return kExitOk;
}

}  // namespace

int runWarriorTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty())
        return usage(err, "no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << kHelp;
        return kExitOk;
    }
    if (command == "status" || command == "explain") {
        if (args.size() != 2)
            return usage(err, command + " takes one picture");
        return command == "status" ? status(args[1], out, err) : explain(args[1], out, err);
    }
    if (command == "duel")
        return duel(args, out, err);
    return usage(err, "unknown command '" + command + "'");
}

}  // namespace pw
