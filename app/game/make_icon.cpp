// Build-time helper: writes the game's icon as PNG files, one per size, named
// <folder>/<size>.png, for the desktop entry to use.

#include "GameIcon.h"

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icon <folder> <size>...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024 || !pw::drawGameIcon(size).save(folder + QStringLiteral("/%1.png").arg(size))) {
            std::fprintf(stderr, "make_icon: cannot write the %s pixel icon\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
