#pragma once
// The creation window: the window the game opens with and comes back to after
// every decided match. Each player chooses a picture, may look at the warrior
// it turns into, and the start button turns both pictures into warriors and
// opens the battle window.

#include "GameStore.h"
#include "GameWindow.h"
#include "PictureSample.h"

#include <QString>

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;

namespace pw {

class PictureDisplay;

class Form1 : public GameWindow {
    Q_OBJECT
public:
    explicit Form1(GameStore& store = gameStore());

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

    // What the start button does once the warriors are stored and this window
    // has closed: the game opens the battle window (see GameLoop.h). Tests
    // may put their own in place.
    using BattleOpener = std::function<void(GameStore&)>;
    static BattleOpener setBattleOpener(BattleOpener opener);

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
    void warnNoPicture();
    void sayUnreadable(const std::string& path, PictureError error);
    // Step 3 of choosing: the store's selectedFile becomes the slot's picture.
    void takeSelectedFile(PlayerSlot slot);

    GameStore& store_;
    bool battleStarted_ = false;
};

// "るみなすてら Ver0.77 戦士作成モード" and the like: the game's name and version.
QString gameVersion();

}  // namespace pw
