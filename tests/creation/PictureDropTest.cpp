// Pictures dropped on the creation window: one local picture file is chosen
// for the player on whose half it lands; anything else changes nothing and
// says why.

#include "CreationTestSupport.h"

#include "Form1.h"
#include "PictureDisplay.h"
#include "PictureDrop.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace pw::test {
namespace {

std::unique_ptr<QMimeData> filesData(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

TEST(PictureDropReading, OneLocalFileIsTakenAnythingElseSaysWhy)
{
    const auto one = filesData({QStringLiteral("/pics/a b.png")});
    EXPECT_EQ(readPictureDrop(*one).path, QStringLiteral("/pics/a b.png"));
    EXPECT_TRUE(readPictureDrop(*one).refusal.isEmpty());

    QMimeData text;
    text.setText(QStringLiteral("/pics/a.png"));  // a name as text is not a file
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/cat.png"))});
    struct Case { const QMimeData* data; const char* says; };
    const auto two = filesData({QStringLiteral("/pics/a.png"), QStringLiteral("/pics/b.png")});
    for (const Case& c : {Case{&text, "ファイルではありません"}, Case{two.get(), "2 個のファイル"},
                          Case{&web, "https://example.org/cat.png\rこのファイルは画像として読み込めません。"}}) {
        const PictureDrop drop = readPictureDrop(*c.data);
        EXPECT_TRUE(drop.path.isEmpty()) << c.says;
        EXPECT_TRUE(drop.refusal.contains(QString::fromUtf8(c.says))) << drop.refusal.toStdString();
    }
}

class DropOnCreationWindow : public ::testing::Test {
protected:
    DropOnCreationWindow() : cwd_(fixture.root)
    {
        form = new Form1(store);
        form->show();
    }
    ~DropOnCreationWindow() override { delete form.data(); }

    // Drops at (x, y) of the window and lets the window act on it; returns
    // what the drop told the program it came from.
    Qt::DropAction drop(int x, const QMimeData& data)
    {
        const QPointF at(x, 150);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form, &dropped);
        const Qt::DropAction action = dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
        QApplication::processEvents();  // the window acts once the drop is over
        return action;
    }

    FixtureFolder fixture;
    GameStore store;
    MessageRecorder messages;
    QPointer<Form1> form;

private:
    CurrentFolder cwd_;
};

TEST_F(DropOnCreationWindow, APictureIsChosenForThePlayerOnWhoseHalfItLands)
{
    const int half = form->width() / 2;
    EXPECT_EQ(drop(half + 10, *filesData({fixture.file(QStringLiteral("sub/inner.bmp"))})), Qt::CopyAction);
    EXPECT_EQ(drop(half - 10, *filesData({fixture.file(QStringLiteral("B.JPG"))})), Qt::CopyAction);
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(store.picturePath[0], fixture.file(QStringLiteral("B.JPG")).toStdString());
    EXPECT_EQ(store.picturePath[1], fixture.file(QStringLiteral("sub/inner.bmp")).toStdString());
    EXPECT_EQ(form->PicName[1]->text(), fixture.file(QStringLiteral("sub/inner.bmp")));
    ASSERT_TRUE(form->ImagePic[1]->hasPicture());
    EXPECT_EQ(form->ImagePic[1]->image().pixelColor(5, 5), QColor(Qt::red));
    // The chooser remembers the folder of the last one, as after its OK.
    EXPECT_EQ(store.lastFolder, fixture.root.toStdString());
    EXPECT_FALSE(store.lastDrive.empty());
    // The path boxes let drops through to the window.
    EXPECT_FALSE(form->PicName[0]->acceptDrops());
}

TEST_F(DropOnCreationWindow, AnythingElseChangesNothingAndSaysWhy)
{
    ASSERT_TRUE(form->choosePicture(0, fixture.file(QStringLiteral("black.bmp"))));
    const GameStore before = store;
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/cat.png"))});
    const auto two = filesData({fixture.file(QStringLiteral("black.bmp")), fixture.file(QStringLiteral("d.ico"))});
    const auto folder = filesData({fixture.file(QStringLiteral("sub"))});
    const auto notPicture = filesData({fixture.file(QStringLiteral("notes.txt"))});
    for (const QMimeData* data : {&text, &web, two.get(), folder.get(), notPicture.get()}) {
        messages.boxes.clear();
        drop(10, *data);
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(messages.boxes[0].title, QStringLiteral("エラー"));
        EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(store.picturePath, before.picturePath);
        EXPECT_EQ(store.lastFolder, before.lastFolder);
        EXPECT_EQ(form->PicName[0]->text(), fixture.file(QStringLiteral("black.bmp")));
    }
    EXPECT_EQ(drop(10, text), Qt::IgnoreAction);
}

}  // namespace
}  // namespace pw::test
