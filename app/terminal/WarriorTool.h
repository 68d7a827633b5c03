#pragma once
// The terminal front-end: shows a picture's warrior and plays whole matches
// without a window.

#include <iosfwd>
#include <string>
#include <vector>

namespace pw {

// Exit statuses of the tool.
enum WarriorToolExit {
    kExitOk = 0,
    kExitNoDecision = 1,
    kExitUsage = 2,
    kExitBadPicture = 3,
    kExitWriteError = 4,  // standard output could not be written
};

// Runs the tool on its arguments (without the program name). A league draws
// its progress line on err only when errIsTerminal.
int runWarriorTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool errIsTerminal = false);

}  // namespace pw
