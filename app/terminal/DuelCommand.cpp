// warrior duel: one whole match, every text of the message box.
#include "CommandArguments.h"
#include "MatchTranscript.h"
#include "ToolCommands.h"
#include "WarriorJson.h"

#include <ostream>

namespace pw {

namespace {

// The lines of one page of the message box, without the last line break.
std::vector<std::string> linesOf(const std::string& page)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits at each '\n'. "a\nb\n" gives {"a", "b"} with no empty last line, "a\n\nb" gives {"a",
    // "", "b"}, and an empty page gives no lines.
    while (start < page.size()) {
        const std::size_t end = page.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(page.substr(start));
            break;
        }
        lines.push_back(page.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void duelJson(const GameStore& store, const std::array<std::string, 2>& pictures,
              const std::array<WarriorStatus, 2>& warriors, const MatchOutcome& outcome, std::uint64_t seed,
              std::ostream& out)
{
    JsonWriter json(out);
    json.beginObject();
    json.key("command").value("duel");
    json.key("seed").value(seed);
    json.key("players").beginArray();
    for (std::size_t slot = 0; slot < 2; ++slot) {
        json.beginObject();
        json.key("name").value(store.playerName[slot]);
        json.key("picture").value(pictures[slot]);
        json.key("warrior");
        writeWarriorJson(json, warriors[slot], store.typeTable);
        // hp_left is read from store.status after the match, while warriors holds the statuses
        // from before it.
        json.key("hp_left").value(int(store.status[slot].hp));
        json.endObject();
    }
    json.endArray();
    // The winner is used as an index into playerName; the caller writes JSON only for a decided
    // match.
    json.key("winner").value(store.playerName[std::size_t(outcome.winner)]);
    json.key("decision").value(outcome.knockOut ? "knock-out" : "time-out");
    json.key("pages").beginArray();
    for (const std::string& page : outcome.pages) {
        json.beginArray(true);
        for (const std::string& line : linesOf(page))
            json.value(line);
        json.endArray();
    }
    json.endArray();
    json.endObject();
    json.finish();
}

}  // namespace

int runDuel(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const CommandArguments args(words, {"--seed", "--format", "--language"});
    const auto language = commandLanguage(args, err);
    if (!language)
        return kExitUsage;
    const ScopedLanguage chosenLanguage(*language);
    std::optional<std::uint64_t> seed;
    if (const auto text = args.value("--seed")) {
        // Any value outside 0 to UINT64_MAX, or one that is not a whole number, ends the command
        // with a usage message.
        seed = parseWholeNumber(*text, 0, UINT64_MAX);
        if (!seed)
            return usage(err, "the seed must be a whole number from 0 to 18446744073709551615, not '" + *text + "'");
    }
    const std::string format = args.value("--format").value_or("text");
    if (format != "text" && format != "json")
        return usage(err, "--format is text or json, not '" + format + "'");
    // Exactly two operands are needed, one for each player slot, in order.
    if (args.operands().size() != 2)
        return usage(err, "duel takes two pictures");
    const std::array<std::string, 2> pictures = {args.operands()[0], args.operands()[1]};

    GameStore store;
    store.typeTable.build();
    for (std::size_t slot = 0; slot < 2; ++slot) {
        const auto result = deriveOrReport(pictures[slot], err);
        if (!result)
            return kExitBadPicture;
        store.status[slot] = result->status();
    }
    store.playerName = {"PLAYER1", "PLAYER2"};
    // This copy keeps each warrior as it was derived, because the match changes store.status, hp
    // included.
    const std::array<WarriorStatus, 2> warriors = store.status;

    // Without --seed a clock seed is used and printed, so the same match can be replayed by
    // passing it to --seed.
    const std::uint64_t usedSeed = seed ? *seed : clockSeed();
    SeededRandom random(usedSeed);
    const MatchOutcome outcome = playWholeMatch(store, random);
    if (format == "json") {
        // In JSON format an undecided match writes nothing to out; only the error message below is
        // given.
        if (outcome.decided)
            duelJson(store, pictures, warriors, outcome, usedSeed, out);
    } else {
        out << outcome.transcript;
        // A newline is added so the blank line and the summary start on lines of their own; an
        // empty transcript gets none.
        if (!outcome.transcript.empty() && outcome.transcript.back() != '\n')
            out << "\n";
        out << "\n# PLAYER1 hp " << store.status[0].hp << ", PLAYER2 hp " << store.status[1].hp << ", seed "
            << usedSeed << "\n";
    }
    // This check comes after the output, so the text transcript of an undecided match is still
    // printed before the error.
    if (!outcome.decided) {  // the rules always decide within 20 turns
        err << "warrior: the match ended without a winner (seed " << usedSeed << ")\n";
        return kExitNoDecision;
    }
    return kExitOk;
}

}  // namespace pw
