// warrior --language en: the game's texts in English (status box, classes,
// special moves, the duel's messages, league tables), JSON and CSV keys as
// they are, and without the option every output as before.
#include "PictureFiles.h"
#include "ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace pw;

namespace {

// Writes two 8x8 BMPs, a mid grey and a pure green, into a fresh temporary folder before each
// test; their fixed colours make the expected English texts exact.
class LanguageOption : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string grey, green;

    void SetUp() override
    {
        grey = dir.path().toStdString() + "/grey.bmp";
        green = dir.path().toStdString() + "/green.bmp";
        ASSERT_TRUE(writePicture(filledImage(8, 8, qRgb(0x80, 0x80, 0x80)), PictureKind::Bmp, grey));
        ASSERT_TRUE(writePicture(filledImage(8, 8, qRgb(0, 0xff, 0)), PictureKind::Bmp, green));
    }
};

// Text that does not parse, or is not an object, gives an empty QJsonObject, so the key
// comparisons that follow fail rather than crash.
QJsonObject json(const std::string& text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

}  // namespace

// Seed 11 fixes every draw, so the whole English transcript can be compared byte for byte. The
// same seed then checks the Japanese run for the last blow's 797 damage, showing that the language
// changes the words only.
TEST_F(LanguageOption, SeededEnglishDuel)
{
    const ToolRun r = run({"duel", grey, green, "--seed", "11", "--language", "en"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\n"
              "When you are ready, press the Start! button at the top.\n"
              "The battle runs by itself until one warrior wins.\n"
              "\n"
              "PLAYER1 strikes first.\n"
              "\n"
              "Turn 1: PLAYER1 attacks\n"
              "PLAYER1: Take this!\n"
              "PLAYER2: Ugh... not yet!\n"
              "A hit! PLAYER2 takes 802 damage!\n"
              "\n"
              "Turn 1: PLAYER2 attacks\n"
              "PLAYER2: Special move! Vanishing Ray!\n"
              "PLAYER1: Ugh... not yet!\n"
              "A hit! PLAYER1 takes 421 damage!\n"
              "\n"
              "Turn 2: PLAYER1 attacks\n"
              "PLAYER1: Take this!\n"
              "PLAYER2: Ugh... not yet!\n"
              "A hit! PLAYER2 takes 797 damage!\n"
              "\n"
              "PLAYER2: Th-this can't be...\n"
              "\n"
              "PLAYER1 wins. Congratulations!\n"
              "\n"
              "# PLAYER1 hp 1947, PLAYER2 hp -98, seed 11\n");
    // The same match in Japanese, the option given before the command or
    // with "=": the same blows.
    const ToolRun japanese = run({"duel", grey, green, "--seed", "11"});
    EXPECT_NE(japanese.out.find("攻撃が命中！PLAYER2は 797 のダメージを受けた！"), std::string::npos) << japanese.out;
    EXPECT_EQ(run({"duel", grey, green, "--seed", "11", "--language", "ja"}).out, japanese.out);
    // Global options may come before the command, and both forms of a value, separate or after
    // '=', must give the same run.
    EXPECT_EQ(run({"--language", "en", "duel", grey, green, "--seed", "11"}).out, r.out);
    EXPECT_EQ(run({"--language=en", "duel", "--seed=11", grey, green}).out, r.out);

    // JSON: the same members, the values in English.
    const QJsonObject en = json(run({"duel", grey, green, "--seed", "11", "--format", "json", "--language", "en"}).out);
    const QJsonObject ja = json(run({"duel", grey, green, "--seed", "11", "--format", "json"}).out);
    // QJsonObject::keys() returns the keys sorted, so equal lists mean the same member names in
    // both languages.
    EXPECT_EQ(en.keys(), ja.keys());
    const QJsonObject warrior = en["players"].toArray()[1].toObject()["warrior"].toObject();
    EXPECT_EQ(warrior.keys(), ja["players"].toArray()[1].toObject()["warrior"].toObject().keys());
    EXPECT_EQ(warrior["class"].toString(), QStringLiteral("Magician"));
    EXPECT_EQ(warrior["special_move"].toString(), QStringLiteral("Vanishing Ray"));
    EXPECT_EQ(en["decision"], ja["decision"]);
    // pages[2][1] is the third page's second line, the special move announcement; page lines are
    // translated inside the JSON too.
    EXPECT_EQ(en["pages"].toArray()[2].toArray()[1].toString(), QStringLiteral("PLAYER2: Special move! Vanishing Ray!"));
}

// The grey picture must give the same Paladin stats in English, and 'ja' must print exactly what
// no option prints.
TEST_F(LanguageOption, StatusExplainLeagueAndReadFollowIt)
{
    const ToolRun status = run({"status", grey, "--language", "en"});
    ASSERT_EQ(status.status, 0) << status.err;
    EXPECT_EQ(status.out, "Warrior made from " + grey +
                              "\n\nClass: Paladin\nLevel: 8\nHP: 2368\nAttack: 619\nDefense: 314\nIntelligence: 382\n"
                              "Agility: 332\nSpecial move: Phi Space\n");
    EXPECT_EQ(run({"status", grey, "--language", "ja"}).out, run({"status", grey}).out);
    const ToolRun explain = run({"explain", green, "--language", "en"});
    EXPECT_NE(explain.out.find("(Magician, special move Vanishing Ray, hit mark"), std::string::npos) << explain.out;

    // The league's heading and columns stay; the class column is in English.
    const ToolRun table = run({"league", grey, green, "--seed", "3", "--language", "en"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("rank  picture"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Paladin"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Magician"), std::string::npos) << table.out;
    const ToolRun csv = run({"league", grey, green, "--seed", "3", "--format", "csv", "--language", "en"});
    const ToolRun csvJapanese = run({"league", grey, green, "--seed", "3", "--format", "csv"});
    // Only the CSV header line is compared across languages: the column names stay, while the
    // class cells change.
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), csvJapanese.out.substr(0, csvJapanese.out.find('\n')));
    // In the CSV the type and level columns follow the class, so the English class name sits
    // between the picture and these numbers.
    EXPECT_NE(csv.out.find(",Paladin,9,"), std::string::npos) << csv.out;

    // Warrior lines read in English play in a Japanese league as they would
    // have in Japanese: the lines say their type, not only their class name.
    const ToolRun lines = run({"read", grey, green, "--language", "en"});
    ASSERT_EQ(lines.status, 0) << lines.err;
    EXPECT_NE(lines.out.find("\"class\": \"Paladin\""), std::string::npos) << lines.out;
    const std::string file = dir.path().toStdString() + "/w.jsonl";
    std::ofstream(file) << lines.out;
    EXPECT_EQ(run({"league", "--warriors", file, "--seed", "3", "--format", "csv"}).out, csvJapanese.out);
}

// Each bad use of --language must exit with status 2, say why on standard error and print nothing
// on standard output. Values are matched exactly, so 'EN' fails and an empty value is shown as '';
// a valid global option with no command is reported as 'no command given'.
TEST_F(LanguageOption, WrongValuesAreUsageErrors)
{
    struct Case { std::vector<std::string> args; std::string said; };
    const std::vector<Case> cases = {
        {{"status", grey, "--language", "fr"}, "--language is ja or en, not 'fr'"},
        {{"duel", grey, green, "--language=EN"}, "--language is ja or en, not 'EN'"},
        {{"league", grey, green, "--language", ""}, "--language is ja or en, not ''"},
        {{"read", grey, "--language", "english"}, "--language is ja or en, not 'english'"},
        {{"--language", "xx", "status", grey}, "--language is ja or en, not 'xx'"},
        {{"status", grey, "--language"}, "--language needs a value"},
        {{"--language"}, "--language needs a value"},
        {{"--language", "en"}, "no command given"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.said;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The help names the option, within 80 columns like the rest.
    const ToolRun help = run({"--help"});
    // The help must list the option together with its two values.
    EXPECT_NE(help.out.find("--language ja|en"), std::string::npos);
    std::istringstream in(help.out);
    for (std::string line; std::getline(in, line);)
        EXPECT_LE(line.size(), 80u) << line;
}
