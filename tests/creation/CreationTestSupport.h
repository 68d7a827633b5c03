#pragma once
// What the creation tests share: a folder of fixture files, a recorder for
// message boxes and the end of the program, and helpers that click the real
// controls.

#include "BackgroundJobs.h"
#include "Form2.h"
#include "MessageBox.h"
#include "SystemHooks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <thread>
#include <vector>

#include <cstdio>
#include <string>

#include <ftw.h>
#include <sys/stat.h>

// Test failures show a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace pw::test {

// Every message box a window given handler() shows, instead of a real one.
class MessageRecorder {
public:
    MessageRecorder() = default;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    MessageBoxHandler handler()
    {
        return [this](const MessageBoxRequest& request) { boxes.push_back(request); };
    }
    std::vector<MessageBoxRequest> boxes;
};

// Counts the ends of the program a window given hooks() asks for, instead of
// ending the test run.
class EndRecorder {
public:
    EndRecorder() = default;
    EndRecorder(const EndRecorder&) = delete;
    EndRecorder& operator=(const EndRecorder&) = delete;

    SystemHooks hooks()
    {
        return SystemHooks{[] {}, [this] { ++ends; }};
    }
    int ends = 0;
};

// Lets every picture reading started so far finish on its worker thread and
// the windows take what it read.
inline void waitForReadings()
{
    while (BackgroundJobs::running() > 0) {
        QCoreApplication::processEvents();
        std::this_thread::yield();
    }
    QCoreApplication::processEvents();
}

// Runs with the process's current folder set to another, then puts it back.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder) : saved_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(saved_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString saved_;
};

inline bool writePicture(const QString& path, QColor colour, const char* format, int size = 8)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, format);
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A picture written under a name given by its bytes, which need not be
// UTF-8 (Qt's own file functions cannot make such a name).
inline bool writePictureAt(const std::string& path, QColor colour, const char* format = "BMP")
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data.constData(), 1, std::size_t(data.size()), file) == std::size_t(data.size());
    return std::fclose(file) == 0 && written;
}

// A file name that is not valid UTF-8 (Latin-1 "für" and a stray byte), as
// its bytes and as the game shows it: one replacement mark a stray byte.
inline const std::string kLatin1Name = "f\xfcr\xff.bmp";
inline const QString kLatin1Shown = QStringLiteral("f\uFFFDr\uFFFD.bmp");

// A folder of pictures and of things that only look like pictures:
//   black.bmp  8x8 black BMP           B.JPG   white JPEG, capital letters
//   c.gif      not decodable           d.ico   grey icon
//   e.jpeg     white JPEG              notes.txt, .hidden.bmp  not listed
//   pipe.bmp   a FIFO                  x.jpg/  a folder named like a picture
//   null.bmp, null-link                links to /dev/null
//   sub/       with inner.bmp          deeper/ inside sub
struct FixtureFolder {
    QTemporaryDir dir;
    QString root;

    FixtureFolder()
    {
        root = QDir(dir.path()).canonicalPath();
        writePicture(file("black.bmp"), Qt::black, "BMP");
        writePicture(file("B.JPG"), Qt::white, "JPG");
        writeBytes(file("c.gif"), QByteArray("GIF89a but not really"));
        writePicture(file("d.ico"), Qt::gray, "ICO", 16);
        writePicture(file("e.jpeg"), Qt::white, "JPG");
        writeBytes(file("notes.txt"), "notes");
        writeBytes(file(".hidden.bmp"), "x");
        ::mkfifo(QFile::encodeName(file("pipe.bmp")).constData(), 0600);
        QDir(root).mkpath(QStringLiteral("x.jpg"));
        // Links to a device, named like a picture and like a folder.
        QFile::link(QStringLiteral("/dev/null"), file(QStringLiteral("null.bmp")));
        QFile::link(QStringLiteral("/dev/null"), file(QStringLiteral("null-link")));
        QDir(root).mkpath(QStringLiteral("sub/deeper"));
        writePicture(file("sub/inner.bmp"), Qt::red, "BMP");
    }
    // QTemporaryDir cannot remove a name that is not UTF-8: everything
    // inside goes first, by the bytes of its name.
    ~FixtureFolder()
    {
        ::nftw(QFile::encodeName(root).constData(),
               [](const char* path, const struct stat*, int, FTW* at) { return at->level > 0 ? ::remove(path) : 0; },
               16, FTW_DEPTH | FTW_PHYS);
    }
    FixtureFolder(const FixtureFolder&) = delete;
    FixtureFolder& operator=(const FixtureFolder&) = delete;

    QString file(const QString& name) const { return root + QLatin1Char('/') + name; }
    // The bytes of that path, as the game's lists hold it.
    std::string bytes(const QString& name) const { return file(name).toStdString(); }
};

// Drives for a chooser under test: the root, a drive whose top folder is the
// fixture's sub-folder, and one that is never ready.
inline std::vector<DriveInfo> fixtureDrives(const FixtureFolder& fixture)
{
    return {{QStringLiteral("/ (root)"), QStringLiteral("/"), false},
            {QStringLiteral("T (sub)"), fixture.file(QStringLiteral("sub")), false},
            {QStringLiteral("/media/empty"), fixture.file(QStringLiteral("no-disc")), true}};
}

inline void clickFile(Form2& chooser, const QString& name)
{
    const int row = chooser.File1->rowOf(name);
    ASSERT_GE(row, 0) << name.toStdString();
    const QModelIndex index = chooser.File1->model()->index(row, 0);
    chooser.File1->scrollTo(index);
    QTest::mouseClick(chooser.File1->viewport(), Qt::LeftButton, {}, chooser.File1->visualRect(index).center());
}

inline void doubleClickFile(Form2& chooser, const QString& name)
{
    const int row = chooser.File1->rowOf(name);
    ASSERT_GE(row, 0) << name.toStdString();
    const QModelIndex index = chooser.File1->model()->index(row, 0);
    const QPoint at = chooser.File1->visualRect(index).center();
    QTest::mouseClick(chooser.File1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(chooser.File1->viewport(), Qt::LeftButton, {}, at);
}

// Opens a folder entry of the folder list the way a player does: twice.
inline void openFolder(Form2& chooser, const QString& folder)
{
    QListWidgetItem* entry = chooser.Dir1->itemForFolder(folder);
    ASSERT_NE(entry, nullptr) << folder.toStdString();
    const QPoint at = chooser.Dir1->visualItemRect(entry).center();
    QTest::mouseClick(chooser.Dir1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(chooser.Dir1->viewport(), Qt::LeftButton, {}, at);
}

// Runs body on the modal chooser that the next event-loop turn finds open.
inline void whenChooserOpens(std::function<void(Form2&)> body)
{
    QTimer::singleShot(0, [body = std::move(body)] {
        auto* chooser = qobject_cast<Form2*>(QApplication::activeModalWidget());
        if (!chooser) {
            ADD_FAILURE() << "no chooser open";
            return;
        }
        body(*chooser);
        if (chooser->isVisible())
            chooser->Command2->click();  // never leave a test blocked in the dialog
    });
}

}  // namespace pw::test
