// A chosen picture is read once: the preview, the status box, the start
// button and the battle window's preview all come from that reading, even
// when the file changes afterwards: the warrior is the one whose preview the
// players saw.

#include "CreationTestSupport.h"

#include "Form1.h"
#include "Form3.h"
#include "GameRound.h"
#include "PictureDisplay.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace pw::test {
namespace {

// Puts other pixels into the file in place, keeping its size, with a new
// modification time.
void repaint(const QString& path, QColor colour)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    ASSERT_EQ(::stat(name.constData(), &before), 0);
    const QString other = path + QStringLiteral(".new");
    ASSERT_TRUE(writePicture(other, colour, "BMP"));
    QFile source(other);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    QFile target(path);
    ASSERT_TRUE(target.open(QIODevice::ReadWrite));  // in place: the same file
    ASSERT_EQ(target.write(bytes), qint64(before.st_size));
    target.close();
    const struct timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
}

TEST(PictureReadingOnce, StatusStartAndTheBattleWindowUseTheChoosingsReading)
{
    FixtureFolder fixture;
    CurrentFolder cwd(fixture.root);
    GameStore store;
    MessageRecorder messages;
    EndRecorder ends;
    const BattleMusic silent{[](const std::string&) {}, [] {}};
    GameRound round(store, GameRoundOptions{nullptr, silent, ends.hooks(), messages.handler(), {}});
    QPointer<Form1> form = round.showCreationWindow();
    for (PlayerSlot slot : {0, 1}) {
        whenChooserOpens([&](Form2& chooser) {
            clickFile(chooser, QStringLiteral("black.bmp"));
            QTest::mouseClick(chooser.Command1, Qt::LeftButton);
        });
        form->CmdSelPic[slot]->click();
        waitForReadings();
    }
    ASSERT_TRUE(form->ImagePic[0]->hasPicture());
    const QImage chosen = form->ImagePic[0]->image();
    EXPECT_EQ(chosen.pixelColor(3, 3), QColor(Qt::black));

    repaint(fixture.file(QStringLiteral("black.bmp")), Qt::white);

    // Still the black picture's warrior (a white one has 2141 hit points).
    form->CmdStatus[0]->click();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(messages.boxes[0].text.contains(QStringLiteral("体　力：1964"))) << messages.boxes[0].text.toStdString();
    form->CmdStart->click();
    EXPECT_EQ(store.status[0].hp, 1964);
    EXPECT_EQ(store.status[1].hp, 1964);
    Form3* battle = round.battleWindow();
    ASSERT_TRUE(battle);
    EXPECT_EQ(battle->imgPic(0)->image(), chosen);
    EXPECT_EQ(battle->imgPic(1)->image(), chosen);
}

}  // namespace
}  // namespace pw::test
