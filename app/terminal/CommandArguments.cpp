/*
 * Splits a command's words into operands and option values in one pass. An unknown option or a
 * missing value stops the pass and records error_, keeping whatever was gathered before it. value
 * and values then read values_.
 */
#include "CommandArguments.h"

namespace pw {

CommandArguments::CommandArguments(const std::vector<std::string>& words, const std::set<std::string>& valueOptions)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // A word shorter than two characters counts as an operand, so a lone "-" is a file name.
        if (optionsEnded || w.size() < 2 || w[0] != '-') {
            operands_.push_back(w);
            continue;
        }
        if (w == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = w.find('=');
        const std::string name = w.substr(0, equals);
        // Only "--" names listed in valueOptions pass, so "-x" is always an error. The name is
        // taken before any '=', so "--seed=5" is checked as "--seed".
        if (w.rfind("--", 0) != 0 || !valueOptions.count(name)) {
            error_ = "unknown option '" + name + "' (after '--' it is a file name)";
            return;
        }
        if (equals != std::string::npos) {
            values_[name].push_back(w.substr(equals + 1));
        } else if (i + 1 < words.size()) {
            values_[name].push_back(words[++i]);
        } else {
            error_ = name + " needs a value";
            return;
        }
    }
}

std::optional<std::string> CommandArguments::value(const std::string& option) const
{
    const auto it = values_.find(option);
    if (it == values_.end())
        return std::nullopt;
    // A key exists only after a push_back, so back() always has an element.
    return it->second.back();
}

std::vector<std::string> CommandArguments::values(const std::string& option) const
{
    const auto it = values_.find(option);
    return it == values_.end() ? std::vector<std::string>() : it->second;
}

}  // namespace pw
