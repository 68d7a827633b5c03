#include "WarriorTool.h"

#include "ToolCommands.h"

#include <charconv>
#include <ostream>

#ifndef PW_VERSION
#error "PW_VERSION must be defined by the build"
#endif

namespace pw {

namespace {

const char* const kHelp =
    "Usage: warrior COMMAND [OPTION]... PICTURE...\n"
    "\n"
    "Picture Warriors in the terminal: every picture is a warrior, read from\n"
    "five of its pixels, and warriors fight by the rules of the game.\n"
    "\n"
    "Commands:\n"
    "  warrior status PICTURE [--format text|json]\n"
    "      Print the status box the game shows for the picture's warrior.\n"
    "  warrior explain PICTURE [--format text|json]\n"
    "      Show how the warrior came about: the picture's size, the five sample\n"
    "      pixels and their colours, the fifteen bytes, their sum S, the level,\n"
    "      the type key (S mod 32), the type and the statistics before and\n"
    "      after the class bonus.\n"
    "  warrior duel PICTURE1 PICTURE2 [--seed N] [--format text|json]\n"
    "      Play a whole match between PLAYER1 (first picture) and PLAYER2 and\n"
    "      print every text of the battle's message box in order: an empty\n"
    "      line before each new page, then its lines. The last line, starting\n"
    "      with '#', gives both warriors' remaining hit points and the seed.\n"
    "      The same seed and pictures always give the same match; without\n"
    "      --seed the seed comes from the clock.\n"
    "  warrior --help\n"
    "      This text.\n"
    "  warrior --version\n"
    "      The version of Picture Warriors.\n"
    "\n"
    "Options:\n"
    "  --format text|json\n"
    "      text (the default) is for reading; json is one JSON object for\n"
    "      scripts, with the members named under \"JSON output\" below.\n"
    "  --seed N\n"
    "      The seed of the dice, a whole number from 0 to 18446744073709551615.\n"
    "  --\n"
    "      Ends the options: every word after it is a file name, even one\n"
    "      that starts with '-'.\n"
    "\n"
    "Pictures: BMP, GIF, JPEG and ICO files, and any other kind the game reads;\n"
    "the kind is told from the content, not from the name. File names are used\n"
    "byte for byte, so names that are not valid UTF-8 work too.\n"
    "\n"
    "JSON output (member names are stable; new members may be added):\n"
    "  A warrior is {class, type, level, hp, attack, defense, intelligence,\n"
    "  agility, special_move}.\n"
    "  status:  {command, picture, warrior}\n"
    "  explain: {command, picture, width, height, samples: [{place, x, y,\n"
    "           colour, value, r, g, b}] (five), bytes (fifteen), sum, level,\n"
    "           type_key, type, class, special_move, hit_mark, before_bonus:\n"
    "           {level, hp, attack, defense, intelligence, agility}, warrior}\n"
    "  duel:    {command, seed, players: [{name, picture, warrior, hp_left}]\n"
    "           (PLAYER1, PLAYER2), winner (a name), decision (\"knock-out\" or\n"
    "           \"time-out\"), pages: [[line, ...], ...] (each page of the\n"
    "           message box)}\n"
    "  Texts are UTF-8; a byte of a file name that is not valid UTF-8 is\n"
    "  written as the escape \\udc80 to \\udcff (Python's \"surrogateescape\").\n"
    "\n"
    "Exit status: 0 on success, 2 on wrong usage, 3 when a picture cannot be\n"
    "read (the reason is printed on standard error).\n";

}  // namespace

int usage(std::ostream& err, const std::string& message)
{
    err << "warrior: " << message << "\nTry 'warrior --help'.\n";
    return kExitUsage;
}

std::optional<DeriveResult> deriveOrReport(const std::string& path, std::ostream& err)
{
    DeriveResult result = DeriveWarrior(path, kWindowBackground);
    if (!result.ok()) {
        err << "warrior: " << path << ": " << result.picture.reason << "\n";
        return std::nullopt;
    }
    return result;
}

std::optional<std::uint64_t> parseWholeNumber(const std::string& text, std::uint64_t min, std::uint64_t max)
{
    std::uint64_t value = 0;
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), last, value);
    if (text.empty() || ec != std::errc() || ptr != last || value < min || value > max)
        return std::nullopt;
    return value;
}

int runWarriorTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty())
        return usage(err, "no command given");
    const std::string& command = args[0];
    const std::vector<std::string> words(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") {
        out << kHelp;
        return kExitOk;
    }
    if (command == "--version") {
        out << "warrior (Picture Warriors) " << PW_VERSION << "\n";
        return kExitOk;
    }
    if (command == "status" || command == "explain")
        return runStatus(words, command == "explain", out, err);
    if (command == "duel")
        return runDuel(words, out, err);
    return usage(err, "unknown command '" + command + "'");
}

}  // namespace pw
