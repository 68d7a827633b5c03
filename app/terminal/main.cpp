// warrior: Picture Warriors in the terminal.
#include "WarriorTool.h"

#include <QLoggingCategory>

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    // A picture that cannot be read gets one line of our own on stderr; the
    // picture readers' warnings about it would add more.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    std::vector<std::string> args(argv + 1, argv + argc);
    return pw::runWarriorTool(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
