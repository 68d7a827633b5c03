// The pictures named on the game's command line come through by the bytes of
// their names, also when those are not valid UTF-8.

#include "GameCommandLine.h"

#include <QCommandLineParser>

#include <gtest/gtest.h>

#include <optional>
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

TEST(GameCommandLine, LanguageIsJapaneseUnlessEnglishIsAskedFor)
{
    struct Case { QStringList arguments; std::optional<pw::Language> language; std::vector<std::string> pictures; };
    const Case cases[] = {
        {{"picture-warriors"}, pw::Language::Japanese, {}},
        {{"picture-warriors", "--language", "en", "a.bmp"}, pw::Language::English, {"a.bmp"}},
        {{"picture-warriors", "-language", "en"}, pw::Language::English, {}},
        {{"picture-warriors", "a.bmp", "--language=ja", "b.bmp"}, pw::Language::Japanese, {"a.bmp", "b.bmp"}},
        // a picture that happens to be called like the option's value
        {{"picture-warriors", "--language", "en", "en"}, pw::Language::English, {"en"}},
        {{"picture-warriors", "--language", "english"}, std::nullopt, {}},
        {{"picture-warriors", "--language", "JA"}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        QCommandLineParser parser;
        pw::describeGameCommandLine(parser);
        ASSERT_TRUE(parser.parse(c.arguments)) << parser.errorText().toStdString();
        EXPECT_EQ(pw::chosenLanguage(parser), c.language) << c.arguments.join(' ').toStdString();
        std::vector<std::string> argv;
        for (const QString& argument : c.arguments)
            argv.push_back(argument.toStdString());
        std::vector<const char*> pointers;
        for (const std::string& argument : argv)
            pointers.push_back(argument.c_str());
        EXPECT_EQ(pw::pictureArgumentBytes(parser.positionalArguments(), int(pointers.size()), pointers.data()),
                  c.pictures);
    }
}

}  // namespace
