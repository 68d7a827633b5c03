// The creation window while its pictures are read on worker threads, with a
// reader the test holds and lets go picture by picture: a newer choice
// supersedes one still being read, a press waits for the reading and then
// acts once, as it would on a picture already read, and a window closed
// meanwhile ends the game at once and is touched by nothing read later.

#include "CreationTestSupport.h"

#include "Form1.h"
#include "PictureDisplay.h"
#include "PictureReadings.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace pw::test {
namespace {

// Reads as the game does, but only once the test lets the picture go.
class HeldReader {
public:
    PictureReader reader()
    {
        return [state = state_](const std::string& path, QSize size) {
            {
                std::unique_lock lock(state->mutex);
                state->letGo.wait(lock, [&] { return state->all || state->released.count(path) > 0; });
            }
            return state->readings.read(path, size);
        };
    }
    void release(const std::string& path)
    {
        std::lock_guard lock(state_->mutex);
        state_->released.insert(path);
        state_->letGo.notify_all();
    }
    void releaseAll()
    {
        std::lock_guard lock(state_->mutex);
        state_->all = true;
        state_->letGo.notify_all();
    }

private:
    // Shared with the worker threads, which may outlive the test's objects.
    struct State {
        std::mutex mutex;
        std::condition_variable letGo;
        std::set<std::string> released;
        bool all = false;
        PictureReadings readings;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Lets the window take what comes back until `done` holds (10 s at most).
template <typename Done>
void until(Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        ASSERT_LT(waited.elapsed(), 10000) << "the reading never came back";
        QCoreApplication::processEvents();
        std::this_thread::yield();
    }
}

class ReadingInBackground : public ::testing::Test {
protected:
    ReadingInBackground() : cwd_(fixture.root)
    {
        form = new Form1(store, CreationHooks{[this](const ChosenReadings& r) { battles.push_back(r); }, ends.hooks(),
                                              messages.handler(), held.reader()});
        form->show();
    }
    ~ReadingInBackground() override
    {
        held.releaseAll();
        waitForReadings();
        delete form.data();
    }

    // Picks a file in the chooser; its reading is then held.
    void choose(PlayerSlot slot, const QString& fileName)
    {
        whenChooserOpens([&](Form2& chooser) {
            clickFile(chooser, fileName);
            QTest::mouseClick(chooser.Command1, Qt::LeftButton);
        });
        QTest::mouseClick(form->CmdSelPic[slot], Qt::LeftButton);
    }
    std::string path(const char* name) const { return fixture.bytes(QString::fromLatin1(name)); }
    QColor shown(PlayerSlot slot) const { return form->ImagePic[slot]->image().pixelColor(3, 3); }
    static bool busy(const QWidget* button)
    {
        return button->testAttribute(Qt::WA_SetCursor) && button->cursor().shape() == Qt::BusyCursor;
    }

    FixtureFolder fixture;
    GameStore store;
    MessageRecorder messages;
    EndRecorder ends;
    std::vector<ChosenReadings> battles;
    HeldReader held;
    QPointer<Form1> form;

private:
    CurrentFolder cwd_;
};

TEST_F(ReadingInBackground, ANewerChoiceSupersedesOneStillBeingRead)
{
    choose(0, QStringLiteral("black.bmp"));
    // Chosen: the path is the slot's at once, the display says it is read.
    EXPECT_EQ(store.picturePath[0], path("black.bmp"));
    EXPECT_EQ(form->PicName[0]->text(), fixture.file(QStringLiteral("black.bmp")));
    EXPECT_TRUE(form->isReading(0));
    EXPECT_TRUE(form->ImagePic[0]->isReading());
    EXPECT_FALSE(form->ImagePic[0]->hasPicture());

    choose(0, QStringLiteral("B.JPG"));
    held.release(path("B.JPG"));
    until([&] { return !form->isReading(0); });
    EXPECT_EQ(shown(0), QColor(Qt::white));
    held.release(path("black.bmp"));  // read last, and no longer wanted
    waitForReadings();
    EXPECT_EQ(store.picturePath[0], path("B.JPG"));
    EXPECT_EQ(form->PicName[0]->text(), fixture.file(QStringLiteral("B.JPG")));
    EXPECT_EQ(shown(0), QColor(Qt::white));

    // Dropped pictures the same: only the last one counts, and it is
    // refused, so the slot stays as it was.
    form->choosePicture(1, path("black.bmp"));
    form->choosePicture(1, path("c.gif"));
    EXPECT_TRUE(form->isReading(1));
    EXPECT_TRUE(form->PicName[1]->text().isEmpty());  // taken only once it reads
    held.release(path("c.gif"));
    until([&] { return !form->isReading(1); });
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(fixture.file(QStringLiteral("c.gif")) + QLatin1Char('\r')));
    waitForReadings();
    EXPECT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(store.picturePath[1].empty());
    EXPECT_FALSE(form->ImagePic[1]->hasPicture());
    EXPECT_FALSE(form->ImagePic[1]->isReading());
}

TEST_F(ReadingInBackground, ARefusedDropLeavesTheChoiceStillBeingRead)
{
    choose(0, QStringLiteral("black.bmp"));
    form->choosePicture(0, path("c.gif"));
    held.release(path("c.gif"));
    until([&] { return messages.boxes.size() == 1; });
    EXPECT_EQ(messages.boxes[0].title, QStringLiteral("エラー"));
    EXPECT_EQ(store.picturePath[0], path("black.bmp"));
    EXPECT_TRUE(form->isReading(0));  // black.bmp is still being read
    held.release(path("black.bmp"));
    waitForReadings();
    EXPECT_EQ(shown(0), QColor(Qt::black));
    EXPECT_EQ(store.picturePath[0], path("black.bmp"));
}

TEST_F(ReadingInBackground, APressWaitsForTheReadingAndActsOnce)
{
    choose(0, QStringLiteral("black.bmp"));
    EXPECT_TRUE(busy(form->CmdStatus[0]));
    EXPECT_TRUE(busy(form->CmdStart));
    EXPECT_FALSE(busy(form->CmdStatus[1]));  // a click there would not wait
    form->CmdStatus[0]->click();
    form->CmdStatus[0]->click();  // impatient: still one box
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.boxes.empty());

    held.release(path("black.bmp"));
    waitForReadings();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].title, QStringLiteral("ステータス"));
    EXPECT_TRUE(messages.boxes[0].text.contains(QStringLiteral("体　力：1964")));
    EXPECT_FALSE(busy(form->CmdStatus[0]));
    EXPECT_FALSE(busy(form->CmdStart));

    // The start button waits for the other player's picture, then starts
    // one battle with the pictures as read.
    choose(1, QStringLiteral("B.JPG"));
    form->CmdStart->click();
    form->CmdStart->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(battles.empty());
    EXPECT_FALSE(form->battleStarted());
    held.release(path("B.JPG"));
    waitForReadings();
    ASSERT_EQ(battles.size(), 1u);
    ASSERT_TRUE(battles[0][1]);
    EXPECT_EQ(battles[0][1]->preview.pixelColor(3, 3), QColor(Qt::white));
    EXPECT_EQ(store.status[0].hp, 1964);
    EXPECT_EQ(store.status[1].hp, 2141);
    EXPECT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(ends.ends, 0);
}

TEST_F(ReadingInBackground, APressWaitingForAPictureThatCannotBeReadGetsTheSameBoxes)
{
    // A dropped file that is no picture, on an empty slot: once read, the
    // drop is refused, and the status button then finds no picture.
    form->choosePicture(1, path("c.gif"));
    form->CmdStatus[1]->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.boxes.empty());
    held.release(path("c.gif"));
    waitForReadings();
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[0].title, QStringLiteral("エラー"));
    EXPECT_TRUE(messages.boxes[0].text.contains(QStringLiteral("画像として読み込めません")));
    EXPECT_EQ(messages.boxes[1].text, QStringLiteral("画像ファイルを選択して下さい。"));

    // Chosen in the chooser, the same file stays the slot's choice, and the
    // status box says it cannot be read.
    messages.boxes.clear();
    choose(1, QStringLiteral("c.gif"));
    form->CmdStatus[1]->click();
    held.release(path("c.gif"));
    waitForReadings();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(fixture.file(QStringLiteral("c.gif")) + QLatin1Char('\r')));
}

TEST(ReadingInBackgroundClosed, ClosingWhileReadingEndsTheGameAtOnceAndTheReadingTouchesNothing)
{
    // Closed and still there (the round deletes it later), or already gone.
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "closed");
        FixtureFolder fixture;
        CurrentFolder cwd(fixture.root);
        GameStore store;
        MessageRecorder messages;
        EndRecorder ends;
        int battles = 0;
        HeldReader held;
        QPointer<Form1> form = new Form1(
            store, CreationHooks{[&](const ChosenReadings&) { ++battles; }, ends.hooks(), messages.handler(), held.reader()});
        form->setAttribute(Qt::WA_DeleteOnClose, deleted);
        form->show();
        whenChooserOpens([&](Form2& chooser) {
            clickFile(chooser, QStringLiteral("black.bmp"));
            QTest::mouseClick(chooser.Command1, Qt::LeftButton);
        });
        form->CmdSelPic[0]->click();
        form->choosePicture(1, fixture.bytes(QStringLiteral("c.gif")));  // would be refused with a box
        form->CmdStatus[0]->click();                                       // waits for black.bmp
        const GameStore before = store;

        form->close();
        EXPECT_EQ(ends.ends, 1);  // nothing waited for the readings
        if (deleted)
            delete form.data();  // as the closed window deletes itself
        held.releaseAll();
        waitForReadings();
        EXPECT_TRUE(messages.boxes.empty());
        EXPECT_EQ(battles, 0);
        EXPECT_EQ(store.picturePath, before.picturePath);
        EXPECT_EQ(store.selectedFile, before.selectedFile);
        EXPECT_EQ(store.status, before.status);
        EXPECT_EQ(ends.ends, 1);
        ASSERT_EQ(form.isNull(), deleted);
        if (form) {
            EXPECT_TRUE(form->ImagePic[0]->isReading());
            EXPECT_TRUE(form->PicName[1]->text().isEmpty());
        }
        delete form.data();
    }
}

}  // namespace
}  // namespace pw::test
