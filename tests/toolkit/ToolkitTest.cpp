// The window toolkit layer: frame and size, persistent printing, palette
// colours, fonts, self-sizing labels, picture displays and the hooks.
#include "AutoSizeLabel.h"
#include "ColourSample.h"
#include "GameLook.h"
#include "GameWindow.h"
#include "PictureDisplay.h"
#include "QtJapaneseTexts.h"
#include "ScreenPlacement.h"
#include "SystemHooks.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <memory>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace pw;

namespace {

// Counts pixels of one colour inside a rectangle of a rendered widget.
int countPixels(const QImage& image, const QRect& area, QColor colour)
{
    // Both edges of the rectangle are included, because QRect's right() and bottom() are the last
    // pixel: QRect(20, 20, 80, 30) scans x 20 to 99 and y 20 to 49. Only exact colour matches
    // count, so the blended edge pixels of anti-aliased text are left out; this is why callers ask
    // for more than 20 rather than an exact count.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++n;
    return n;
}

// grab() paints the widget off screen, so no window has to be shown. Converting to RGB32 makes
// every pixel opaque, so pixelColor can be compared with plain QColor values.
QImage render(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// The constructor takes the outer frame's size. The widget's own size is what remains after the
// border on each side and the caption, and equal minimum and maximum sizes fix it.
TEST(GameWindow, FixedDialogFrameOfTheGivenOuterSize)
{
    GameWindow w(440, 400);
    EXPECT_EQ(w.size(), QSize(440 - 2 * kFrameBorder, 400 - 2 * kFrameBorder - kCaptionHeight));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());  // cannot be resized
    EXPECT_EQ(w.outerSize(), QSize(440, 400));
    const Qt::WindowFlags f = w.windowFlags();
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Tool);  // out of the task bar
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(f & Qt::WindowTitleHint);
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    // A later resize must land on the same client size that clientSizeForOuter computes, so the
    // constructor and setOuterSize follow one rule.
    w.setOuterSize(480, 360);
    EXPECT_EQ(w.size(), clientSizeForOuter(480, 360));
}

TEST(GameWindow, IsCentredOnTheScreenWhenShown)
{
    auto* w = new GameWindow(440, 400);
    w->show();
    const QRect screen = w->screen()->availableGeometry();
    // pos() is the top-left of the outer frame, so adding half the outer size gives the frame's
    // centre. One pixel of slack allows for halving an odd width or height.
    const QPoint outerCentre = w->pos() + QPoint(440 / 2, 400 / 2);
    EXPECT_LE(std::abs(outerCentre.x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(outerCentre.y() - screen.center().y()), 1);
    w->close();
}

TEST(ScreenPlacement, CentredAndKeptOnTheScreen)
{
    const QRect screen(0, 0, 800, 600);
    struct Case { QRect area; QSize frame; QPoint at; };
    // First case: (800 - 480) / 2 = 160 and (600 - 360) / 2 = 120. Second case: centring 343 x 368
    // on the opener's centre (700, 525) gives (529, 341), which is pulled back to 800 - 343 = 457
    // and 600 - 368 = 232 so the frame ends at the screen's edge. In the too-tall case, x stays
    // centred at (800 - 700) / 2 = 50 while y is held at 0.
    for (const Case& c : {
             Case{screen, {480, 360}, {160, 120}},                   // fits: centred
             Case{{600, 450, 200, 150}, {343, 368}, {457, 232}},     // centred on an opener near the corner: pushed in
             Case{{-100, -50, 200, 150}, {343, 368}, {0, 0}},        // an opener half off screen
             Case{screen, {960, 720}, {0, 0}},                       // twice the screen: the caption stays
             Case{screen, {700, 720}, {50, 0}},                      // too tall only
             Case{{100, 100, 800, 600}, {960, 720}, {100, 100}},     // a screen that does not start at 0
         }) {
        // Only the last case brings its own screen, starting at (100, 100); every other case uses
        // the 800 x 600 screen at the origin.
        const QRect available = c.area == QRect(100, 100, 800, 600) ? c.area : screen;
        EXPECT_EQ(centredOnScreen(c.area, c.frame, available), c.at) << c.frame.width() << "x" << c.frame.height();
    }
}

TEST(GameWindow, ABiggerWindowThanTheScreenKeepsItsCaptionOnIt)
{
    auto* w = new GameWindow(4000, 3000);
    w->show();
    // When the frame is larger than the available area, the window is expected at the area's
    // top-left, which keeps its caption on the screen.
    EXPECT_EQ(w->pos(), w->screen()->availableGeometry().topLeft());
    w->close();
}

TEST(QtJapaneseTexts, QtsOwnMenusAreInJapanese)
{
    QTranslator* japanese = loadQtJapaneseTexts(*QCoreApplication::instance());
    ASSERT_NE(japanese, nullptr) << "Qt's Japanese translations are not installed (qt6-translations-l10n)";
    QPlainTextEdit box;
    // createStandardContextMenu returns a new menu owned by the caller, so the unique_ptr deletes
    // it.
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    ASSERT_FALSE(texts.isEmpty());
    // Qt's English labels carry their access-key ampersands, so the check looks for them exactly
    // as Qt writes them.
    for (const QString& english : {QStringLiteral("&Undo"), QStringLiteral("&Copy"), QStringLiteral("Select All")})
        EXPECT_FALSE(texts.join(QLatin1Char('|')).contains(english)) << texts.join(QLatin1Char('|')).toStdString();
    // Removing and deleting the translator brings Qt's English texts back for later tests, such as
    // the one that expects "&Undo".
    QCoreApplication::removeTranslator(japanese);
    delete japanese;
}

TEST(QtJapaneseTexts, QtsOwnTextsFollowTheGameLanguage)
{
    // Even on a machine set to Japanese, a game played in English keeps Qt's
    // own English texts; one played in Japanese gets the translations.
    const QLocale saved;
    // The default locale plays the part of the machine's locale, so the English game language has
    // to win over it.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // A new text box and menu on each call picks up whichever translators are installed at that
    // moment.
    const auto menuTexts = [] {
        QPlainTextEdit box;
        std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        return texts.join(QLatin1Char('|'));
    };
    // For English nothing is installed, so the result is null and there is nothing to remove.
    EXPECT_EQ(loadQtTexts(*QCoreApplication::instance(), Language::English), nullptr);
    EXPECT_TRUE(menuTexts().contains(QStringLiteral("&Undo"))) << menuTexts().toStdString();
    QTranslator* japanese = loadQtTexts(*QCoreApplication::instance(), Language::Japanese);
    ASSERT_NE(japanese, nullptr);
    EXPECT_FALSE(menuTexts().contains(QStringLiteral("&Undo"))) << menuTexts().toStdString();
    QCoreApplication::removeTranslator(japanese);
    delete japanese;
    // Restoring the saved default locale keeps this test's Japanese locale out of later tests.
    QLocale::setDefault(saved);
}

TEST(GameWindow, PrintedTextStaysAcrossRepaintsAndUnderTheControls)
{
    GameWindow w(440, 400);
    // The last argument is a palette number: 12 is red and 9 is blue, as the palette test checks.
    w.PrintAt(20, 20, QStringLiteral("体　力"), 18, 12);
    w.PrintAt(20, 100, QStringLiteral("VS"), 24, 9);
    const QColor red = paletteColour(12), blue = paletteColour(9);
    // Rendering twice shows that the text is stored and drawn again on each paint, not painted
    // once.
    for (int repaint = 0; repaint < 2; ++repaint) {
        const QImage shot = render(w);
        EXPECT_GT(countPixels(shot, QRect(20, 20, 80, 30), red), 20) << "repaint " << repaint;
        EXPECT_GT(countPixels(shot, QRect(20, 100, 60, 40), blue), 20) << "repaint " << repaint;
        EXPECT_EQ(countPixels(shot, QRect(0, 0, 19, 19), red), 0);  // top-left corner at (20, 20)
    }
    // A control placed over printed text hides it; the text is on the background.
    QPushButton cover(&w);
    // The button covers x 10 to 159 and y 10 to 59, which contains the whole area scanned for the
    // red text.
    cover.setGeometry(10, 10, 150, 50);
    EXPECT_EQ(countPixels(render(w), QRect(20, 20, 80, 30), red), 0);
    // Hidden text is still stored: both printed texts remain until clearPrinted.
    ASSERT_EQ(w.printedTexts().size(), 2u);
    w.clearPrinted();
    // After clearPrinted, the blue text, which no control covered, is gone as well.
    EXPECT_EQ(countPixels(render(w), QRect(20, 100, 60, 40), blue), 0);
}

TEST(GameWindow, ShowModalReturnsOnceTheWindowHasClosed)
{
    auto* w = new GameWindow(200, 150);
    // The QPointer turns null when the window is deleted, so the test can see the deletion without
    // touching a dangling pointer.
    QPointer<GameWindow> guard(w);
    bool closedSeen = false;
    QObject::connect(w, &GameWindow::closed, [&] { closedSeen = true; });
    // A zero-delay timer fires only once showModal's event loop is running, so the checks see the
    // window while it is shown and modal.
    QTimer::singleShot(0, w, [w] {
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
        w->close();
    });
    w->showModal();
    EXPECT_TRUE(closedSeen);
    // Pending deferred deletions are flushed here, before the check that the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());  // deleted after it closed
}

TEST(GameLook, PaletteColourNumbers)
{
    // 16 and -1 lie outside the numbers 0 to 15, and both come back black.
    const std::pair<int, QColor> cases[] = {
        {0, QColor(0, 0, 0)}, {9, QColor(0, 0, 255)}, {12, QColor(255, 0, 0)},
        {14, QColor(255, 255, 0)}, {15, QColor(255, 255, 255)}, {16, QColor(0, 0, 0)}, {-1, QColor(0, 0, 0)},
    };
    for (const auto& [number, colour] : cases)
        EXPECT_EQ(paletteColour(number), colour) << number;
}

TEST(GameLook, WindowColourAndJapaneseFonts)
{
    // The application palette's window colour is the same grey as kWindowBackground.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(240, 240, 240));
    EXPECT_EQ(makeRgb(240, 240, 240), kWindowBackground);
    // The hit mark's Windows font name reaches the Japanese proportional Gothic
    // font, not fontconfig's Latin fallback.
    EXPECT_EQ(QFontInfo(gameFont(QString::fromUtf8(kHitMarkFontFamily), 36)).family(), QStringLiteral("IPAPGothic"));
    const QString ui = QFontInfo(QApplication::font()).family();
    // Either Gothic face is accepted for the application font.
    EXPECT_TRUE(ui == QStringLiteral("IPAPGothic") || ui == QStringLiteral("IPAGothic")) << ui.toStdString();
    EXPECT_TRUE(QFontMetrics(QApplication::font()).inFont(QChar(0x4F53)));  // 体
}

TEST(AutoSizeLabel, TakesTheSizeOfItsTextUnlessFixed)
{
    QWidget parent;
    AutoSizeLabel label(&parent);
    label.setLabelFont(gameFont(QString::fromUtf8(kHitMarkFontFamily), 36));
    label.setCaption(QStringLiteral("☆"));
    // With auto-sizing on, each text or font change leaves the size equal to the size hint.
    EXPECT_EQ(label.size(), label.sizeHint());
    const QSize small = label.size();
    label.setPointSize(72);
    EXPECT_EQ(label.size(), label.sizeHint());
    // Doubling the point size from 36 to 72 must raise the height by more than half, which allows
    // for line spacing that does not grow exactly twofold.
    EXPECT_GT(label.height(), small.height() * 3 / 2);
    EXPECT_GT(label.width(), small.width());
    EXPECT_FALSE(label.autoFillBackground());  // transparent

    // With auto-sizing off, the longer caption keeps the given 60 x 40 geometry.
    label.setAutoSize(false);
    label.setGeometry(160, 10, 60, 40);
    label.setCaption(QStringLiteral("12345"));
    EXPECT_EQ(label.geometry(), QRect(160, 10, 60, 40));
    label.setColour(paletteColour(12));
    EXPECT_EQ(label.colour(), QColor(255, 0, 0));
}

class PictureDisplayTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, which is removed together with the fixture.
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // The bytes of the path, as the display takes it.
    std::string bytes(const char* name) const { return path(name).toStdString(); }
};

TEST_F(PictureDisplayTest, StretchesThePictureToItsInnerSize)
{
    QImage picture(300, 50, QImage::Format_RGB32);
    picture.fill(QColor(0, 200, 0));
    // In the 120 x 120 display the inner area is 118 x 118, so this 300 x 50 picture has its width
    // cut to 118 while its height stays at its own 50.
    ASSERT_TRUE(picture.save(path("wide.bmp")));
    // A big JPEG is decoded straight at the display's size.
    QImage big(3000, 2000, QImage::Format_RGB32);
    big.fill(QColor(200, 0, 0));
    // At 3000 x 2000 the picture is larger than 118 on both sides, so both are capped and it comes
    // out 118 x 118, without keeping its 3:2 shape.
    ASSERT_TRUE(big.save(path("big.jpg"), "JPEG", 50));

    QWidget parent;
    PictureDisplay display(&parent);
    display.setGeometry(30, 10, 120, 120);
    // Read at no more than the inner size (inside a one-pixel border), nor
    // more than the picture's own.
    for (auto [name, size] : {std::pair{"wide.bmp", QSize(118, 50)}, std::pair{"big.jpg", QSize(118, 118)}}) {
        ASSERT_TRUE(display.loadPicture(bytes(name))) << name;
        EXPECT_TRUE(display.hasPicture());
        EXPECT_EQ(display.image().size(), size) << name;
    }
    const QImage shot = render(display);
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(0, 0, 0));  // the border
    // The last picture loaded is the red JPEG, so red is expected both at the centre and at the
    // inner bottom-left corner (1, 118).
    EXPECT_GT(shot.pixelColor(60, 60).red(), 150);      // the picture fills the inside
    EXPECT_GT(shot.pixelColor(1, 118).red(), 150);
}

TEST_F(PictureDisplayTest, DecodesOnceItHasASize)
{
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path("small.png")));
    QWidget parent;
    PictureDisplay display(&parent);
    // At 0 x 0 the load still succeeds. After the resize, 60 x 40 less the one-pixel border on
    // each side gives 58 x 38, which is below the picture's 100 x 100.
    display.resize(0, 0);
    EXPECT_TRUE(display.loadPicture(bytes("small.png")));
    display.resize(60, 40);
    EXPECT_EQ(display.image().size(), QSize(58, 38));
}

TEST_F(PictureDisplayTest, EnlargesSmallPicturesWithoutSmoothing)
{
    // A 2 x 2 checkerboard with a transparent corner, as an icon: every
    // shown pixel is one of its colours (or the window colour behind the
    // transparent one), never a blend.
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(1, 0, qRgb(255, 255, 255));
    picture.setPixel(0, 1, qRgb(255, 255, 255));
    // This is the bottom-right pixel, with alpha zero; the other three alternate black and white.
    picture.setPixel(1, 1, qRgba(0, 0, 0, 0));
    ASSERT_TRUE(picture.save(path("tiny.ico"), "ICO"));
    QWidget parent;
    PictureDisplay display(&parent);
    display.setGeometry(0, 0, 120, 120);
    ASSERT_TRUE(display.loadPicture(bytes("tiny.ico")));
    const QImage shot = render(display);
    // Only the inner area is checked, which skips the one-pixel border at 0 and 119.
    for (int y = 1; y < 119; ++y)
        for (int x = 1; x < 119; ++x) {
            const QColor c = shot.pixelColor(x, y);
            ASSERT_TRUE(c == QColor(0, 0, 0) || c == QColor(255, 255, 255) || c == QColor(240, 240, 240))
                << x << "," << y << " " << c.name().toStdString();
        }
    // Each source pixel covers about 59 x 59 shown pixels, so (30, 30), (90, 30) and (90, 90) fall
    // in the top-left, top-right and bottom-right quarters.
    EXPECT_EQ(shot.pixelColor(30, 30), QColor(0, 0, 0));
    EXPECT_EQ(shot.pixelColor(90, 30), QColor(255, 255, 255));
    EXPECT_EQ(shot.pixelColor(90, 90), QColor(240, 240, 240));  // transparent: the window colour
}

TEST_F(PictureDisplayTest, BadFilesLeaveItEmpty)
{
    QFile junk(path("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no picture at all");
    junk.close();
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path("cut.png")));
    QFile cut(path("cut.png"));
    // Cutting the saved PNG down to its first 40 bytes leaves a file that begins like a picture
    // but ends early.
    ASSERT_TRUE(cut.resize(40));
    // A pipe named like a picture would block a reader that opened it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.jpg")).constData(), 0600), 0);

    QWidget parent;
    PictureDisplay display(&parent);
    display.setGeometry(0, 0, 120, 120);
    for (const char* name : {"missing.bmp", "junk.jpg", "cut.png", "pipe.jpg", ""}) {
        // A good picture is loaded before each bad name, so each failed load has to clear what was
        // shown rather than keep it.
        ASSERT_TRUE(picture.save(path("ok.png")));
        ASSERT_TRUE(display.loadPicture(bytes("ok.png")));
        const std::string p = *name ? bytes(name) : dir.path().toStdString();  // "" stands for a folder
        EXPECT_FALSE(display.loadPicture(p)) << name;
        EXPECT_FALSE(display.hasPicture()) << name;
        render(display);  // paints the empty display without trouble
    }
    EXPECT_TRUE(display.loadPicture(std::string()));  // clearing is fine
    EXPECT_FALSE(display.hasPicture());
}

TEST(SystemHooks, BeepAndEndOfProgramCanBeIntercepted)
{
    int beeps = 0, ends = 0;
    // The two functions stand in for the beep and for ending the program. Two calls to end count
    // two, so the test process keeps running.
    const SystemHooks hooks{[&] { ++beeps; }, [&] { ++ends; }};
    hooks.ringBeep();
    hooks.endTheProgram();
    hooks.endTheProgram();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(ends, 2);
}
