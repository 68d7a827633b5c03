#pragma once
// The system beep and "end the whole program at once". The windows are given
// a SystemHooks when they are made: empty functions stand for the real ones,
// and tests (and the screenshot tool) give functions of their own.

#include <functional>

namespace pw {

// Sounds the beep of a hit: the desktop sound theme's bell
// (music/DesktopBell.h), started on a thread of its own so the window thread
// never waits; the X bell (QApplication::beep) only when no sound can be
// played.
void systemBeep();
// Ends the whole program: leaves every running event loop with exit code 0
// (QCoreApplication::exit).
void endProgram();

struct SystemHooks {
    std::function<void()> beep;        // empty: systemBeep()
    std::function<void()> endProgram;  // empty: pw::endProgram()

    void ringBeep() const;
    void endTheProgram() const;
};

}  // namespace pw
