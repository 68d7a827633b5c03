// The picture chooser, driven through its real controls.

#include "CreationTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace pw::test {
namespace {

// Fixture shared by every chooser test. Each test gets a fresh FixtureFolder, an empty GameStore
// and a MessageRecorder. The store persists across every open() call in one test, so a later
// chooser sees what an earlier one saved.
class ChooserTest : public ::testing::Test {
protected:
    // cwd_ is declared after fixture, and members are built in declaration order, so fixture.root
    // already exists when cwd_ is constructed from it.
    ChooserTest() : cwd_(fixture.root) {}

    // Builds a parentless chooser bound to this test's store. It also gets the recorder's message
    // handler and a callable that rebuilds fixtureDrives(fixture) on each call. The chooser is
    // shown before it is returned, so visibility, focus and grab checks work. The lambda captures
    // this, so the chooser must not outlive the test body, which the local unique_ptr ensures.
    std::unique_ptr<Form2> open()
    {
        auto chooser = std::make_unique<Form2>(nullptr, store, [this] { return fixtureDrives(fixture); },
                                               messages.handler());
        chooser->show();
        return chooser;
    }

    FixtureFolder fixture;
    GameStore store;
    MessageRecorder messages;

private:
    CurrentFolder cwd_;
};

// Checks the fixed window size, the absence of minimize and maximize buttons, each control's exact
// rectangle, the captions, and the order in which Tab visits the six controls.
TEST_F(ChooserTest, LayoutCaptionsAndTabOrder)
{
    auto chooser = open();
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("ファイル選択"));
    EXPECT_EQ(chooser->size(), QSize(337, 343));
    EXPECT_FALSE(chooser->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    struct Place { QWidget* widget; QRect rect; };
    // On a mismatch, the streamed class name shows which control's rectangle differs.
    for (const Place& p : {Place{chooser->Drive1, {8, 8, 321, 20}}, Place{chooser->Dir1, {8, 32, 321, 90}},
                           Place{chooser->File1, {8, 128, 321, 114}}, Place{chooser->Text1, {8, 272, 321, 18}},
                           Place{chooser->Command1, {24, 296, 121, 39}},
                           Place{chooser->Command2, {168, 296, 121, 41}}})
        EXPECT_EQ(p.widget->geometry(), p.rect) << p.widget->metaObject()->className();
    EXPECT_EQ(chooser->Label1->pos(), QPoint(16, 256));
    EXPECT_EQ(chooser->Label1->text(), QStringLiteral("ファイル名："));
    EXPECT_EQ(chooser->Command1->text(), QStringLiteral("決定する(&O)"));
    EXPECT_EQ(chooser->Command2->text(), QStringLiteral("キャンセル(&C)"));

    // The window must be active before focusWidget reports anything; the chooser is expected to
    // give Drive1 the first focus.
    QApplication::setActiveWindow(chooser.get());
    EXPECT_EQ(QApplication::focusWidget(), chooser->Drive1);
    // Tab walks the controls in this order (inner parts of a list are skipped).
    const std::vector<QWidget*> order = {chooser->Drive1, chooser->Dir1, chooser->File1,
                                         chooser->Text1, chooser->Command1, chooser->Command2};
    // Follows nextInFocusChain from Drive1 and keeps only the six listed widgets, so viewports and
    // scroll bars are skipped. The loop stops after one full lap or six hits, so a broken chain
    // cannot spin forever. If File1 came before Dir1, walked would read Drive1, File1, Dir1, … and
    // the comparison would fail.
    std::vector<QWidget*> walked;
    QWidget* w = chooser->Drive1;
    do {
        if (std::find(order.begin(), order.end(), w) != order.end())
            walked.push_back(w);
        w = w->nextInFocusChain();
    } while (w != chooser->Drive1 && walked.size() < order.size());
    EXPECT_EQ(walked, order);
}

// With an empty store, the chooser opens on the root drive and the fixture root. Text1 holds the
// folder path, and OK is off because a folder is not a picture.
TEST_F(ChooserTest, OpensOnTheProcessFolderWithOnlyPicturesListed)
{
    auto chooser = open();
    EXPECT_EQ(chooser->Drive1->currentText(), QStringLiteral("/ (root)"));
    EXPECT_EQ(chooser->Dir1->path(), fixture.root);
    EXPECT_EQ(chooser->Text1->text(), fixture.root);
    EXPECT_FALSE(chooser->Command1->isEnabled());
    // Letter case ignored; every picture kind; no text, hidden file, pipe,
    // folder or link to a device.
    EXPECT_EQ(chooser->File1->fileNames(),
              (QStringList{QStringLiteral("B.JPG"), QStringLiteral("black.bmp"), QStringLiteral("c.gif"),
                           QStringLiteral("d.ico"), QStringLiteral("e.jpeg")}));
    // The first five endings must come in this fixed order. The loop splits the pattern on ';' and
    // needs each further ending as a whole entry, so "*.tif" is not satisfied merely by "*.tiff"
    // being present.
    EXPECT_TRUE(chooser->File1->pattern().startsWith(QStringLiteral("*.bmp;*.gif;*.jpg;*.ico;*.jpeg;")));
    for (const char* kind : {"*.png", "*.webp", "*.tif", "*.tiff", "*.heic", "*.heif", "*.avif", "*.jfif", "*.jpe"})
        EXPECT_TRUE(chooser->File1->pattern().split(QLatin1Char(';')).contains(QString::fromLatin1(kind))) << kind;
    // Only real folders among the folders.
    EXPECT_NE(chooser->Dir1->itemForFolder(fixture.file(QStringLiteral("sub"))), nullptr);
    // The link named null-link must not be offered as a folder, while the real folder sub must be.
    EXPECT_EQ(chooser->Dir1->itemForFolder(fixture.file(QStringLiteral("null-link"))), nullptr);
}

// A click puts the file's full path in Text1. OK then hides the dialog with Accepted, stores the
// file, and remembers the folder and drive name for the next opening.
TEST_F(ChooserTest, ClickingAFileAndOkReturnsItsPathAndRemembersWhere)
{
    auto chooser = open();
    // A stale value here proves that OK overwrites selectedFile rather than leaving it alone.
    store.selectedFile = "left over";
    clickFile(*chooser, QStringLiteral("black.bmp"));
    EXPECT_EQ(chooser->Text1->text(), fixture.file(QStringLiteral("black.bmp")));
    ASSERT_TRUE(chooser->Command1->isEnabled());
    QTest::mouseClick(chooser->Command1, Qt::LeftButton);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(chooser->result(), QDialog::Accepted);
    EXPECT_EQ(store.selectedFile, fixture.file(QStringLiteral("black.bmp")).toStdString());
    EXPECT_EQ(store.lastFolder, fixture.root.toStdString());
    EXPECT_EQ(store.lastDrive, "/ (root)");
}

// A double-click on a file closes the chooser and stores the file exactly as OK would.
TEST_F(ChooserTest, DoubleClickOnAFileActsAsOk)
{
    auto chooser = open();
    doubleClickFile(*chooser, QStringLiteral("d.ico"));
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(store.selectedFile, fixture.file(QStringLiteral("d.ico")).toStdString());
}

// OK follows Text1's ending, with case ignored and surrounding blanks (tab, ideographic space)
// ignored. "ico" passes because it ends in a picture ending even with no dot, while "co" matches
// none. "x.jpg.txt" fails because only the last ending counts. Blank-only and empty text keep OK
// off.
TEST_F(ChooserTest, TypedPathEnablesOkOnlyForThePictureEndings)
{
    auto chooser = open();
    struct Case { const char* text; bool enabled; };
    for (const Case& c : {Case{"/pics/cat.JPG", true}, Case{"/pics/cat.jpeg", true}, Case{"cat.Bmp", true},
                          Case{"x.gif", true}, Case{"x.ico", true}, Case{"x.PNG", true}, Case{"x.webp", true},
                          Case{"scan.TIFF", true}, Case{"phone.heic", true}, Case{"x.avif", true},
                          Case{"ico", true}, Case{"co", false}, Case{"x.jpg ", true}, Case{"\tx.png　", true},
                          Case{"notes.txt", false}, Case{"x.jpg.txt", false}, Case{"  ", false}, Case{"", false}}) {
        // Clearing first makes each case start from empty text rather than appending to the
        // previous one.
        chooser->Text1->clear();
        chooser->Text1->insert(QString::fromUtf8(c.text));  // as typed (tabs and wide blanks too)
        EXPECT_EQ(chooser->Command1->isEnabled(), c.enabled) << c.text;
    }
    // The last case was "", so OK is disabled and the click must leave the chooser open.
    QTest::mouseClick(chooser->Command1, Qt::LeftButton);  // "" leaves it disabled
    EXPECT_TRUE(chooser->isVisible());
}

// A relative name is resolved inside the shown folder after surrounding blanks are trimmed and
// ".." segments are collapsed. From sub, "../black.bmp\t" becomes root/black.bmp and
// "deeper/../inner.bmp" becomes sub/inner.bmp. An absolute path is kept as typed, minus its
// blanks.
TEST_F(ChooserTest, ATypedNameIsTakenInsideTheShownFolderWithoutItsBlanks)
{
    struct Case { const char* typed; QString chosen; };
    const QString sub = fixture.file(QStringLiteral("sub"));
    for (const Case& c : {Case{"  inner.bmp　", sub + QStringLiteral("/inner.bmp")},
                          Case{"deeper/../inner.bmp", sub + QStringLiteral("/inner.bmp")},
                          Case{"../black.bmp\t", fixture.file(QStringLiteral("black.bmp"))},
                          Case{" /pics/x.png ", QStringLiteral("/pics/x.png")}}) {
        // Each case needs a fresh chooser because OK closes the previous one.
        auto chooser = open();
        openFolder(*chooser, sub);
        chooser->Text1->setText(QString::fromUtf8(c.typed));
        ASSERT_TRUE(chooser->Command1->isEnabled()) << c.typed;
        QTest::mouseClick(chooser->Command1, Qt::LeftButton);
        EXPECT_EQ(store.selectedFile, c.chosen.toStdString()) << c.typed;
    }
}

TEST_F(ChooserTest, TypingFindsAFolderAndEnterOpensIt)
{
    auto chooser = open();
    QApplication::setActiveWindow(chooser.get());
    chooser->Dir1->setFocus();
    // Typing "su" into the folder list moves its current entry to sub by keyboard search; this
    // only moves the current entry and does not open the folder.
    QTest::keyClicks(chooser->Dir1, QStringLiteral("su"));
    ASSERT_EQ(FolderList::folderOf(chooser->Dir1->currentItem()), fixture.file(QStringLiteral("sub")));
    // Return opens the current folder entry and refreshes the file list to sub's single picture.
    QTest::keyClick(chooser->Dir1, Qt::Key_Return);
    EXPECT_EQ(chooser->Dir1->path(), fixture.file(QStringLiteral("sub")));
    EXPECT_EQ(chooser->File1->fileNames(), QStringList{QStringLiteral("inner.bmp")});
    EXPECT_TRUE(chooser->isVisible());  // Enter opened the folder, nothing else

    // In the file list Space picks the entry with the focus frame, as a click.
    chooser->File1->setFocus();
    // Sets up a current entry with no selection and puts a folder path in Text1 so OK starts off.
    // Space must then take that entry, fill Text1 and enable OK, just as a click would.
    chooser->File1->setCurrentIndex(chooser->File1->model()->index(0, 0));
    chooser->File1->clearSelection();
    chooser->Text1->setText(fixture.file(QStringLiteral("sub")));
    ASSERT_FALSE(chooser->Command1->isEnabled());
    QTest::keyClick(chooser->File1, Qt::Key_Space);
    EXPECT_EQ(chooser->Text1->text(), fixture.file(QStringLiteral("sub/inner.bmp")));
    EXPECT_TRUE(chooser->Command1->isEnabled());

    // The chain above is drawn indented, not padded with blanks.
    QListWidgetItem* entry = chooser->Dir1->itemForFolder(fixture.file(QStringLiteral("sub/deeper")));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("deeper"));
    // Nesting is carried by depthOf rather than by leading spaces in the text, so a deeper entry
    // has a greater depth than the first entry of the chain.
    EXPECT_GT(FolderList::depthOf(entry), FolderList::depthOf(chooser->Dir1->item(0)));
}

// Tab from Dir1 leaves File1 with a current entry but no selection. The first Down must take that
// current entry (B.JPG) instead of jumping to the second one. Later steps then move normally: Down
// to black.bmp, Up back to B.JPG. Each step updates Text1 and enables OK.
TEST_F(ChooserTest, TheFirstArrowKeyInTheFileListSelectsTheFileWithTheFocusFrame)
{
    auto chooser = open();
    QApplication::setActiveWindow(chooser.get());
    chooser->Dir1->setFocus();
    QTest::keyClick(chooser->Dir1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), chooser->File1);
    // Tab put the focus frame on the first file; the first ↓ takes it.
    struct Step { Qt::Key key; const char* file; };
    for (const Step& step : {Step{Qt::Key_Down, "B.JPG"}, Step{Qt::Key_Down, "black.bmp"}, Step{Qt::Key_Up, "B.JPG"}}) {
        QTest::keyClick(chooser->File1, step.key);
        EXPECT_EQ(chooser->Text1->text(), fixture.file(QString::fromLatin1(step.file))) << step.key;
        EXPECT_TRUE(chooser->Command1->isEnabled());
    }
}

// Grabs the file list's viewport twice, once while File1 has focus and once after focus moves to
// Text1. In both grabs the first entry is current and unselected, so any difference comes from the
// focus frame alone.
TEST_F(ChooserTest, TheFocusFrameOnTheFileListIsClearlyVisible)
{
    auto chooser = open();
    QApplication::setActiveWindow(chooser.get());
    chooser->File1->setFocus(Qt::TabFocusReason);
    const QModelIndex first = chooser->File1->model()->index(0, 0);
    ASSERT_EQ(chooser->File1->currentIndex(), first);
    ASSERT_FALSE(chooser->File1->selectionModel()->hasSelection());
    const QImage focused = chooser->File1->viewport()->grab().toImage();
    chooser->Text1->setFocus(Qt::TabFocusReason);
    const QImage unfocused = chooser->File1->viewport()->grab().toImage();
    ASSERT_EQ(chooser->File1->currentIndex(), first);

    // Around the entry, the frame stands out from the list without it: a
    // strong change of colour along (nearly) all of its edge.
    const QRect entry = chooser->File1->visualRect(first);
    // Grabs are in device pixels, so logical points are scaled. At a ratio of 2, the point (10,5)
    // reads image pixel (20,10).
    const qreal scale = focused.devicePixelRatio();
    int edge = 0, strong = 0;
    // Only border pixels of the entry's rectangle count. For a 100×20 rectangle, the edge is 2·100
    // + 2·18 = 236 pixels.
    for (int x = entry.left(); x <= entry.right(); ++x) {
        for (int y = entry.top(); y <= entry.bottom(); ++y) {
            if (x != entry.left() && x != entry.right() && y != entry.top() && y != entry.bottom())
                continue;
            ++edge;
            const QColor a = focused.pixelColor(QPoint(x, y) * scale);
            const QColor b = unfocused.pixelColor(QPoint(x, y) * scale);
            // The change is the largest single-channel difference, and 128 or more (half the 0–255
            // range) counts as strong.
            const int change = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                         std::abs(a.blue() - b.blue())});
            strong += change >= 128;
        }
    }
    // Integer arithmetic gives the 90% threshold: with 236 edge pixels, 236·9/10 = 212.
    EXPECT_GE(strong, edge * 9 / 10) << strong << " of " << edge << " edge pixels";
}

// The links use relative targets resolved from each link's own folder. loop points to ".", sub/up
// to "..", sub/deeper/top to "../..", and ahead to sub/deeper. Entering a link that leads back
// into the shown chain must open that folder under its real path. A link to a folder off the chain
// keeps its link path.
TEST_F(ChooserTest, ALinkLeadingBackIntoTheChainOpensThatFolderByItsRealPath)
{
    const QString sub = fixture.file(QStringLiteral("sub"));
    ASSERT_TRUE(QFile::link(QStringLiteral("."), fixture.file(QStringLiteral("loop"))));
    ASSERT_TRUE(QFile::link(QStringLiteral(".."), fixture.file(QStringLiteral("sub/up"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("../.."), fixture.file(QStringLiteral("sub/deeper/top"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("sub/deeper"), fixture.file(QStringLiteral("ahead"))));
    struct Case { QString from; QString entry; QString opens; };
    for (const Case& c : {Case{fixture.root, QStringLiteral("loop"), fixture.root},
                          Case{sub, QStringLiteral("up"), fixture.root},
                          Case{sub + QStringLiteral("/deeper"), QStringLiteral("top"), fixture.root},
                          // a link to a folder off the chain keeps its own name
                          Case{fixture.root, QStringLiteral("ahead"), fixture.file(QStringLiteral("ahead"))}}) {
        SCOPED_TRACE(c.entry.toStdString());
        auto chooser = open();
        chooser->Dir1->setPath(c.from.toStdString());
        // Opens the link at most twice and stops as soon as the shown path equals the expected
        // one.
        for (int twice = 0; twice < 2 && chooser->Dir1->path() != c.opens; ++twice)
            openFolder(*chooser, c.from + QLatin1Char('/') + c.entry);
        EXPECT_EQ(chooser->Dir1->path(), c.opens);
        EXPECT_EQ(chooser->Text1->text(), c.opens);
    }
    // However often it is entered, the loop adds nothing to the chain.
    auto chooser = open();
    // Records the entry count before the three entries into loop; the count must stay the same
    // afterwards, so nothing is appended to the chain.
    const int entries = chooser->Dir1->count();
    for (int i = 0; i < 3; ++i)
        openFolder(*chooser, fixture.file(QStringLiteral("loop")));
    EXPECT_EQ(chooser->Dir1->path(), fixture.root);
    EXPECT_EQ(chooser->Dir1->count(), entries);
}

// The folder name holds a byte that is not valid UTF-8. The display replaces it with U+FFFD, yet
// pathBytes, the stored file and the stored folder must keep the raw bytes. The store is then
// reused by a second chooser to check reopening.
TEST_F(ChooserTest, NamesThatAreNotUtf8AreListedAndChosenByTheirBytes)
{
    // A folder and a file named in Latin-1, as copied from an old disc.
    const std::string folder = fixture.root.toStdString() + "/alt\xe9";
    // The folder is created through the byte path with POSIX mkdir, since a QString could not name
    // it exactly.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(writePictureAt(folder + "/" + kLatin1Name, Qt::red));
    ASSERT_TRUE(writePictureAt(folder + "/a.bmp", Qt::red));
    const QString shownFolder = fixture.file(QStringLiteral("alt\uFFFD"));
    auto chooser = open();
    // The shown form with the replacement character is what the double-click passes, so Dir1 must
    // map it back to the raw bytes.
    openFolder(*chooser, shownFolder);
    EXPECT_EQ(chooser->Dir1->pathBytes(), folder);
    EXPECT_EQ(chooser->File1->fileNames(), (QStringList{QStringLiteral("a.bmp"), kLatin1Shown}));
    clickFile(*chooser, kLatin1Shown);
    EXPECT_EQ(chooser->Text1->text(), shownFolder + QLatin1Char('/') + kLatin1Shown);
    ASSERT_TRUE(chooser->Command1->isEnabled());
    QTest::mouseClick(chooser->Command1, Qt::LeftButton);
    EXPECT_EQ(store.selectedFile, folder + "/" + kLatin1Name);
    EXPECT_EQ(store.lastFolder, folder);

    // It reopens there; a name typed by hand is text, taken as UTF-8.
    chooser = open();
    EXPECT_EQ(chooser->Dir1->pathBytes(), folder);
    chooser->Text1->setText(QStringLiteral("a.bmp"));
    QTest::mouseClick(chooser->Command1, Qt::LeftButton);
    EXPECT_EQ(store.selectedFile, folder + "/a.bmp");
}

// A folder that vanishes after listing gives exactly one Exclamation box titled with the error
// caption. The box text is the path, "\r", then the message. The shown path stays at root and the
// stale entry is dropped. A folder with all permissions cleared must also fail, adding a second
// box and leaving the path on sub.
TEST_F(ChooserTest, AFolderThatCannotBeOpenedIsSaidAndTheListStays)
{
    auto chooser = open();
    const QString gone = fixture.file(QStringLiteral("x.jpg"));
    ASSERT_NE(chooser->Dir1->itemForFolder(gone), nullptr);
    QDir(gone).removeRecursively();  // gone between listing and the double click
    openFolder(*chooser, gone);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, gone + QStringLiteral("\rこのフォルダは開けません。"));
    EXPECT_EQ(messages.boxes[0].title, QStringLiteral("エラー"));
    EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(chooser->Dir1->path(), fixture.root);
    EXPECT_EQ(chooser->Dir1->itemForFolder(gone), nullptr);  // the list is brought up to date
    if (::geteuid() != 0) {  // permissions do not stop the superuser
        const QString locked = fixture.file(QStringLiteral("sub/deeper"));
        openFolder(*chooser, fixture.file(QStringLiteral("sub")));
        // Clearing every permission bit makes the folder impossible to open for a non-root user.
        QFile::setPermissions(locked, QFileDevice::Permissions{});
        openFolder(*chooser, locked);
        EXPECT_EQ(messages.boxes.size(), 2u);
        EXPECT_EQ(chooser->Dir1->path(), fixture.file(QStringLiteral("sub")));
        // Owner permissions are restored so the fixture can delete the folder afterwards.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// A single click on a folder only highlights it, so the earlier file choice and OK survive. A
// double-click opens the folder, lists its files, puts the folder path in Text1 and turns OK off.
// Opening a folder whose name ends in jpg still leaves OK off. At "/" a file name is joined with
// one separator.
TEST_F(ChooserTest, FolderChangesOnlyOnDoubleClickAndDisablesOk)
{
    auto chooser = open();
    clickFile(*chooser, QStringLiteral("black.bmp"));
    ASSERT_TRUE(chooser->Command1->isEnabled());

    const QString sub = fixture.file(QStringLiteral("sub"));
    QListWidgetItem* entry = chooser->Dir1->itemForFolder(sub);
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(chooser->Dir1->viewport(), Qt::LeftButton, {}, chooser->Dir1->visualItemRect(entry).center());
    EXPECT_EQ(chooser->Dir1->path(), fixture.root);  // one click only highlights
    EXPECT_TRUE(chooser->Command1->isEnabled());

    openFolder(*chooser, sub);
    EXPECT_EQ(chooser->Dir1->path(), sub);
    EXPECT_EQ(chooser->File1->fileNames(), QStringList{QStringLiteral("inner.bmp")});
    EXPECT_EQ(chooser->Text1->text(), sub);
    EXPECT_FALSE(chooser->Command1->isEnabled());

    // A folder whose name ends in jpg is still a folder: OK stays off.
    openFolder(*chooser, fixture.root);
    openFolder(*chooser, fixture.file(QStringLiteral("x.jpg")));
    EXPECT_EQ(chooser->Text1->text(), fixture.file(QStringLiteral("x.jpg")));
    EXPECT_FALSE(chooser->Command1->isEnabled());

    // The root's entries join with a single separator.
    openFolder(*chooser, QStringLiteral("/"));
    EXPECT_EQ(chooser->Dir1->path(), QStringLiteral("/"));
    // File1_Click is called directly with a name, so no a.bmp needs to exist in "/".
    chooser->File1_Click("a.bmp");
    EXPECT_EQ(chooser->Text1->text(), QStringLiteral("/a.bmp"));
}

// Index 1 is the drive rooted at sub, and index 2 is the unready /media/empty. Choosing the ready
// drive moves both lists to sub, shows the folder path and turns OK off, with no message. Choosing
// the unready drive gives one box. The combo then shows /media/empty while the folder, Text1 and
// OK keep their earlier state. Going back to index 1 is a real change again: no new box, OK off.
TEST_F(ChooserTest, DriveChangeMovesToTheDriveAndNotReadyKeepsTheFolder)
{
    auto chooser = open();
    clickFile(*chooser, QStringLiteral("black.bmp"));
    chooser->Drive1->setCurrentIndex(1);
    const QString sub = fixture.file(QStringLiteral("sub"));
    EXPECT_EQ(chooser->Dir1->path(), sub);
    EXPECT_EQ(chooser->File1->path(), sub.toStdString());
    EXPECT_EQ(chooser->Text1->text(), sub);
    EXPECT_FALSE(chooser->Command1->isEnabled());
    EXPECT_TRUE(messages.boxes.empty());

    clickFile(*chooser, QStringLiteral("inner.bmp"));
    chooser->Drive1->setCurrentIndex(2);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, QStringLiteral("そのドライブは準備ができていません。"));
    EXPECT_EQ(messages.boxes[0].title, QStringLiteral("エラー"));
    EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(chooser->Drive1->currentText(), QStringLiteral("/media/empty"));
    EXPECT_EQ(chooser->Dir1->path(), sub);
    EXPECT_EQ(chooser->Text1->text(), fixture.file(QStringLiteral("sub/inner.bmp")));
    EXPECT_TRUE(chooser->Command1->isEnabled());

    // Back on the ready drive: a real change again.
    chooser->Drive1->setCurrentIndex(1);
    EXPECT_EQ(messages.boxes.size(), 1u);
    EXPECT_FALSE(chooser->Command1->isEnabled());
}

// An OK remembers its drive and folder. Reopening shows them and clears selectedFile. A later
// Cancel, even after moving to "/", leaves the remembered drive and folder as the last OK set
// them. A third opening lands back on sub/deeper.
TEST_F(ChooserTest, ReopensWhereTheLastOkLeftItNotTheLastCancel)
{
    {
        auto chooser = open();
        chooser->Drive1->setCurrentIndex(1);
        openFolder(*chooser, fixture.file(QStringLiteral("sub/deeper")));
        chooser->Text1->setText(QStringLiteral("typed.gif"));
        QTest::mouseClick(chooser->Command1, Qt::LeftButton);
        EXPECT_EQ(store.selectedFile, fixture.file(QStringLiteral("sub/deeper/typed.gif")).toStdString());
    }
    {
        auto chooser = open();
        EXPECT_EQ(chooser->Drive1->currentText(), QStringLiteral("T (sub)"));
        EXPECT_EQ(chooser->Dir1->path(), fixture.file(QStringLiteral("sub/deeper")));
        EXPECT_EQ(chooser->Text1->text(), fixture.file(QStringLiteral("sub/deeper")));
        // Opening resets selectedFile, so a previous OK's choice does not linger.
        EXPECT_EQ(store.selectedFile, "");
        EXPECT_FALSE(chooser->Command1->isEnabled());
        openFolder(*chooser, QStringLiteral("/"));
        QTest::mouseClick(chooser->Command2, Qt::LeftButton);
        EXPECT_EQ(chooser->result(), QDialog::Rejected);
    }
    EXPECT_EQ(store.selectedFile, "");
    EXPECT_EQ(store.lastFolder, fixture.file(QStringLiteral("sub/deeper")).toStdString());
    EXPECT_EQ(store.lastDrive, "T (sub)");
    auto chooser = open();
    EXPECT_EQ(chooser->Dir1->path(), fixture.file(QStringLiteral("sub/deeper")));
}

// With an unready remembered drive and a missing remembered folder, opening shows no message. It
// lands on the nearest existing parent, sub, and the drive combo follows that folder to "T (sub)".
// A folder removed while shown behaves the same way: the next setPath falls back to its parent.
TEST_F(ChooserTest, AGoneFolderOrUnreadyDriveFallsBackSilently)
{
    store.lastDrive = "/media/empty";
    store.lastFolder = fixture.file(QStringLiteral("sub/gone/away")).toStdString();
    auto chooser = open();
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(chooser->Dir1->path(), fixture.file(QStringLiteral("sub")));
    EXPECT_EQ(chooser->Text1->text(), fixture.file(QStringLiteral("sub")));
    // The drive list shows the drive holding the folder shown.
    EXPECT_EQ(chooser->Drive1->currentText(), QStringLiteral("T (sub)"));
    EXPECT_TRUE(messages.boxes.empty());

    // A folder removed while the chooser shows it: the next move lands on
    // its nearest parent.
    const QString deeper = fixture.file(QStringLiteral("sub/deeper"));
    openFolder(*chooser, deeper);
    QDir(deeper).removeRecursively();
    chooser->Dir1->setPath(deeper.toStdString());
    EXPECT_EQ(chooser->Dir1->path(), fixture.file(QStringLiteral("sub")));
    EXPECT_EQ(chooser->Text1->text(), fixture.file(QStringLiteral("sub")));
}

// Return, Enter and Escape on the text field, on either button or on the dialog itself must never
// close it. Because of that, the store stays empty even though a file was picked.
TEST_F(ChooserTest, EnterAndEscapeNeverPressAButton)
{
    auto chooser = open();
    clickFile(*chooser, QStringLiteral("black.bmp"));
    for (QWidget* target : {static_cast<QWidget*>(chooser->Text1), static_cast<QWidget*>(chooser->Command1),
                            static_cast<QWidget*>(chooser->Command2), static_cast<QWidget*>(chooser.get())}) {
        target->setFocus();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(target, key);
            EXPECT_TRUE(chooser->isVisible()) << key;
        }
    }
    EXPECT_EQ(store.selectedFile, "");
    EXPECT_TRUE(store.lastFolder.empty());
}

// close() counts as a cancel: nothing is stored even though a file was picked first.
TEST_F(ChooserTest, ClosingByTheFrameIsACancel)
{
    auto chooser = open();
    clickFile(*chooser, QStringLiteral("black.bmp"));
    chooser->close();
    EXPECT_EQ(store.selectedFile, "");
    EXPECT_TRUE(store.lastFolder.empty());
    EXPECT_TRUE(store.lastDrive.empty());
}

// Three thousand empty files are written with names zero-padded to four digits. Odd i get ".BMP"
// and even i get ".txt", so 1500 are listed. The first is p0001.BMP because p0000 is text, and
// p2999.BMP exists because 2999 is odd.
TEST_F(ChooserTest, ManyFilesAndUnlistableFolders)
{
    const QString many = fixture.file(QStringLiteral("many"));
    QDir(fixture.root).mkpath(QStringLiteral("many"));
    for (int i = 0; i < 3000; ++i)
        writeBytes(many + QStringLiteral("/p%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(i % 2 ? "BMP" : "txt"), "");
    auto chooser = open();
    openFolder(*chooser, many);
    ASSERT_EQ(chooser->File1->fileNames().size(), 1500);
    EXPECT_EQ(chooser->File1->fileNames().front(), QStringLiteral("p0001.BMP"));
    clickFile(*chooser, QStringLiteral("p2999.BMP"));
    EXPECT_EQ(chooser->Text1->text(), many + QStringLiteral("/p2999.BMP"));

    // Listing a folder that cannot be read gives an empty list, not a hang.
    chooser->File1->setPath(fixture.bytes(QStringLiteral("not-there")));
    EXPECT_TRUE(chooser->File1->fileNames().isEmpty());
}

// driveIndexOf picks the drive whose folder holds the path, matching whole segments, so "subway"
// falls to index 0 and not the sub drive. nearestUsableFolder walks up to an existing folder: a
// missing subpath yields sub and a file yields the fixture root. isDriveReady rejects both a
// missing folder and an existing folder with nothing mounted on it.
TEST(DriveListTest, DriveOfAFolderAndNearestUsableFolder)
{
    FixtureFolder fixture;
    const auto drives = fixtureDrives(fixture);
    EXPECT_EQ(driveIndexOf(drives, fixture.file(QStringLiteral("sub/deeper"))), 1);
    EXPECT_EQ(driveIndexOf(drives, fixture.file(QStringLiteral("subway"))), 0);  // not inside "sub"
    EXPECT_EQ(driveIndexOf(drives, QStringLiteral("/")), 0);

    EXPECT_EQ(nearestUsableFolder(fixture.bytes(QStringLiteral("sub/no/such"))), fixture.bytes(QStringLiteral("sub")));
    EXPECT_EQ(nearestUsableFolder(fixture.bytes(QStringLiteral("black.bmp"))), fixture.root.toStdString());
    // The input "…/sub//deeper/../" has a doubled separator and a trailing "..", and it must
    // normalise to sub.
    EXPECT_EQ(nearestUsableFolder(fixture.bytes(QStringLiteral("sub/")) + "/deeper/../"),
              fixture.bytes(QStringLiteral("sub")));

    EXPECT_TRUE(isDriveReady(drives[1]));
    EXPECT_FALSE(isDriveReady(drives[2]));  // no such folder
    // A folder that exists but has nothing mounted on it is not ready either.
    EXPECT_FALSE(isDriveReady(DriveInfo{QStringLiteral("x"), fixture.file(QStringLiteral("sub")), true}));

    // The real system drive list must start with the root entry, and that entry must be ready.
    const auto system = systemDrives();
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(system.front().name, QStringLiteral("/ (root)"));
    EXPECT_TRUE(isDriveReady(system.front()));
}

}  // namespace
}  // namespace pw::test
