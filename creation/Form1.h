#pragma once
// The creation window: the window the game opens with and comes back to after
// every decided match. Each player chooses a picture, may look at the warrior
// it turns into, and the start button turns both pictures into warriors and
// opens the battle window.
//
// A chosen picture is read on a worker thread (a phone photo takes seconds),
// so the window keeps answering: its display shows a quiet sign until the
// preview is placed, and a status or start button pressed meanwhile waits
// for the reading, then does exactly what it does for a picture already
// read. The preview, the status box, the start button and the battle window
// all use that one reading.

#include "GameStore.h"
#include "GameWindow.h"
#include "MessageBox.h"
#include "PictureReadings.h"
#include "PictureSample.h"
#include "SystemHooks.h"

#include <QSize>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace pw {

class BackgroundJobs;
class PictureDisplay;

// The readings of both players' pictures, slot 0 then slot 1.
using ChosenReadings = std::array<std::shared_ptr<const PictureReading>, 2>;

// Reads a picture for a display of `size` pixels; runs on a worker thread.
using PictureReader = std::function<std::shared_ptr<const PictureReading>(const std::string& path, QSize size)>;

// What the creation window asks of the game around it.
struct CreationHooks {
    // The start button has stored both warriors and closed the window: the
    // round of the game opens the battle window, showing the pictures as
    // they were read here. Empty: nothing follows.
    std::function<void(const ChosenReadings&)> openBattle;
    // Closing the window by hand ends the program (SystemHooks::endProgram).
    SystemHooks system;
    // Who shows the message boxes of the window and of its chooser; empty:
    // the real box.
    MessageBoxHandler messageBox;
    // Who reads a chosen picture; empty: the shared readings
    // (PictureReadings::shared().read). Tests hold a reading here.
    PictureReader readPicture;
};

class Form1 : public GameWindow {
    Q_OBJECT
public:
    explicit Form1(GameStore& store = gameStore(), CreationHooks hooks = {});
    ~Form1() override;

    void CmdSelPic_Click(PlayerSlot slot);
    void CmdStatus_Click(PlayerSlot slot);
    void CmdStart_Click();

    // Makes a picture file the slot's choice exactly as picking it in the
    // chooser with 「決定する」 does: the path box, the preview and the
    // chooser's remembered folder; but only once it has been read: a file
    // that cannot be read as a picture is then refused with the message box
    // of an unreadable picture, and nothing changes. For pictures given on
    // the command line or dropped on the window: path holds the bytes of
    // the name as the system has them (a relative one is taken from the
    // current folder).
    void choosePicture(PlayerSlot slot, const std::string& path);

    // Whether a picture chosen for the slot is still being read.
    bool isReading(PlayerSlot slot) const;

    // The controls, indexed by player slot.
    std::array<QPushButton*, 2> CmdSelPic{};
    std::array<QLineEdit*, 2> PicName{};
    std::array<PictureDisplay*, 2> ImagePic{};
    std::array<QPushButton*, 2> CmdStatus{};
    QPushButton* CmdStart = nullptr;

    bool battleStarted() const { return battleStarted_; }

protected:
    void Form_Unload() override;
    // A picture file dropped on a player's half of the window (player 1
    // left, player 2 right) is chosen for that player; anything else is
    // refused with the reason.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // One choice of a picture for a slot and its reading.
    struct Choice {
        unsigned id = 0;  // tells a choice from the ones it superseded
        std::string path;
        std::shared_ptr<const PictureReading> reading;  // null while it is read
    };
    struct Slot {
        Choice shown;                // the slot's picture (the store's picturePath)
        std::optional<Choice> given;  // dropped or named, taken once it reads
    };
    // A press that waits for a reading.
    enum class Press { Status0, Status1, Start };

    void Form_Load();
    void startReading(PlayerSlot slot, Choice& choice);
    void readingDone(PlayerSlot slot, unsigned id, std::shared_ptr<const PictureReading> reading);
    // Takes what has been read, in order: given pictures, then the presses
    // that waited, as long as no box or chooser of this window is open.
    void settle();
    bool mustWait(Press press) const;
    void act(Press press);
    void showStatus(PlayerSlot slot);
    void start();
    // The warrior of a slot's picture, read; on a picture that cannot be
    // read it says so in a message box and returns false.
    bool deriveSlot(PlayerSlot slot, WarriorStatus& status);
    // The slot's display, path box and busy cursors as its choices stand.
    void showSlot(PlayerSlot slot);
    void say(const QString& text, const QString& title, MessageIcon icon);
    void warnNoPicture();
    void sayUnreadable(const std::string& path, PictureError error);
    // Step 3 of choosing: the store's selectedFile becomes the slot's picture.
    void takeSelectedFile(PlayerSlot slot);
    void takeGiven(PlayerSlot slot);

    GameStore& store_;
    CreationHooks hooks_;
    BackgroundJobs* jobs_ = nullptr;
    std::array<Slot, 2> slots_;
    unsigned lastChoice_ = 0;
    std::deque<Press> waiting_;
    int dialogsOpen_ = 0;  // a chooser or message box of this window is open
    bool battleStarted_ = false;
    bool closed_ = false;
};

}  // namespace pw
