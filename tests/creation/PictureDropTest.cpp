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
#include <QSysInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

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

// A drop whose text/uri-list is exactly these bytes, as another program
// sends it and the platform hands it on. (QMimeData::setData would turn the
// list into QUrls at once, reading its bytes as UTF-8.)
class SentUriList : public QMimeData {
public:
    explicit SentUriList(QByteArray list) : list_(std::move(list)) {}
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        return format == QLatin1String("text/uri-list") ? QVariant(list_) : QVariant();
    }

private:
    QByteArray list_;
};

std::unique_ptr<QMimeData> uriList(const QByteArray& list)
{
    return std::make_unique<SentUriList>(list);
}

TEST(PictureDropReading, OneLocalFileIsTakenByTheBytesOfItsName)
{
    struct Case { QByteArray list; std::string path; };
    const QByteArray self = QSysInfo::machineHostName().toUtf8();
    for (const Case& c : {Case{"file:///pics/a%20b.png\r\n", "/pics/a b.png"},
                          Case{"file://localhost/pics/a.png\r\n", "/pics/a.png"},
                          Case{"FILE://LocalHost/pics/a.png", "/pics/a.png"},
                          Case{"file://" + self + "/pics/a.png\r\n", "/pics/a.png"},
                          // comment lines are no files, blank lines neither
                          Case{"# from a file manager\r\nfile:///pics/a.png\r\n\r\n", "/pics/a.png"},
                          // a name that is not UTF-8, escaped or as raw bytes
                          Case{"file:///pics/f%FCr%FF.bmp\r\n", "/pics/f\xfcr\xff.bmp"},
                          Case{"file:///pics/f\xfcr\xff.bmp\r\n", "/pics/f\xfcr\xff.bmp"},
                          Case{QByteArray("file:///pics/a.png\r\n\0", 21), "/pics/a.png"}}) {
        SCOPED_TRACE(c.list.toStdString());
        const PictureDrop drop = readPictureDrop(*uriList(c.list));
        EXPECT_EQ(drop.path, c.path);
        EXPECT_TRUE(drop.refusal.isEmpty()) << drop.refusal.toStdString();
    }
    // As Qt's own drag sources write the list.
    EXPECT_EQ(readPictureDrop(*filesData({QStringLiteral("/pics/みけ.png")})).path, "/pics/みけ.png");
}

TEST(PictureDropReading, AnythingElseSaysWhy)
{
    QMimeData text;
    text.setText(QStringLiteral("/pics/a.png"));  // a name as text is not a file
    struct Case { const QMimeData* data; const char* says; };
    const auto two = filesData({QStringLiteral("/pics/a.png"), QStringLiteral("/pics/b.png")});
    const auto web = uriList("https://example.org/cat.png\r\n");
    const auto onlyComments = uriList("# nothing but a comment\r\n");
    const auto otherHost = uriList("file://otherhost/pics/a.png\r\n");
    const auto nul = uriList("file:///pics/a%00.png\r\n");
    for (const Case& c :
         {Case{&text, "ドロップされたものはファイルではありません。"}, Case{onlyComments.get(), "ファイルではありません"},
          Case{two.get(), "2 個のファイルがドロップされました。"},
          Case{web.get(), "https://example.org/cat.png\rこのファイルは画像として読み込めません。\r"
                          "このコンピューターの中のファイルではありません。"},
          Case{otherHost.get(), "file://otherhost/pics/a.png\rこのファイルは画像として読み込めません。\r"
                                "このファイルはこのコンピューターではなく、otherhost にあります。"},
          Case{nul.get(), "file:///pics/a%00.png\rこのファイルは画像として読み込めません。\r"
                          "ファイル名に使えない文字（%00）が含まれています。"}}) {
        const PictureDrop drop = readPictureDrop(*c.data);
        EXPECT_TRUE(drop.path.empty()) << c.says;
        EXPECT_TRUE(drop.refusal.contains(QString::fromUtf8(c.says))) << drop.refusal.toStdString();
    }
}

class DropOnCreationWindow : public ::testing::Test {
protected:
    DropOnCreationWindow() : cwd_(fixture.root)
    {
        form = new Form1(store, CreationHooks{{}, {}, messages.handler(), {}});
        form->show();
    }
    ~DropOnCreationWindow() override
    {
        waitForReadings();
        delete form.data();
    }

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
        waitForReadings();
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

TEST_F(DropOnCreationWindow, ANameThatIsNotUtf8IsReadByItsBytes)
{
    const std::string path = fixture.root.toStdString() + "/" + kLatin1Name;
    ASSERT_TRUE(writePictureAt(path, Qt::blue));
    // Sent with "localhost", as some file managers write it.
    const QByteArray address = "file://localhost" + QByteArray::fromStdString(path).toPercentEncoding("/");
    EXPECT_EQ(drop(form->width() - 10, *uriList(address + "\r\n")), Qt::CopyAction);
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(store.picturePath[1], path);
    EXPECT_EQ(form->PicName[1]->text(), fixture.file(kLatin1Shown));
    ASSERT_TRUE(form->ImagePic[1]->hasPicture());
    EXPECT_EQ(form->ImagePic[1]->image().pixelColor(5, 5), QColor(Qt::blue));
    form->CmdStatus[1]->click();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].title, QStringLiteral("ステータス"));
    EXPECT_TRUE(messages.boxes[0].text.startsWith(fixture.file(kLatin1Shown) + QStringLiteral("から変換されたステータス")));
}

// Every message Qt prints while it lives.
class QtMessages {
public:
    QtMessages() { previous_ = qInstallMessageHandler(&QtMessages::keep); }
    ~QtMessages() { qInstallMessageHandler(previous_); }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;
    static QStringList& printed()
    {
        static QStringList messages;
        return messages;
    }

private:
    static void keep(QtMsgType, const QMessageLogContext&, const QString& message) { printed() << message; }
    QtMessageHandler previous_ = nullptr;
};

TEST_F(DropOnCreationWindow, AnythingElseChangesNothingAndSaysWhy)
{
    form->choosePicture(0, fixture.bytes(QStringLiteral("black.bmp")));
    waitForReadings();
    ASSERT_TRUE(messages.boxes.empty());
    const GameStore before = store;
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/cat.png"))});
    const auto two = filesData({fixture.file(QStringLiteral("black.bmp")), fixture.file(QStringLiteral("d.ico"))});
    const auto folder = filesData({fixture.file(QStringLiteral("sub"))});
    const auto notPicture = filesData({fixture.file(QStringLiteral("notes.txt"))});
    const QByteArray black = fixture.file(QStringLiteral("black.bmp")).toUtf8();
    const auto otherHost = uriList("file://otherhost" + black);
    // Cut at its %00, the name would be the picture's: refused, and Qt has
    // nothing to say about it on the terminal.
    const auto nul = uriList("file://" + black + "%00.png");
    QtMessages qtMessages;
    for (const QMimeData* data : {&text, &web, two.get(), folder.get(), notPicture.get(), otherHost.get(), nul.get()}) {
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
    EXPECT_EQ(drop(10, *nul), Qt::IgnoreAction);
    EXPECT_TRUE(QtMessages::printed().isEmpty()) << QtMessages::printed().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace pw::test
