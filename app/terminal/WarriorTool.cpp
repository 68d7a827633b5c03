/*
 * Dispatches the tool's command line and holds the helpers its commands share. runWarriorTool
 * moves a leading --language option behind the command word, answers --help and --version itself,
 * and otherwise hands the words after the command to runStatus, runDuel, runLeague or runRead,
 * which parse their own options. The helpers turn bad input into a message on err: usage writes
 * the message and gives kExitUsage, and deriveOrReport prints why a picture cannot be read.
 * commandLanguage, jobsOption and parseWholeNumber give nothing when an option's text is out of
 * range.
 */
#include "WarriorTool.h"

#include "CommandArguments.h"
#include "League.h"
#include "ParallelRun.h"
#include "PictureKinds.h"
#include "ToolCommands.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#ifndef PW_VERSION
#error "PW_VERSION must be defined by the build"
#endif

namespace pw {

namespace {

// The text must contain @EXTENSIONS@ and @ROUND_ROBIN_LIMIT@, because helpText replaces the first
// occurrence of each that it finds.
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
    "  warrior league PICTURE|FOLDER... [--schedule round-robin|swiss]\n"
    "                 [--rounds N] [--seed S] [--jobs J] [--format table|csv|json]\n"
    "  warrior league --warriors FILE.jsonl [--warriors FILE.jsonl]... [OPTION]...\n"
    "      Which picture is the strongest warrior? Folders are searched all\n"
    "      the way down for files with a picture name, in any letter case:\n"
    "@EXTENSIONS@"
    "      Files named on the command line are read whatever their name.\n"
    "      Symbolic links are followed; a file reached twice plays once.\n"
    "      The kernel's file systems hold no real files and are neither\n"
    "      searched nor read, even when named or reached through a link:\n"
    "      /proc, /sys, /dev and whatever is mounted below them, and proc,\n"
    "      sysfs, devtmpfs, devpts, cgroup, debugfs, tracefs and the like\n"
    "      wherever they are mounted (tmpfs elsewhere, as /tmp, is read).\n"
    "      Folders that cannot be searched, link loops, files that are no\n"
    "      pictures and what the kernel's file systems hold are skipped and\n"
    "      listed at the end with their reason.\n"
    "      With --warriors the warriors come from lines that 'warrior read'\n"
    "      wrote, and no picture is opened; several files (or files put\n"
    "      together) may be given, '-' for standard input, and where\n"
    "      lines name the same picture the last one counts. Lines that are\n"
    "      no warrior are listed as FILE:LINE.\n"
    "      Two schedules (PLAYER1 wins ties, so both sides count):\n"
    "      round-robin: every picture plays every other N times (--rounds,\n"
    "        default 1) as PLAYER1 and N times as PLAYER2.\n"
    "      swiss: N rounds (--rounds, default ceil(log2 pictures) + 2, so\n"
    "        19 for 100000 pictures); each round pairs pictures of equal or\n"
    "        nearest score that have not met, PLAYER1 going to the one that\n"
    "        has been PLAYER2 more often; with an odd number, the lowest\n"
    "        placed picture without one gets a bye, a point without a match.\n"
    "      Without --schedule a league of up to @ROUND_ROBIN_LIMIT@ pictures is a round\n"
    "      robin (about a minute on two cores at that size), a bigger one\n"
    "      Swiss; the first line of the table says which ran.\n"
    "      Each match's seed comes from the league's seed and the two\n"
    "      pictures' paths (a Swiss system draws the order among equal\n"
    "      scores from them too), so a league gives the same standings for\n"
    "      any --jobs and any order of the arguments; without --seed the\n"
    "      seed comes from the clock, and it is always printed.\n"
    "      Standings, best first: rank, picture, class, level, score (Swiss:\n"
    "      wins and byes), matches, wins, losses, knock-outs (wins by\n"
    "      knock-out), win rate and rating. A round robin ranks by wins\n"
    "      (equal wins share a rank), a Swiss system by score, then rating.\n"
    "      The rating is a Bradley-Terry strength fitted to the matches\n"
    "      played, on the chess scale: a picture rated D points above\n"
    "      another is expected to win 1 / (1 + 10^(-D/400)) of their matches\n"
    "      (100 points: 64 %, 200: 76 %, 400: 91 %); the league's average is\n"
    "      1500. Every picture also counts one win and one loss against a\n"
    "      virtual opponent, so that an unbeaten or a winless picture still\n"
    "      gets a finite rating. While it runs, a line on standard error (when\n"
    "      that is a terminal) shows the pictures read, the round, the\n"
    "      matches played and the time left.\n"
    "  warrior read PICTURE|FOLDER... [--jobs J]\n"
    "      Read the warriors of pictures and folders (searched as league\n"
    "      searches them) for a league to play later: one JSON line a\n"
    "      picture, in the order of the paths, {picture, size (bytes),\n"
    "      mtime (seconds since 1970), warrior}. What cannot be read is\n"
    "      listed on standard error. A big collection can be read in slices,\n"
    "      on several machines, and the lines played on one.\n"
    "  warrior --help\n"
    "      This text.\n"
    "  warrior --version\n"
    "      The version of Picture Warriors.\n"
    "\n"
    "Options:\n"
    "  --language ja|en\n"
    "      For every command, also given before it: the language of the\n"
    "      game's texts, as the game shows them: the status box, class names,\n"
    "      special moves and the battle's messages. ja (Japanese) is the\n"
    "      default, whatever the system's language; en is English. The tool's\n"
    "      own words (headings, explain's steps, messages) are English in\n"
    "      both. JSON member names and CSV columns stay; values follow.\n"
    "  --format text|json\n"
    "      For status, explain and duel: text (the default) is for reading;\n"
    "      json is one JSON object for scripts, with the members named under\n"
    "      \"JSON output\" below.\n"
    "  --format table|csv|json\n"
    "      For league: table (the default) is aligned for a terminal; csv and\n"
    "      json are for scripts. csv writes the standings alone on standard\n"
    "      output, the seed and the skipped entries on standard error.\n"
    "  --seed N\n"
    "      The seed of the dice, a whole number from 0 to 18446744073709551615.\n"
    "  --schedule round-robin|swiss\n"
    "      For league: every picture against every other, or a Swiss system.\n"
    "  --rounds N\n"
    "      For league, 1 to 1000000: a round robin's matches each ordered\n"
    "      pair plays, a Swiss system's rounds.\n"
    "  --warriors FILE\n"
    "      For league: play the warrior lines of FILE (written by read).\n"
    "  --jobs J\n"
    "      For league and read: threads reading pictures and playing matches,\n"
    "      1 to 1024; the default is the number of cores.\n"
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
    "  league:  {command, seed, schedule (\"round-robin\" or \"swiss\"), rounds,\n"
    "           pictures, matches, standings: [{rank, picture, class, type,\n"
    "           level, matches, wins, losses, knock_outs, win_rate (0 to 1),\n"
    "           rating, score, byes}] (best first), skipped: [{path, reason}],\n"
    "           other_files (files in the folders without a picture name, not\n"
    "           read)}\n"
    "  league CSV columns: rank,picture,class,type,level,matches,wins,losses,\n"
    "  knock_outs,win_rate,rating,score,byes (RFC 4180 quoting).\n"
    "  read:    one line a picture: {picture, size, mtime, warrior}\n"
    "  Texts are UTF-8; a byte of a file name that is not valid UTF-8 is\n"
    "  written as the escape \\udc80 to \\udcff (Python's \"surrogateescape\").\n"
    "\n"
    "Exit status: 0 on success, 2 on wrong usage, 3 when a picture cannot be\n"
    "read (the reason is printed on standard error), a league finds fewer\n"
    "than two pictures or read finds none, 4 when standard output cannot\n"
    "be written (a full disk, a closed output: \"warrior: write error:\n"
    "REASON\" on standard error; a reader that has gone, as \"| head\" does,\n"
    "is not reported).\n";

// The help, with the picture names the game reads filled in.
std::string helpText()
{
    // The extension list is laid out as indented lines. Each line starts with eight spaces and a
    // dot, and the extensions are joined by " .", so ".bmp" then ".gif" gives "        .bmp .gif".
    std::string extensions, line;
    for (std::string_view e : pictureExtensions()) {
        // The +2 counts the " ." that would join the next extension. The line is closed before
        // adding it would make the line longer than 72 characters.
        if (line.size() + e.size() + 2 > 72) {
            extensions += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "        ." : " .") + std::string(e);
    }
    // The last, unfinished line is closed as well. With no extensions at all, this leaves a single
    // newline in place of the marker.
    extensions += line + "\n";
    std::string help = kHelp;
    const std::string mark = "@EXTENSIONS@";
    help.replace(help.find(mark), mark.size(), extensions);
    const std::string limit = "@ROUND_ROBIN_LIMIT@";
    // The limit appears in plain decimal, read from the same kRoundRobinLimit constant whatever it
    // is set to.
    help.replace(help.find(limit), limit.size(), std::to_string(kRoundRobinLimit));
    return help;
}

}  // namespace

int usage(std::ostream& err, const std::string& message)
{
    // Writes two lines. For example, usage(err, "no command given") prints "warrior: no command
    // given" and then "Try 'warrior --help'.", and returns 2.
    err << "warrior: " << message << "\nTry 'warrior --help'.\n";
    return kExitUsage;
}

std::optional<DeriveResult> deriveOrReport(const std::string& path, std::ostream& err)
{
    // On failure, nothing is written to out; only err gets the line "warrior: PATH: REASON". The
    // caller chooses the exit status.
    DeriveResult result = DeriveWarrior(path, kWindowBackground);
    if (!result.ok()) {
        err << "warrior: " << path << ": " << result.picture.reason << "\n";
        return std::nullopt;
    }
    return result;
}

std::optional<int> jobsOption(const std::optional<std::string>& text)
{
    // With no --jobs given, the number comes from coreCount rather than from a fixed default.
    if (!text)
        return coreCount();
    // "0", "1025", "+4" and " 4" all give nothing; only plain digits from 1 to 1024 pass.
    const auto jobs = parseWholeNumber(*text, 1, 1024);
    if (!jobs)
        return std::nullopt;
    return int(*jobs);
}

std::optional<Language> commandLanguage(const CommandArguments& args, std::ostream& err)
{
    // A word the command's parser could not read is reported first, so a malformed command line
    // fails before its language is looked at.
    if (!args.ok()) {
        usage(err, args.error());
        return std::nullopt;
    }
    const auto text = args.value("--language");
    if (!text)
        return kDefaultLanguage;
    // Any code other than the ones languageFromCode knows gives nothing.
    const auto language = languageFromCode(*text);
    // usage's status is dropped here; the empty result tells the caller to end with kExitUsage.
    if (!language)
        usage(err, "--language is ja or en, not '" + *text + "'");
    return language;
}

std::optional<std::uint64_t> parseWholeNumber(const std::string& text, std::uint64_t min, std::uint64_t max)
{
    std::uint64_t value = 0;
    const char* last = text.data() + text.size();
    // from_chars accepts digits only, with no sign, blank or "0x", and takes leading zeros, so
    // "007" is 7. A number past 2^64-1, such as "18446744073709551616", sets ec. Trailing text, as
    // in "12x", leaves ptr short of last.
    const auto [ptr, ec] = std::from_chars(text.data(), last, value);
    if (text.empty() || ec != std::errc() || ptr != last || value < min || value > max)
        return std::nullopt;
    return value;
}

int runWarriorTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    // "warrior --language en COMMAND ..." is the command with the option.
    std::vector<std::string> given = args;
    // rfind(..., 0) == 0 is a prefix test: "--language=en" matches, while "--languages" matches
    // neither form.
    if (!given.empty() && (given[0] == "--language" || given[0].rfind("--language=", 0) == 0)) {
        const std::size_t optionWords = given[0] == "--language" ? 2 : 1;
        // The option alone in its separate form has 1 word, fewer than the 2 it needs, so it gets
        // "needs a value". "--language en" or "--language=en" with nothing after it has exactly
        // its own words, so it gets "no command given".
        if (given.size() <= optionWords)
            return usage(err, given.size() < optionWords ? "--language needs a value" : "no command given");
        const auto command = given.begin() + std::ptrdiff_t(optionWords);
        // Moves the command word to the front and shifts the option after it. For example,
        // ["--language", "en", "league", "x"] becomes ["league", "--language", "en", "x"].
        std::rotate(given.begin(), command, command + 1);
    }
    if (given.empty())
        return usage(err, "no command given");
    const std::string& command = given[0];
    // The moved option is now among the command's own words, so each command finds it with its
    // other options.
    const std::vector<std::string> words(given.begin() + 1, given.end());
    // Help goes to standard output with status 0, not to err.
    if (command == "--help" || command == "-h" || command == "help") {
        out << helpText();
        return kExitOk;
    }
    if (command == "--version") {
        out << "warrior (Picture Warriors) " << PW_VERSION << "\n";
        return kExitOk;
    }
    // One run serves both commands; the flag chooses the explain form.
    if (command == "status" || command == "explain")
        return runStatus(words, command == "explain", out, err);
    if (command == "duel")
        return runDuel(words, out, err);
    // Only league and read learn whether err is a terminal, which is what the progress line needs.
    if (command == "league")
        return runLeague(words, ToolContext{errIsTerminal}, out, err);
    if (command == "read")
        return runRead(words, ToolContext{errIsTerminal}, out, err);
    // Any other first word, including an unknown option such as "--foo", ends here with
    // kExitUsage.
    return usage(err, "unknown command '" + command + "'");
}

}  // namespace pw
