// Picture Warriors: two players turn pictures into warriors and watch them
// fight. The game opens the creation window and goes round creation → battle
// → creation until a player closes a window.

#include "BackgroundJobs.h"
#include "GameCommandLine.h"
#include "GameIcon.h"
#include "GameLook.h"
#include "GameRound.h"
#include "GameVersion.h"
#include "Module_PlayBGM.h"
#include "QtJapaneseTexts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLoggingCategory>
#include <QPixmapCache>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

QStringList argumentList(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

}  // namespace

int main(int argc, char* argv[])
{
    // --help and --version only print: Qt's minimal platform (part of Qt's
    // GUI library) lets them answer without a display, and still lists Qt's
    // own options under --help-all. Qt's notes about the missing desktop
    // session would only clutter what they print.
    if (pw::asksOnlyForInformation(argumentList(argc, argv))) {
        qputenv("QT_QPA_PLATFORM", "minimal");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("picture-warriors"));
    QApplication::setApplicationVersion(pw::gameVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral("picture-warriors"));

    // QApplication has taken its own options off the command line already.
    QCommandLineParser parser;
    pw::describeGameCommandLine(parser);
    parser.process(app);  // --help, --version and wrong usage end here
    const std::optional<pw::Language> language = pw::chosenLanguage(parser);
    if (!language) {
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("picture-warriors: --language is en or ja, not '%1'\n"
                                                              "Try 'picture-warriors --help'.")
                                                   .arg(parser.value(QStringLiteral("language")))));
        return 1;
    }
    pw::setGameLanguage(*language);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 2) {
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("picture-warriors: at most two pictures, one for each player (%1 given)\n"
                                                              "Try 'picture-warriors --help'.")
                                                   .arg(positional.size())));
        return 1;
    }
    // By the bytes of their names, as the system has them.
    const std::vector<std::string> pictures = pw::pictureArgumentBytes(positional, argc, argv);

    // Qt's own texts (menus of text boxes, standard buttons) in the game's
    // language like the rest; --help above stays in English.
    pw::loadQtTexts(app, *language);
    QApplication::setWindowIcon(pw::gameIcon());
    pw::applyGameLook(app);
    // The style keeps what it drew of buttons and lists in Qt's pixmap cache,
    // keyed by palette among others; every new window brings new palettes,
    // so without a smaller limit the cache grew by most of a megabyte each
    // match, up to its default 10 MB.
    QPixmapCache::setCacheLimit(1024);  // KB
    // A damaged picture gets the game's own message box; the picture readers'
    // warnings about it would only clutter the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));

    // Between the creation window closing and the battle window opening no
    // window is shown: the game ends only when a player closes a window
    // (pw::endProgram), never because none is open for a moment.
    QApplication::setQuitOnLastWindowClosed(false);

    pw::GameRound round;
    pw::Form1* first = round.showCreationWindow();
    // Once the window is on screen, so that a message box about a picture
    // that cannot be read stands over it.
    QTimer::singleShot(0, first, [first, pictures] {
        for (std::size_t slot = 0; slot < pictures.size(); ++slot)
            first->choosePicture(static_cast<pw::PlayerSlot>(slot), pictures[slot]);
    });
    const int code = QApplication::exec();
    pw::PlayBGM("");  // the battle window stops it when it closes; make sure
    // A picture still being read (the window was closed meanwhile) is not
    // waited for: the game ends at once, without the teardown of the
    // libraries and objects that reading may still be using.
    if (pw::BackgroundJobs::running() > 0) {
        std::fflush(nullptr);
        std::quick_exit(code);
    }
    return code;
}
