#include "Form3.h"

#include "AutoSizeLabel.h"
#include "GameLook.h"
#include "GameVersion.h"
#include "Module_PlayBGM.h"
#include "PictureDisplay.h"
#include "PlainTextBox.h"
#include "UiText.h"

#include "AppFolder.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace pw {

namespace {

QString qs(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

QTimer* makeTimer(QObject* parent, int intervalMs)
{
    auto* timer = new QTimer(parent);
    timer->setInterval(intervalMs);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

constexpr QColor kHitMarkRed(255, 0, 0);
constexpr QColor kHitMarkYellow(255, 255, 0);
constexpr int kDrainSteps = 15;
constexpr int kLowHp = 300;  // a counter below this turns red

}  // namespace

Form3::Form3(GameStore& store, RandomSource* random, BattleHooks hooks, std::array<QImage, 2> pictures,
             QWidget* parent)
    : GameWindow(kBattleOuterWidth, kBattleOuterHeight, parent),
      store_(store),
      random_(random),
      hooks_(std::move(hooks))
{
    timer1_ = makeTimer(this, 300);
    timer2_ = makeTimer(this, 50);
    timer3_ = makeTimer(this, 5000);
    bgmCheck_ = makeTimer(this, 1000);
    connect(timer1_, &QTimer::timeout, this, &Form3::Timer1_Timer);
    connect(timer2_, &QTimer::timeout, this, &Form3::Timer2_Timer);
    connect(timer3_, &QTimer::timeout, this, &Form3::Timer3_Timer);
    connect(bgmCheck_, &QTimer::timeout, this, &Form3::BGM_Check_Timer);
    Form_Load(pictures);
}

Form3::~Form3() = default;

std::string Form3::AppFolder()
{
    return pw::AppFolder();
}

void Form3::Form_Load(const std::array<QImage, 2>& pictures)
{
    // 1. The dice, seeded from the clock unless the caller brought its own.
    if (!random_) {
        ownRandom_ = std::make_unique<SeededRandom>(clockSeed());
        random_ = ownRandom_.get();
    }
    // 2.-3. CRLF is pw::kCrLf; outer size and caption.
    setOuterSize(kBattleOuterWidth, kBattleOuterHeight);
    setWindowTitle(uiText(TextId::BattleCaption, {{"version", gameVersion().toStdString()}}));

    // 4. The message box: multi-line, no scroll bars, the player may type in it.
    txtMsg_ = new PlainTextBox(this);
    txtMsg_->setGeometry(20, 140, 400, 60);
    txtMsg_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtMsg_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtMsg_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtMsg_->document()->setDocumentMargin(1);  // four lines fit in the 60-pixel box
    connect(txtMsg_, &QPlainTextEdit::textChanged, this, [this] {
        if (!showingMessage_)  // the player typed: the box's text is the model again
            message_ = txtMsg_->toPlainText().replace(QLatin1Char('\n'), QLatin1String(kCrLf)).toStdString();
    });

    // 5. Both players' sides.
    static constexpr TextId kRowLabels[7] = {TextId::BattleLabelName,    TextId::BattleLabelLevel,
                                             TextId::BattleLabelHp,      TextId::BattleLabelAttack,
                                             TextId::BattleLabelDefense, TextId::BattleLabelIntelligence,
                                             TextId::BattleLabelAgility};
    for (PlayerSlot i = 0; i < 2; ++i) {
        const std::size_t si = static_cast<std::size_t>(i);
        for (int j = 0; j < 7; ++j)
            PrintAt(20 + 240 * i, 220 + 20 * j, uiText(kRowLabels[j]), 9, 0);

        imgPic_[si] = new PictureDisplay(this);
        imgPic_[si]->setGeometry(30 + 240 * i, 10, 120, 120);
        if (!pictures[si].isNull())
            imgPic_[si]->showPicture(store_.picturePath[si], pictures[si]);
        else
            imgPic_[si]->loadPicture(store_.picturePath[si]);  // unreadable: the display stays empty

        for (int j = 0; j < 7; ++j) {
            auto* box = new QLineEdit(this);
            box->setReadOnly(true);
            box->setGeometry(60 + 240 * i, 216 + 20 * j, j == 0 ? 100 : 40, 18);
            box->setTextMargins(0, 0, 0, 0);
            txtData_[static_cast<std::size_t>(7 * i + j)] = box;
        }

        auto* hp = new AutoSizeLabel(this);
        hp->setAutoSize(false);
        hp->setGeometry(160 + 40 * i, 10 + 90 * i, 60, 40);
        hp->setPointSize(20);
        hp->setColour(paletteColour(9));
        hp->setAlignment(Qt::AlignRight | Qt::AlignTop);
        hp->setCaption(QString::number(store_.status[si].hp));
        lblHP_[si] = hp;

        const WarriorStatus& w = store_.status[si];
        const std::array<QString, 7> values = {
            qs(store_.playerName[si]),  QString::number(w.level),   QString::number(w.hp),
            QString::number(w.attack),  QString::number(w.defense), QString::number(w.intelligence),
            QString::number(w.agility),
        };
        for (int j = 0; j < 7; ++j)
            txtData_[static_cast<std::size_t>(7 * i + j)]->setText(QStringLiteral(" ") + values[static_cast<std::size_t>(j)]);
    }

    // 6. The start button.
    cmdStart_ = new QPushButton(uiText(TextId::BattleStart), this);
    cmdStart_->setGeometry(160, 50, 100, 40);
    connect(cmdStart_, &QPushButton::clicked, this, &Form3::CmdStart_Click);
    // The first focus: Space or Enter presses it, and nothing is typed into
    // the message box before the match.
    cmdStart_->setFocus();

    // 7. The hit mark, hidden until the first attack.
    dageki_ = new AutoSizeLabel(this);
    dageki_->setAlignment(Qt::AlignCenter);
    dageki_->setLabelFont(gameFont(QString::fromUtf8(kHitMarkFontFamily), dageki_->font().pointSize()));
    dageki_->move(0, 0);
    dageki_->setCaption(QStringLiteral("◎"));
    dageki_->hide();

    // 8. VS between the two sides.
    PrintAt(180, 260, QStringLiteral("VS"), 24, 9);

    // 9. Animation variables and timers; only the music check runs.
    blinkToggle_ = 0;
    drainToggle_ = 0;
    drainStep_ = 0;
    timer1_->stop();
    timer2_->stop();
    timer3_->stop();
    bgmCheck_->start();

    // 10. The match: first attacker and opening messages.
    sequencer_ = std::make_unique<BattleSequencer>(store_, *random_, *this);
    sequencer_->Start();
}

void Form3::Form_Unload()
{
    timer1_->stop();
    timer2_->stop();
    timer3_->stop();
    bgmCheck_->stop();
    playMusic("");
    // Closed by hand (before or after the decision): no window is left, the
    // program ends. Closed by the end-of-match timer: the creation window
    // follows.
    if (!closingAfterMatch_ || sequencer_->state().gameOver == 0)
        hooks_.system.endTheProgram();
}

void Form3::playMusic(const std::string& path)
{
    if (hooks_.music.play)
        hooks_.music.play(path);
    else
        PlayBGM(path);
}

// --- the message box ---------------------------------------------------------

void Form3::showMessage()
{
    showingMessage_ = true;
    txtMsg_->setPlainText(qs(message_).replace(QLatin1String(kCrLf), QLatin1String("\n")));
    showingMessage_ = false;
}

void Form3::setMessage(const std::string& text)
{
    message_ = text;
    showMessage();
}

void Form3::appendMessage(const std::string& text)
{
    message_ += text + kCrLf;
    showMessage();
}

// --- the hit mark ------------------------------------------------------------

void Form3::showHitMark(const HitMark& mark, PlayerSlot defender)
{
    dageki_->setLabelFont(gameFont(QString::fromUtf8(kHitMarkFontFamily), mark.pointSize));
    dageki_->setCaption(qs(mark.symbol));
    // Centred on the defender's picture, whose centre is (90 + 240d, 70); an
    // odd width or height loses its half pixel (integer halves), so the mark
    // may sit half a pixel right of or below the exact centre.
    dageki_->move(90 + 240 * defender - dageki_->width() / 2, 70 - dageki_->height() / 2);
    dageki_->setColour(kHitMarkRed);
    dageki_->raise();
    dageki_->show();
}

void Form3::hideHitMark()
{
    dageki_->hide();
}

void Form3::beep()
{
    hooks_.system.ringBeep();
}

// --- timers ------------------------------------------------------------------

void Form3::startDrain()
{
    timer1_->stop();
    timer2_->start();
}

void Form3::stopBattleTimers()
{
    timer1_->stop();
    timer2_->stop();
}

void Form3::startEndOfMatchTimer()
{
    timer3_->start();
}

void Form3::CmdStart_Click()
{
    cmdStart_->hide();
    timer1_->start();
    playMusic(AppFolder() + kBattleMusicFile);
}

void Form3::Timer1_Timer()
{
    blinkToggle_ = 1 - blinkToggle_;
    if (blinkToggle_ == 1) {
        const int phase = sequencer_->state().phase;
        if (phase == 2 || phase == 8)  // the mark shown on the last step turns yellow
            dageki_->setColour(kHitMarkYellow);
        return;
    }
    sequencer_->Step();
}

void Form3::Timer2_Timer()
{
    drainToggle_ = 1 - drainToggle_;
    if (drainToggle_ == 1)
        return;
    const BattleState& s = sequencer_->state();
    const PlayerSlot d = 1 - s.attacker;
    const int hp = store_.status[static_cast<std::size_t>(d)].hp;  // still the hp before this blow
    ++drainStep_;
    int shown = drainStep_ < kDrainSteps ? hp - (s.damage * drainStep_) / kDrainSteps : hp - s.damage;
    if (shown < 1) {
        drainStep_ = kDrainSteps;
        shown = 0;
    }
    txtData_[static_cast<std::size_t>(7 * d + 2)]->setText(QStringLiteral(" ") + QString::number(shown));
    AutoSizeLabel* counter = lblHP_[static_cast<std::size_t>(d)];
    counter->setCaption(QString::number(shown));
    counter->setColour(paletteColour(shown < kLowHp ? 12 : 9));
    if (drainStep_ >= kDrainSteps) {
        sequencer_->FinishDrain();
        drainStep_ = 0;
        timer2_->stop();
        timer1_->start();
    }
}

void Form3::Timer3_Timer()
{
    timer1_->stop();
    timer2_->stop();
    timer3_->stop();
    store_.clearPictures();
    closingAfterMatch_ = true;
    close();  // stops the music; the program goes on
    if (hooks_.afterMatch)
        hooks_.afterMatch();
    else
        hooks_.system.endTheProgram();  // nobody shows a creation window: nothing would be left open
}

void Form3::BGM_Check_Timer()
{
    if (hooks_.music.check)
        hooks_.music.check();
    else
        pw::BGM_Check_Timer();
}

}  // namespace pw
