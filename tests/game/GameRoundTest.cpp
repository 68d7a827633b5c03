// The round of the game: the creation window hands over to the battle
// window, and a decided match back to a fresh creation window, driven through
// the real windows: the chooser by clicks, the battle window by its tick
// handlers.

#include "CreationTestSupport.h"

#include "Form1.h"
#include "Form3.h"
#include "GameRound.h"
#include "PictureDisplay.h"
#include "RandomSource.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pw::test {
namespace {

template <typename Window>
std::vector<Window*> openWindows()
{
    std::vector<Window*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            found.push_back(window);
    }
    return found;
}

void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A battle whose music is only written down.
struct MusicLog {
    std::vector<std::string> played;
    BattleMusic music()
    {
        return BattleMusic{[this](const std::string& path) { played.push_back(path); }, [] {}};
    }
};

class GameRoundTest : public ::testing::Test {
protected:
    GameRoundTest() : cwd_(fixture.root) {}
    ~GameRoundTest() override
    {
        // Whatever a test left open goes with the round, without ending anything.
        waitForReadings();
        round.reset();
        runDeferredDeletes();
    }

    // The round with the battles' dice seeded, and its first creation window.
    void start(std::uint64_t seed = 1)
    {
        dice = std::make_unique<SeededRandom>(seed);
        round = std::make_unique<GameRound>(
            store, GameRoundOptions{dice.get(), music.music(), ends.hooks(), messages.handler(), {}});
        form = round->showCreationWindow();
    }

    // Chooses a file for a slot through the real chooser: click, then OK.
    void choose(PlayerSlot slot, const QString& fileName)
    {
        whenChooserOpens([&](Form2& chooser) {
            clickFile(chooser, fileName);
            QTest::mouseClick(chooser.Command1, Qt::LeftButton);
        });
        QTest::mouseClick(form->CmdSelPic[slot], Qt::LeftButton);
        waitForReadings();
    }

    FixtureFolder fixture;
    GameStore store;
    MessageRecorder messages;
    EndRecorder ends;
    MusicLog music;
    std::unique_ptr<SeededRandom> dice;
    QPointer<Form1> form;

private:
    CurrentFolder cwd_;

protected:
    std::unique_ptr<GameRound> round;  // goes first, with its windows
};

TEST_F(GameRoundTest, StartOpensTheBattleWithBothWarriors)
{
    start(7);
    choose(0, QStringLiteral("black.bmp"));
    choose(1, QStringLiteral("B.JPG"));
    QTest::mouseClick(form->CmdStart, Qt::LeftButton);

    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(ends.ends, 0);
    runDeferredDeletes();
    EXPECT_TRUE(form.isNull());  // closed and gone
    EXPECT_TRUE(openWindows<Form1>().empty());
    const auto battles = openWindows<Form3>();
    ASSERT_EQ(battles.size(), 1u);

    EXPECT_EQ(store.playerName[0], "PLAYER1");
    EXPECT_EQ(store.playerName[1], "PLAYER2");
    EXPECT_EQ(store.status[0], (WarriorStatus{7, 1964, 483, 410, 378, 328, 9}));
    // All white: level 7, type 1 (warrior class, defense bonus).
    EXPECT_EQ(store.status[1].level, 7);
    EXPECT_EQ(store.status[1].type, 1);
    EXPECT_EQ(store.status[1].hp, 2141);
    EXPECT_EQ(battles[0]->txtData(0)->text(), QStringLiteral(" PLAYER1"));
    EXPECT_EQ(battles[0]->txtData(7 + 2)->text(), QStringLiteral(" 2141"));
}

TEST_F(GameRoundTest, AWholeMatchComesBackToAFreshCreationWindow)
{
    start(20261212);
    choose(0, QStringLiteral("black.bmp"));
    choose(1, QStringLiteral("d.ico"));
    const std::string lastFolder = store.lastFolder;
    form->CmdStart->click();
    runDeferredDeletes();
    auto battles = openWindows<Form3>();
    ASSERT_EQ(battles.size(), 1u);
    QPointer<Form3> battle = battles[0];

    battle->cmdStart()->click();
    ASSERT_FALSE(music.played.empty());
    EXPECT_TRUE(QString::fromStdString(music.played.back()).endsWith(QStringLiteral("F_Wind.mid")));
    // Tick whichever timer is on until the decision; 20 turns bound it.
    int ticks = 0;
    while (battle->state().gameOver == 0 && ticks < 20000) {
        if (battle->timer2()->isActive())
            battle->Timer2_Timer();
        else
            battle->Timer1_Timer();
        ++ticks;
    }
    ASSERT_EQ(battle->state().gameOver, 1);
    ASSERT_TRUE(battle->timer3()->isActive());
    EXPECT_TRUE(openWindows<Form1>().empty());

    battle->Timer3_Timer();
    runDeferredDeletes();
    EXPECT_TRUE(battle.isNull());
    EXPECT_EQ(music.played.back(), "");  // the music stopped with the window
    EXPECT_EQ(ends.ends, 0);
    const auto fresh = openWindows<Form1>();
    ASSERT_EQ(fresh.size(), 1u);
    Form1* next = fresh[0];
    EXPECT_FALSE(next->battleStarted());
    for (PlayerSlot i = 0; i < 2; ++i) {
        EXPECT_TRUE(store.picturePath[i].empty());
        EXPECT_TRUE(next->PicName[i]->text().isEmpty());
        EXPECT_FALSE(next->ImagePic[i]->hasPicture());
    }
    EXPECT_EQ(store.lastFolder, lastFolder);

    // The chooser of the fresh window opens where the last OK left it.
    QDir::setCurrent(QStringLiteral("/"));
    form = next;
    whenChooserOpens([&](Form2& chooser) { EXPECT_EQ(chooser.Dir1->path().toStdString(), lastFolder); });
    next->CmdSelPic[0]->click();
    EXPECT_TRUE(store.picturePath[0].empty());

    // And closing it by hand ends the game.
    next->close();
    EXPECT_EQ(ends.ends, 1);
}

TEST_F(GameRoundTest, ClosingTheBattleBeforeTheDecisionEndsTheProgram)
{
    start(3);
    choose(0, QStringLiteral("black.bmp"));
    choose(1, QStringLiteral("black.bmp"));
    form->CmdStart->click();
    auto battles = openWindows<Form3>();
    ASSERT_EQ(battles.size(), 1u);
    battles[0]->cmdStart()->click();
    for (int i = 0; i < 10; ++i)
        battles[0]->Timer1_Timer();
    battles[0]->close();
    EXPECT_EQ(ends.ends, 1);
    EXPECT_EQ(music.played.back(), "");
    EXPECT_TRUE(openWindows<Form1>().empty());
}

TEST_F(GameRoundTest, ANameThatIsNotUtf8IsChosenGivenAndReadToAWarrior)
{
    const std::string path = fixture.root.toStdString() + "/" + kLatin1Name;
    ASSERT_TRUE(writePictureAt(path, Qt::black));
    const QString shown = fixture.file(kLatin1Shown);
    start();

    choose(0, kLatin1Shown);  // in the chooser
    form->choosePicture(1, kLatin1Name);  // named on the command line, relative
    waitForReadings();
    for (PlayerSlot i = 0; i < 2; ++i) {
        EXPECT_EQ(store.picturePath[i], path);
        EXPECT_EQ(form->PicName[i]->text(), shown);
        ASSERT_TRUE(form->ImagePic[i]->hasPicture());
        EXPECT_EQ(form->ImagePic[i]->image().pixelColor(5, 5), QColor(Qt::black));
    }
    form->CmdStart->click();
    EXPECT_TRUE(messages.boxes.empty()) << messages.boxes[0].text.toStdString();
    // The all-black picture's warrior, and its preview in the battle window.
    EXPECT_EQ(store.status[0], (WarriorStatus{7, 1964, 483, 410, 378, 328, 9}));
    EXPECT_EQ(store.status[1], store.status[0]);
    ASSERT_NE(round->battleWindow(), nullptr);
    const auto displays = round->battleWindow()->findChildren<PictureDisplay*>();
    ASSERT_EQ(displays.size(), 2);
    for (const PictureDisplay* display : displays)
        EXPECT_TRUE(display->hasPicture());
}

}  // namespace
}  // namespace pw::test
