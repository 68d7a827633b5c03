// The creation window and the round of the game, driven through the real
// windows: the chooser by clicks, the battle window by its tick handlers.

#include "CreationTestSupport.h"

#include "Form1.h"
#include "Form3.h"
#include "GameLoop.h"
#include "PictureDisplay.h"
#include "RandomSource.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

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

class CreationWindowTest : public ::testing::Test {
protected:
    CreationWindowTest() : cwd_(fixture.root)
    {
        previousOpener_ = Form1::setBattleOpener({});
        form = new Form1(store);
        form->show();
    }
    ~CreationWindowTest() override
    {
        // Whatever a test left open goes without ending anything.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<Form1*>(widget) || qobject_cast<Form3*>(widget))
                widget->deleteLater();
        }
        runDeferredDeletes();
        Form1::setBattleOpener(previousOpener_);
        Form3::setAfterMatchHandler({});
    }

    // Chooses a file for a slot through the real chooser: click, then OK.
    void choose(PlayerSlot slot, const QString& fileName)
    {
        whenChooserOpens([&](Form2& chooser) {
            clickFile(chooser, fileName);
            QTest::mouseClick(chooser.Command1, Qt::LeftButton);
        });
        QTest::mouseClick(form->CmdSelPic[slot], Qt::LeftButton);
    }

    // Types a path into the chooser and presses OK.
    void chooseTyped(PlayerSlot slot, const QString& path)
    {
        whenChooserOpens([&](Form2& chooser) {
            chooser.Text1->setText(path);
            QTest::mouseClick(chooser.Command1, Qt::LeftButton);
        });
        form->CmdSelPic[slot]->click();
    }

    FixtureFolder fixture;
    GameStore store;
    MessageRecorder messages;
    EndRecorder ends;
    QPointer<Form1> form;

private:
    CurrentFolder cwd_;
    Form1::BattleOpener previousOpener_;
};

TEST_F(CreationWindowTest, LoadsWithItsLayoutCaptionsAndTables)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("るみなすてら Ver0.77 戦士作成モード"));
    EXPECT_EQ(form->outerSize(), QSize(480, 360));
    EXPECT_EQ(form->size(), clientSizeForOuter(480, 360));
    ASSERT_EQ(form->printedTexts().size(), 2u);
    const PrintedText& title = form->printedTexts()[0];
    EXPECT_EQ(title.text, QStringLiteral("るみなすてらVer0.77"));
    EXPECT_EQ(QPoint(title.x, title.y), QPoint(20, 270));
    EXPECT_EQ(title.pointSize, 18);
    EXPECT_EQ(title.paletteColour, 9);
    const PrintedText& credit = form->printedTexts()[1];
    EXPECT_EQ(QPoint(credit.x, credit.y), QPoint(200, 300));
    EXPECT_EQ(credit.pointSize, 18);
    EXPECT_EQ(credit.paletteColour, 9);

    const char* selectCaptions[] = {"１Ｐ画像選択(&S)", "２Ｐ画像選択(&K)"};
    const char* statusCaptions[] = {"ステータス表示(&D)", "ステータス表示(&L)"};
    for (PlayerSlot i = 0; i < 2; ++i) {
        const int dx = 240 * i;
        EXPECT_EQ(form->PicName[i]->geometry(), QRect(24 + dx, 24, 160, 18));
        EXPECT_TRUE(form->PicName[i]->isReadOnly());
        EXPECT_TRUE(form->PicName[i]->text().isEmpty());
        EXPECT_EQ(form->CmdSelPic[i]->geometry(), QRect(48 + dx, 54, 105, 25));
        EXPECT_EQ(form->CmdSelPic[i]->text(), QString::fromUtf8(selectCaptions[i]));
        EXPECT_EQ(form->ImagePic[i]->geometry(), QRect(44 + dx, 94, 120, 120));
        EXPECT_FALSE(form->ImagePic[i]->hasPicture());
        EXPECT_EQ(form->CmdStatus[i]->geometry(), QRect(48 + dx, 234, 105, 25));
        EXPECT_EQ(form->CmdStatus[i]->text(), QString::fromUtf8(statusCaptions[i]));
    }
    EXPECT_EQ(form->CmdStart->geometry(), QRect(184, 130, 80, 40));
    EXPECT_EQ(form->CmdStart->text(), QStringLiteral("対戦開始(&B)"));

    ASSERT_TRUE(store.typeTable.isBuilt());
    EXPECT_EQ(store.typeTable.className(9), "聖騎士");
    EXPECT_EQ(store.typeTable.specialMoveName(1), "呂布召還");
}

TEST_F(CreationWindowTest, ChoosingAPictureShowsItAndCancelKeepsIt)
{
    choose(1, QStringLiteral("B.JPG"));
    const QString path = fixture.file(QStringLiteral("B.JPG"));
    EXPECT_EQ(store.picturePath[1], path.toStdString());
    EXPECT_EQ(form->PicName[1]->text(), path);
    ASSERT_TRUE(form->ImagePic[1]->hasPicture());
    EXPECT_EQ(form->ImagePic[1]->image().pixelColor(5, 5), QColor(Qt::white));
    EXPECT_TRUE(store.picturePath[0].empty());

    whenChooserOpens([](Form2& chooser) { QTest::mouseClick(chooser.Command2, Qt::LeftButton); });
    form->CmdSelPic[1]->click();
    EXPECT_EQ(store.selectedFile, "");
    EXPECT_EQ(store.picturePath[1], path.toStdString());
    EXPECT_EQ(form->PicName[1]->text(), path);
    EXPECT_TRUE(form->ImagePic[1]->hasPicture());
}

TEST_F(CreationWindowTest, StatusBoxShowsTheWarriorAndStoresNothing)
{
    choose(0, QStringLiteral("black.bmp"));
    form->CmdStatus[0]->click();
    ASSERT_EQ(messages.boxes.size(), 1u);
    const MessageBoxRequest& box = messages.boxes[0];
    EXPECT_EQ(box.title, QStringLiteral("ステータス"));
    EXPECT_EQ(box.icon, MessageIcon::Information);
    // An all-black picture: level 7, type 9, with the paladin's bonus.
    const QString expected = fixture.file(QStringLiteral("black.bmp")) +
                             QStringLiteral("から変換されたステータス\r\rタイプ：聖騎士タイプ\rレベル：7\r体　力：1964\r"
                                            "攻撃力：483\r防御力：410\r知　力：378\r敏捷性：328\r必殺技：ファイスペース");
    EXPECT_EQ(box.text, expected);
    EXPECT_EQ(messageBoxLines(box.text).split(QLatin1Char('\n')).size(), 10);
    EXPECT_EQ(store.status[0], WarriorStatus{});
    EXPECT_TRUE(store.playerName[0].empty());
}

TEST_F(CreationWindowTest, MissingPictureWarnsFromStatusAndStart)
{
    choose(0, QStringLiteral("black.bmp"));
    form->CmdStatus[1]->click();
    form->CmdStart->click();
    ASSERT_EQ(messages.boxes.size(), 2u);
    for (const MessageBoxRequest& box : messages.boxes) {
        EXPECT_EQ(box.text, QStringLiteral("画像ファイルを選択して下さい。"));
        EXPECT_EQ(box.title, QStringLiteral("画像が選択されていません。"));
        EXPECT_EQ(box.icon, MessageIcon::Exclamation);
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->battleStarted());
    EXPECT_TRUE(openWindows<Form3>().empty());
}

TEST_F(CreationWindowTest, AFileThatIsNoPictureIsReportedAndNothingIsStored)
{
    struct Case { QString path; bool viaList; };
    const std::vector<Case> cases = {{fixture.file(QStringLiteral("c.gif")), true},          // garbage content
                                     {fixture.file(QStringLiteral("pipe.bmp")), false},      // a FIFO
                                     {fixture.file(QStringLiteral("x.jpg")), false},         // a folder
                                     {fixture.file(QStringLiteral("gone/none.ico")), false}};  // no such file
    std::vector<Form3*> battles;
    Form1::setBattleOpener([&](GameStore& s) { battles.push_back(new Form3(s)); });
    choose(1, QStringLiteral("black.bmp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        messages.boxes.clear();
        if (c.viaList)
            choose(0, QFileInfo(c.path).fileName());
        else
            chooseTyped(0, c.path);
        EXPECT_EQ(store.picturePath[0], c.path.toStdString());
        EXPECT_EQ(form->PicName[0]->text(), c.path);
        EXPECT_FALSE(form->ImagePic[0]->hasPicture());

        form->CmdStatus[0]->click();
        form->CmdStart->click();
        ASSERT_EQ(messages.boxes.size(), 2u);
        for (const MessageBoxRequest& box : messages.boxes) {
            EXPECT_EQ(box.icon, MessageIcon::Exclamation);
            EXPECT_EQ(box.title, QStringLiteral("エラー"));
            EXPECT_TRUE(box.text.startsWith(c.path + QLatin1Char('\r')));
            EXPECT_TRUE(box.text.contains(QStringLiteral("画像として読み込めません")));
        }
        EXPECT_EQ(store.status[0], WarriorStatus{});
        EXPECT_EQ(store.status[1], WarriorStatus{});
        EXPECT_TRUE(store.playerName[0].empty());
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->battleStarted());
    }
    EXPECT_TRUE(battles.empty());
    EXPECT_EQ(ends.ends, 0);

    // The player can go on with another picture.
    choose(0, QStringLiteral("d.ico"));
    EXPECT_TRUE(form->ImagePic[0]->hasPicture());
    messages.boxes.clear();
    form->CmdStatus[0]->click();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].title, QStringLiteral("ステータス"));
}

TEST_F(CreationWindowTest, AGivenPictureIsTakenAsIfChosenWithOk)
{
    // A name relative to the game's own folder, as on the command line.
    EXPECT_TRUE(form->choosePicture(1, "sub/inner.bmp"));
    const QString path = fixture.file(QStringLiteral("sub/inner.bmp"));
    EXPECT_EQ(store.picturePath[1], path.toStdString());
    EXPECT_EQ(form->PicName[1]->text(), path);
    ASSERT_TRUE(form->ImagePic[1]->hasPicture());
    EXPECT_EQ(form->ImagePic[1]->image().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(messages.boxes.empty());

    // The chooser opens where that picture lies, as after its own OK.
    QDir::setCurrent(QStringLiteral("/"));
    QString opened;
    whenChooserOpens([&](Form2& chooser) { opened = chooser.Dir1->path(); });
    form->CmdSelPic[0]->click();
    EXPECT_EQ(opened, fixture.file(QStringLiteral("sub")));
}

TEST_F(CreationWindowTest, ANameThatIsNotUtf8IsChosenGivenAndReadToAWarrior)
{
    const std::string path = fixture.root.toStdString() + "/" + kLatin1Name;
    ASSERT_TRUE(writePictureAt(path, Qt::black));
    const QString shown = fixture.file(kLatin1Shown);
    std::vector<Form3*> battles;
    Form1::setBattleOpener([&](GameStore& s) { battles.push_back(new Form3(s)); });

    choose(0, kLatin1Shown);  // in the chooser
    ASSERT_TRUE(form->choosePicture(1, kLatin1Name));  // named on the command line, relative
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
    ASSERT_EQ(battles.size(), 1u);
    const auto displays = battles[0]->findChildren<PictureDisplay*>();
    ASSERT_EQ(displays.size(), 2);
    for (const PictureDisplay* display : displays)
        EXPECT_TRUE(display->hasPicture());
    delete battles[0];
}

TEST_F(CreationWindowTest, AGivenFileThatIsNoPictureIsRefusedAndChangesNothing)
{
    choose(0, QStringLiteral("black.bmp"));
    const GameStore before = store;
    for (const char* name : {"c.gif", "pipe.bmp", "x.jpg", "gone/none.ico", "notes.txt"}) {
        SCOPED_TRACE(name);
        messages.boxes.clear();
        const QString path = fixture.file(QString::fromLatin1(name));
        EXPECT_FALSE(form->choosePicture(0, path.toStdString()));
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(messages.boxes[0].title, QStringLiteral("エラー"));
        EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Exclamation);
        EXPECT_TRUE(messages.boxes[0].text.startsWith(path + QStringLiteral("\rこのファイルは画像として読み込めません。\r")));
        EXPECT_EQ(store.picturePath, before.picturePath);
        EXPECT_EQ(store.lastFolder, before.lastFolder);
        EXPECT_EQ(store.lastDrive, before.lastDrive);
        EXPECT_EQ(form->PicName[0]->text(), fixture.file(QStringLiteral("black.bmp")));
        EXPECT_TRUE(form->ImagePic[0]->hasPicture());
    }
}

TEST_F(CreationWindowTest, ClosingByHandEndsTheProgram)
{
    form->close();
    EXPECT_EQ(ends.ends, 1);
}

// A battle whose music is only written down.
struct MusicLog {
    std::vector<std::string> played;
    BattleMusic music()
    {
        return BattleMusic{[this](const std::string& path) { played.push_back(path); }, [] {}};
    }
};

TEST_F(CreationWindowTest, StartOpensTheBattleWithBothWarriors)
{
    SeededRandom dice(7);
    MusicLog music;
    installGameLoop(store, GameLoopOptions{&dice, music.music()});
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

TEST_F(CreationWindowTest, AWholeMatchComesBackToAFreshCreationWindow)
{
    SeededRandom dice(20261212);
    MusicLog music;
    installGameLoop(store, GameLoopOptions{&dice, music.music()});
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

TEST_F(CreationWindowTest, ClosingTheBattleBeforeTheDecisionEndsTheProgram)
{
    SeededRandom dice(3);
    MusicLog music;
    installGameLoop(store, GameLoopOptions{&dice, music.music()});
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

}  // namespace
}  // namespace pw::test
