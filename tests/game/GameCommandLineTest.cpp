// The pictures named on the game's command line come through by the bytes of
// their names, also when those are not valid UTF-8.

#include "GameCommandLine.h"

#include <QCommandLineParser>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GameCommandLine, PictureArgumentsKeepTheirBytes)
{
    struct Case { std::vector<std::string> argv; std::vector<std::string> pictures; };
    for (const Case& c : std::vector<Case>{
             {{"picture-warriors", "f\xfcr.bmp", "/pics/\x83\x82.jpg"}, {"f\xfcr.bmp", "/pics/\x83\x82.jpg"}},
             // two names that read alike as text, each with its own bytes
             {{"picture-warriors", "a\xff.bmp", "a\xfe.bmp"}, {"a\xff.bmp", "a\xfe.bmp"}},
             // after "--" a name may start with "-"; "--" itself is no picture
             {{"picture-warriors", "--", "-\xff.gif"}, {"-\xff.gif"}},
             {{"picture-warriors", "みけ.png"}, {"みけ.png"}},
             {{"picture-warriors"}, {}}}) {
        std::vector<const char*> argv;
        QStringList arguments;
        for (const std::string& argument : c.argv) {
            argv.push_back(argument.c_str());
            arguments << QString::fromLocal8Bit(argument.c_str());
        }
        QCommandLineParser parser;
        pw::describeGameCommandLine(parser);
        ASSERT_TRUE(parser.parse(arguments)) << parser.errorText().toStdString();
        EXPECT_EQ(pw::pictureArgumentBytes(parser.positionalArguments(), int(argv.size()), argv.data()), c.pictures);
    }
}

}  // namespace
