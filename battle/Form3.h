#pragma once
// Form3, the battle window: both warriors' pictures and statistics, the two
// big hit-point counters, the hit mark Dageki, the start button and the
// message box TxtMsg; its timers pace the match:
//   Timer1     300 ms  blinks the hit mark and steps the sequencer every 2nd tick
//   Timer2      50 ms  runs the hit warrior's counter down in 15 steps
//   Timer3    5000 ms  closes the window 5 s after the decision
//   BGM_Check 1000 ms  restarts the music once it has played to its end
//
// Life of the window: the constructor runs Form_Load (layout from the store,
// dice seeded, sequencer started with the opening messages). Closing it runs
// Form_Unload: the music stops, and unless the end-of-match timer closed a
// decided match the whole program ends (SystemHooks::endProgram). After the
// end-of-match timer has closed the window it calls BattleHooks::afterMatch,
// with which the round of the game shows a fresh Form1. The window deletes
// itself once closed (Qt::WA_DeleteOnClose).

#include "BattleSequencer.h"
#include "BattleView.h"
#include "GameStore.h"
#include "GameWindow.h"
#include "RandomSource.h"
#include "SystemHooks.h"

#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QPlainTextEdit;
class QLineEdit;
class QPushButton;
class QTimer;

namespace pw {

class AutoSizeLabel;
class PictureDisplay;

// How the battle window reaches the music. Empty functions mean the game's
// own pw::PlayBGM and pw::BGM_Check_Timer; tests put recorders here.
struct BattleMusic {
    std::function<void(const std::string&)> play;  // a MIDI path, or "" to stop
    std::function<void()> check;                   // the one-second check
};

// What the battle window asks of the game around it.
struct BattleHooks {
    BattleMusic music;
    // The beep of a hit, and the end of the program when the window is
    // closed by hand.
    SystemHooks system;
    // After the end-of-match timer has closed the window: the round shows a
    // fresh creation window. Empty: no window would be left open, so the
    // program ends instead.
    std::function<void()> afterMatch;
};

inline constexpr int kBattleOuterWidth = 440;
inline constexpr int kBattleOuterHeight = 400;
inline constexpr const char* kBattleMusicFile = "F_Wind.mid";

class Form3 : public GameWindow, public BattleView {
    Q_OBJECT
public:
    // store: the players and warriors of the match (the game's one store by
    // default). random: the dice; nullptr = a generator seeded from the clock
    // when the window loads. Both must outlive the window. pictures: the
    // players' pictures as the creation window read them, previews for its
    // picture displays, which are the size of this window's; a null one is
    // read from the store's path.
    explicit Form3(GameStore& store = gameStore(), RandomSource* random = nullptr, BattleHooks hooks = {},
                   std::array<QImage, 2> pictures = {}, QWidget* parent = nullptr);
    ~Form3() override;

    // Event handlers (public so tests drive them instead of waiting).
    void CmdStart_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void BGM_Check_Timer();

    // The folder of the running program with one trailing separator.
    static std::string AppFolder();

    // The message box's text with its CRLF line ends, as the match wrote it
    // (and as the player may have changed it by typing).
    std::string messageText() const { return message_; }

    const BattleState& state() const { return sequencer_->state(); }
    int blinkToggle() const { return blinkToggle_; }
    int drainToggle() const { return drainToggle_; }
    int drainStep() const { return drainStep_; }

    // The controls and timers, for the tests and the screenshot tool.
    QPushButton* cmdStart() const { return cmdStart_; }
    QPlainTextEdit* txtMsg() const { return txtMsg_; }
    QLineEdit* txtData(int index) const { return txtData_.at(static_cast<std::size_t>(index)); }
    AutoSizeLabel* lblHP(PlayerSlot slot) const { return lblHP_.at(static_cast<std::size_t>(slot)); }
    PictureDisplay* imgPic(PlayerSlot slot) const { return imgPic_.at(static_cast<std::size_t>(slot)); }
    AutoSizeLabel* dageki() const { return dageki_; }
    QTimer* timer1() const { return timer1_; }
    QTimer* timer2() const { return timer2_; }
    QTimer* timer3() const { return timer3_; }
    QTimer* bgmCheck() const { return bgmCheck_; }

    // BattleView: what the sequencer shows and switches.
    void setMessage(const std::string& text) override;
    void appendMessage(const std::string& text) override;  // text + CRLF at the end
    void showHitMark(const HitMark& mark, PlayerSlot defender) override;
    void hideHitMark() override;
    void beep() override;
    void startDrain() override;
    void stopBattleTimers() override;
    void startEndOfMatchTimer() override;

protected:
    void Form_Unload() override;

private:
    void Form_Load(const std::array<QImage, 2>& pictures);
    void showMessage();
    void playMusic(const std::string& path);

    GameStore& store_;
    RandomSource* random_;
    std::unique_ptr<RandomSource> ownRandom_;
    BattleHooks hooks_;
    std::unique_ptr<BattleSequencer> sequencer_;

    QPushButton* cmdStart_ = nullptr;
    QPlainTextEdit* txtMsg_ = nullptr;
    std::array<QLineEdit*, 14> txtData_{};
    std::array<AutoSizeLabel*, 2> lblHP_{};
    std::array<PictureDisplay*, 2> imgPic_{};
    AutoSizeLabel* dageki_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    QTimer* timer3_ = nullptr;
    QTimer* bgmCheck_ = nullptr;

    std::string message_;        // TxtMsg's text with CRLF line ends
    bool showingMessage_ = false;
    int blinkToggle_ = 0;
    int drainToggle_ = 0;
    int drainStep_ = 0;
    bool closingAfterMatch_ = false;
};

}  // namespace pw
