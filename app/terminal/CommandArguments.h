#pragma once
// The words after a command: pictures and folders, and options of the form
// "--name VALUE" or "--name=VALUE". "--" ends the options, so that a file
// whose name starts with '-' can be named; a lone "-" is a file name too.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pw {

class CommandArguments {
public:
    // words: what follows the command; valueOptions: the options it takes,
    // each with one value ("--seed", "--format"...).
    CommandArguments(const std::vector<std::string>& words, const std::set<std::string>& valueOptions);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }  // for the usage message
    const std::vector<std::string>& operands() const { return operands_; }
    // The option's value; the last one given counts.
    std::optional<std::string> value(const std::string& option) const;
    // Every value given to the option, in order (for options that may repeat).
    std::vector<std::string> values(const std::string& option) const;

private:
    std::vector<std::string> operands_;
    std::map<std::string, std::vector<std::string>> values_;
    std::string error_;
};

}  // namespace pw
