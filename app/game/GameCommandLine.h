#pragma once
// The game program's command line:
//
//   picture-warriors [options] [PICTURE1 [PICTURE2]]
//
// --help, --help-all (with Qt's own options such as -platform and -style) and
// --version answer on the terminal and end the program; they work without a
// display. The pictures, when given, are already chosen for player 1 and
// player 2 when the creation window opens.

#include <QStringList>

class QCommandLineParser;

namespace pw {

// The options and arguments the game understands (help, version, the two
// pictures), with the texts --help prints. Qt's own options are not listed
// here: QApplication takes them off the command line before this parser sees
// it, and --help-all lists them.
void describeGameCommandLine(QCommandLineParser& parser);

// True when the command line asks only for --help, --help-all or --version,
// which print and end before any window is needed. Looked at before the
// QApplication exists, so that it can be made without a display.
bool asksOnlyForInformation(const QStringList& arguments);

}  // namespace pw
