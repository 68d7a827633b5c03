// Picture Warriors: two players turn pictures into warriors and watch them
// fight. The game opens the creation window and goes round creation → battle
// → creation until a player closes a window.

#include "GameIcon.h"
#include "GameLook.h"
#include "GameLoop.h"
#include "Module_PlayBGM.h"

#include <QApplication>
#include <QLoggingCategory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("picture-warriors"));
    QGuiApplication::setDesktopFileName(QStringLiteral("picture-warriors"));
    QApplication::setWindowIcon(pw::gameIcon());
    pw::applyGameLook(app);
    // A damaged picture gets the game's own message box; the picture readers'
    // warnings about it would only clutter the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));

    // Between the creation window closing and the battle window opening no
    // window is shown: the game ends only when a player closes a window
    // (pw::endProgram), never because none is open for a moment.
    QApplication::setQuitOnLastWindowClosed(false);

    pw::installGameLoop();
    pw::showCreationWindow();
    const int code = QApplication::exec();
    pw::PlayBGM("");  // the battle window stops it when it closes; make sure
    return code;
}
