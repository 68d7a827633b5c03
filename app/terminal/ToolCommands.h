#pragma once
// The commands of the terminal tool and what they share.

#include "DeriveWarrior.h"
#include "GameLanguage.h"
#include "WarriorTool.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pw {

// What the tool knows of where it runs.
struct ToolContext {
    bool errorIsTerminal = false;  // a progress line may be drawn on standard error
};

int runStatus(const std::vector<std::string>& words, bool explain, std::ostream& out, std::ostream& err);
int runDuel(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int runLeague(const std::vector<std::string>& words, const ToolContext& context, std::ostream& out,
              std::ostream& err);
int runRead(const std::vector<std::string>& words, const ToolContext& context, std::ostream& out, std::ostream& err);

// "warrior: MESSAGE" and the hint, exit status 2.
int usage(std::ostream& err, const std::string& message);

// One picture's warrior, or the reason it cannot be read on err.
std::optional<DeriveResult> deriveOrReport(const std::string& path, std::ostream& err);

class CommandArguments;

// The language of the command's --language: the game's texts (status box,
// class names, special moves, battle messages) in Japanese, the default, or
// English. When the command's words cannot be read, or the option is neither
// "ja" nor "en", nothing, once the usage error is on err (the command then
// ends with kExitUsage).
std::optional<Language> commandLanguage(const CommandArguments& args, std::ostream& err);

// The threads of --jobs (1 to 1024; unset: the number of cores), or
// nothing when the text is no such number.
std::optional<int> jobsOption(const std::optional<std::string>& text);

// A whole number within [min, max] written in plain decimal.
std::optional<std::uint64_t> parseWholeNumber(const std::string& text, std::uint64_t min, std::uint64_t max);

}  // namespace pw
