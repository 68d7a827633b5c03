#pragma once
// The creation window: the window the game opens with and comes back to after
// every decided match. Each player chooses a picture, may look at the warrior
// it turns into, and the start button turns both pictures into warriors and
// opens the battle window.

#include "GameStore.h"
#include "GameWindow.h"
#include "MessageBox.h"
#include "PictureSample.h"
#include "SystemHooks.h"

#include <QString>

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;

namespace pw {

class PictureDisplay;

// What the creation window asks of the game around it.
struct CreationHooks {
    // The start button has stored both warriors and closed the window: the
    // round of the game opens the battle window. Empty: nothing follows.
    std::function<void()> openBattle;
    // Closing the window by hand ends the program (SystemHooks::endProgram).
    SystemHooks system;
    // Who shows the message boxes of the window and of its chooser; empty:
    // the real box.
    MessageBoxHandler messageBox;
};

class Form1 : public GameWindow {
    Q_OBJECT
public:
    explicit Form1(GameStore& store = gameStore(), CreationHooks hooks = {});

    void CmdSelPic_Click(PlayerSlot slot);
    void CmdStatus_Click(PlayerSlot slot);
    void CmdStart_Click();

    // Makes a picture file the slot's choice exactly as picking it in the
    // chooser with 「決定する」 does: the path box, the preview and the
    // chooser's remembered folder. A file that cannot be read as a picture is
    // refused with the message box of an unreadable picture, and nothing
    // changes. For pictures given on the command line or dropped on the
    // window: path holds the bytes of the name as the system has them (a
    // relative one is taken from the current folder). Returns true when the
    // picture was taken.
    bool choosePicture(PlayerSlot slot, const std::string& path);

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
    void Form_Load();
    // Derives the warrior of a slot's picture; on a picture that cannot be
    // read it says so in a message box and returns false.
    bool deriveSlot(PlayerSlot slot, WarriorStatus& status);
    void say(const QString& text, const QString& title, MessageIcon icon);
    void warnNoPicture();
    void sayUnreadable(const std::string& path, PictureError error);
    // Step 3 of choosing: the store's selectedFile becomes the slot's picture.
    void takeSelectedFile(PlayerSlot slot);

    GameStore& store_;
    CreationHooks hooks_;
    bool battleStarted_ = false;
};

}  // namespace pw
