#pragma once
// Runs the terminal tool in-process, as its main() would, and keeps what it
// wrote to each stream.

#include "WarriorTool.h"

#include <sstream>
#include <string>
#include <vector>

namespace pw {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

inline ToolRun run(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = runWarriorTool(args, out, err);
    return {status, out.str(), err.str()};
}

// The lines of what a stream held, without their line ends.
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace pw
