// Opens the battle window on the current display (run it under xvfb-run),
// plays a seeded match by calling the window's tick handlers and saves what
// the X server shows of the window:
//   1-start.png           opening messages, start button
//   2-special-mark.png    a special move's 72-point hit mark over player 2
//   3-normal-mark.png     a normal attack's 36-point mark (when one comes up)
//   4-drain.png           a counter running down in red
//   5-decision.png        the final messages
// Usage: battle-screenshots [output-folder] [seed] [ja|en]
// (the last argument: the language of the game's texts, Japanese by default)
#include "AutoSizeLabel.h"
#include "Form3.h"
#include "GameLanguage.h"
#include "GameLook.h"
#include "SystemHooks.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// The seeded dice, except that the very first special roll succeeds so the
// first attack shows the big mark.
class FirstAttackSpecial : public pw::RandomSource {
public:
    explicit FirstAttackSpecial(std::uint64_t seed) : seeded_(seed) {}
    int draw(int n) override
    {
        if (first_ && n == 3000) {
            first_ = false;
            return 0;
        }
        return seeded_.draw(n);
    }

private:
    bool first_ = true;
    pw::SeededRandom seeded_;
};

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(pw::Form3& window, const QDir& out, const char* name)
{
    // The window's own timers keep running while the X server catches up;
    // their ticks must not move the match on behind our back.
    const QSignalBlocker b1(window.timer1()), b2(window.timer2()), b3(window.timer3());
    window.repaint();
    settle(150);
    QPixmap shot = window.screen()->grabWindow(window.winId());
    if (shot.isNull())
        shot = window.grab();
    const QString path = out.filePath(QString::fromUtf8(name));
    const bool ok = shot.save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", path.toLocal8Bit().constData());
    return ok;
}

QString makePicture(const QTemporaryDir& dir, const char* name, QColor a, QColor b)
{
    QImage picture(160, 120, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient g(0, 0, 160, 120);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(picture.rect(), g);
    p.setPen(Qt::white);
    p.drawEllipse(40, 20, 80, 80);
    p.end();
    const QString path = dir.filePath(QString::fromUtf8(name));
    picture.save(path);
    return path;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pw::applyGameLook(app);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
    QDir().mkpath(out.path());
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 7;
    const std::optional<pw::Language> language = pw::languageFromCode(argc > 3 ? argv[3] : "ja");
    if (!language) {
        std::fprintf(stderr, "battle-screenshots: the language is ja or en, not '%s'\n", argv[3]);
        return 2;
    }
    pw::setGameLanguage(*language);

    QTemporaryDir pictures;
    pw::GameStore& store = pw::gameStore();
    store.typeTable.build();
    store.picturePath = {makePicture(pictures, "p1.png", QColor(20, 90, 200), QColor(250, 200, 40)).toStdString(),
                         makePicture(pictures, "p2.png", QColor(160, 30, 60), QColor(30, 160, 90)).toStdString()};
    store.playerName = {"PLAYER1", "PLAYER2"};
    //                level   hp  atk  def  int  agi type
    store.status[0] = {9, 1400, 420, 260, 420, 300, 1};
    store.status[1] = {8, 1250, 380, 300, 380, 240, 5};

    FirstAttackSpecial dice(seed);
    // No sound while taking pictures, and nothing follows the match.
    auto* form = new pw::Form3(store, &dice,
                               pw::BattleHooks{pw::BattleMusic{[](const std::string&) {}, [] {}},
                                               pw::SystemHooks{[] {}, [] {}}, [] {}});
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    {
        const QSignalBlocker b1(form->timer1()), b2(form->timer2()), b3(form->timer3());
        settle(400);
    }

    bool ok = save(*form, out, "1-start.png");
    form->CmdStart_Click();
    bool normalSaved = false, drainSaved = false;
    for (int tick = 0; tick < 4000 && form->state().gameOver == 0; ++tick) {
        if (form->timer2()->isActive()) {
            form->Timer2_Timer();
            if (!drainSaved && form->drainStep() == 12) {
                ok &= save(*form, out, "4-drain.png");
                drainSaved = true;
            }
            continue;
        }
        form->Timer1_Timer();
        const int phase = form->state().phase;
        if (form->dageki()->isVisible() && (phase == 2 || phase == 8) && form->blinkToggle() == 0) {
            if (form->dageki()->font().pointSize() == 72 && tick < 10)
                ok &= save(*form, out, "2-special-mark.png");
            else if (!normalSaved && form->dageki()->font().pointSize() == 36) {
                ok &= save(*form, out, "3-normal-mark.png");
                normalSaved = true;
            }
        }
    }
    ok &= save(*form, out, "5-decision.png");
    delete form;
    return ok ? 0 : 1;
}
