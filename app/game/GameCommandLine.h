#pragma once
// The game program's command line:
//
//   picture-warriors [options] [PICTURE1 [PICTURE2]]
//
// --language en plays the game in English; ja, the default, in Japanese.
// --help, --help-all (with Qt's own options such as -platform and -style) and
// --version answer on the terminal and end the program; they work without a
// display. The pictures, when given, are already chosen for player 1 and
// player 2 when the creation window opens.

#include "GameLanguage.h"

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QCommandLineParser;

namespace pw {

// The options and arguments the game understands (help, version, language,
// the two pictures), with the texts --help prints. Qt's own options are not listed
// here: QApplication takes them off the command line before this parser sees
// it, and --help-all lists them.
void describeGameCommandLine(QCommandLineParser& parser);

// True when the command line asks only for --help, --help-all or --version,
// which print and end before any window is needed. Looked at before the
// QApplication exists, so that it can be made without a display.
bool asksOnlyForInformation(const QStringList& arguments);

// The language --language chose (Japanese when it is not given), or nothing
// when its value is neither en nor ja.
std::optional<Language> chosenLanguage(const QCommandLineParser& parser);

// The picture arguments as the bytes they were given in. Qt decodes the
// command line as UTF-8 and puts a replacement mark for each byte that is
// not, so a file name that is not valid UTF-8 would open nothing; each of
// the parser's positional arguments is therefore matched, in order, with
// the entry of argv (what QApplication left of it) that it was decoded from.
std::vector<std::string> pictureArgumentBytes(const QStringList& positional, int argc, const char* const* argv);

}  // namespace pw
