// The creation window, driven through its real controls and the chooser's.

#include "CreationTestSupport.h"

#include "Form1.h"
#include "PictureDisplay.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pw::test {
namespace {

void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class CreationWindowTest : public ::testing::Test {
protected:
    CreationWindowTest() : cwd_(fixture.root)
    {
        form = new Form1(store, CreationHooks{[this](const ChosenReadings&) { ++battlesOpened; }, ends.hooks(),
                                              messages.handler(), {}});
        form->show();
    }
    ~CreationWindowTest() override
    {
        waitForReadings();
        // Whatever a test left open goes without ending anything.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<Form1*>(widget))
                widget->deleteLater();
        }
        runDeferredDeletes();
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

    // Types a path into the chooser and presses OK.
    void chooseTyped(PlayerSlot slot, const QString& path)
    {
        whenChooserOpens([&](Form2& chooser) {
            chooser.Text1->setText(path);
            QTest::mouseClick(chooser.Command1, Qt::LeftButton);
        });
        form->CmdSelPic[slot]->click();
        waitForReadings();
    }

    FixtureFolder fixture;
    GameStore store;
    MessageRecorder messages;
    EndRecorder ends;
    int battlesOpened = 0;  // how often the start button handed over to the battle
    QPointer<Form1> form;

private:
    CurrentFolder cwd_;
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
    EXPECT_EQ(battlesOpened, 0);
}

TEST_F(CreationWindowTest, AFileThatIsNoPictureIsReportedAndNothingIsStored)
{
    struct Case { QString path; bool viaList; };
    const std::vector<Case> cases = {{fixture.file(QStringLiteral("c.gif")), true},          // garbage content
                                     {fixture.file(QStringLiteral("pipe.bmp")), false},      // a FIFO
                                     {fixture.file(QStringLiteral("x.jpg")), false},         // a folder
                                     {fixture.file(QStringLiteral("gone/none.ico")), false}};  // no such file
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
    EXPECT_EQ(battlesOpened, 0);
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
    form->choosePicture(1, "sub/inner.bmp");
    waitForReadings();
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

TEST_F(CreationWindowTest, AGivenFileThatIsNoPictureIsRefusedAndChangesNothing)
{
    choose(0, QStringLiteral("black.bmp"));
    const GameStore before = store;
    for (const char* name : {"c.gif", "pipe.bmp", "x.jpg", "gone/none.ico", "notes.txt"}) {
        SCOPED_TRACE(name);
        messages.boxes.clear();
        const QString path = fixture.file(QString::fromLatin1(name));
        form->choosePicture(0, path.toStdString());
        waitForReadings();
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

}  // namespace
}  // namespace pw::test
