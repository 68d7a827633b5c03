#include "SystemHooks.h"

#include <QApplication>
#include <QCoreApplication>

#include <utility>

namespace pw {

namespace {
std::function<void()>& beepHandler()
{
    static std::function<void()> handler;
    return handler;
}
std::function<void()>& endHandler()
{
    static std::function<void()> handler;
    return handler;
}
}  // namespace

void systemBeep()
{
    if (beepHandler())
        beepHandler()();
    else
        QApplication::beep();
}

void endProgram()
{
    if (endHandler())
        endHandler()();
    else
        QCoreApplication::exit(0);
}

std::function<void()> setBeepHandler(std::function<void()> handler)
{
    return std::exchange(beepHandler(), std::move(handler));
}

std::function<void()> setEndProgramHandler(std::function<void()> handler)
{
    return std::exchange(endHandler(), std::move(handler));
}

}  // namespace pw
