// warrior: Picture Warriors in the terminal.
#include "StandardOutput.h"
#include "WarriorTool.h"

#include <QLoggingCategory>

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    // A picture that cannot be read gets one line of our own on stderr; the
    // picture readers' warnings about it would add more.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    const std::array<bool, 3> closed = pw::reserveStandardDescriptors();
    pw::DescriptorOutput buffer(closed[1] ? -1 : STDOUT_FILENO);
    std::ostream out(&buffer);
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = pw::runWarriorTool(args, out, std::cerr, ::isatty(STDERR_FILENO) == 1);
    return pw::finishOutput(status, out, buffer, std::cerr);
}
