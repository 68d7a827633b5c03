// The game program started from a terminal: --help, --version and wrong
// usage answer there, without a display, and end the program.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Holds what one run of the game left behind; exitCode stays -1 when the run timed out or did not
// end normally, so any check for 0 or 1 fails in those cases.
struct GameRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the game with no display at all, as on a server or in a package build,
// unless a platform is given.
GameRun runGame(const QStringList& arguments, const QString& platform = {})
{
    // Works on a copy of the test's own environment with every display variable removed, so these
    // runs show whether an answer comes without any display to connect to.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    // Only the wrong-usage runs below ask for a platform, the offscreen one.
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess game;
    game.setProcessEnvironment(env);
    // The program's path comes from the PW_GAME_PROGRAM macro given by the build.
    game.start(QStringLiteral(PW_GAME_PROGRAM), arguments);
    GameRun run;
    // After 30 seconds the game is killed and reaped, so no process outlives the QProcess; the run
    // comes back with exit code -1 and empty output, and the test fails.
    if (!game.waitForFinished(30000)) {
        game.kill();
        game.waitForFinished();
        ADD_FAILURE() << "the game did not end by itself";
        return run;
    }
    // A crash gives a CrashExit status, which becomes -1 here rather than whatever exitCode()
    // reports.
    run.exitCode = game.exitStatus() == QProcess::NormalExit ? game.exitCode() : -1;
    run.out = QString::fromUtf8(game.readAllStandardOutput());
    run.err = QString::fromUtf8(game.readAllStandardError());
    return run;
}

TEST(GameProgram, VersionAnswersWithoutADisplay)
{
    // The long and the short spelling must answer alike.
    for (const char* option : {"--version", "-v"}) {
        const GameRun run = runGame({QString::fromLatin1(option)});
        EXPECT_EQ(run.exitCode, 0) << option << run.err.toStdString();
        // The whole output is compared, trailing newline included, so any extra line on stdout
        // fails.
        EXPECT_EQ(run.out, QStringLiteral("picture-warriors 0.77\n")) << option;
        EXPECT_EQ(run.err, QString()) << option;
    }
}

TEST(GameProgram, HelpDescribesTheGameAndItsPictureArguments)
{
    for (const char* option : {"--help", "-h"}) {
        const GameRun run = runGame({QString::fromLatin1(option)});
        EXPECT_EQ(run.exitCode, 0) << option << run.err.toStdString();
        EXPECT_EQ(run.err, QString()) << option;
        // Each part must appear in the help text, including the usage line with its two optional
        // pictures and the PW_MUSIC_LOG note.
        for (const char* part : {"[options] [PICTURE1 [PICTURE2]]", "Picture Warriors", "--version", "--help-all",
                                 "PICTURE1", "Player 2's picture", "PW_MUSIC_LOG"})
            EXPECT_TRUE(run.out.contains(QString::fromLatin1(part))) << option << ": no " << part << " in\n"
                                                                      << run.out.toStdString();
        // Qt's own options are only in --help-all.
        EXPECT_FALSE(run.out.contains(QStringLiteral("--platform"))) << option;
    }
}

TEST(GameProgram, QtsOwnOptionsAreKept)
{
    // --help-all lists them, and they are taken wherever they stand.
    const GameRun all = runGame({QStringLiteral("--help-all")});
    EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
    for (const char* qtOption : {"--platform <platformName[:options]>", "--reverse", "--qwindowgeometry"})
        EXPECT_TRUE(all.out.contains(QString::fromLatin1(qtOption))) << qtOption << " missing from\n"
                                                                      << all.out.toStdString();
    // A Qt option in its single-dash form placed before --version must not change the version
    // answer or the exit code.
    const GameRun version = runGame({QStringLiteral("-reverse"), QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, QStringLiteral("picture-warriors 0.77\n"));
}

TEST(GameProgram, WrongUsageSaysWhyAndEnds)
{
    struct Case {
        QStringList arguments;
        const char* said;
    };
    // Each case pairs arguments with a piece of the message expected on stderr; three pictures are
    // one more than allowed.
    const Case cases[] = {
        {{QStringLiteral("--bogus")}, "Unknown option 'bogus'"},
        {{QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp")}, "at most two pictures"},
    };
    for (const Case& c : cases) {
        const GameRun run = runGame(c.arguments, QStringLiteral("offscreen"));
        EXPECT_EQ(run.exitCode, 1) << c.said;
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.said))) << run.err.toStdString();
        // Wrong usage writes nothing to stdout, only its reason to stderr.
        EXPECT_EQ(run.out, QString());
    }
}

TEST(GameProgram, LanguageIsEnOrJa)
{
    // The help must name the option together with both allowed values.
    const GameRun help = runGame({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains(QStringLiteral("--language <ja|en>"))) << help.out.toStdString();
    // Case matters: "EN" is refused like "fr", and an empty value is quoted as '' in the message,
    // e.g. "--language is en or ja, not 'EN'".
    for (const char* value : {"fr", "EN", ""}) {
        const GameRun run = runGame({QStringLiteral("--language"), QString::fromLatin1(value)}, QStringLiteral("offscreen"));
        EXPECT_EQ(run.exitCode, 1) << value;
        EXPECT_TRUE(run.err.contains(QStringLiteral("--language is en or ja, not '%1'").arg(QString::fromLatin1(value))))
            << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
    }
}

}  // namespace
