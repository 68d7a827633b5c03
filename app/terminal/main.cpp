// warrior: Picture Warriors in the terminal.
#include "WarriorTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return pw::runWarriorTool(args, std::cout, std::cerr);
}
