#pragma once
// The system beep and "end the whole program at once", behind hooks that tests
// (and the terminal tool) can replace.

#include <functional>

namespace pw {

// Sounds the beep of a hit, unless a handler is set: the desktop sound
// theme's bell (music/DesktopBell.h), started on a thread of its own so the
// window thread never waits; the X bell (QApplication::beep) only when no
// sound can be played.
void systemBeep();
// Ends the whole program: leaves every running event loop with exit code 0
// (QCoreApplication::exit), unless a handler is set.
void endProgram();

// Replace the default behaviour; an empty function restores it. Each returns
// the handler that was set before.
std::function<void()> setBeepHandler(std::function<void()> handler);
std::function<void()> setEndProgramHandler(std::function<void()> handler);

}  // namespace pw
