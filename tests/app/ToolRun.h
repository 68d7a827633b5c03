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

}  // namespace pw
