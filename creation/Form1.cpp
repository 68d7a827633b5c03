#include "Form1.h"

#include "DeriveWarrior.h"
#include "DriveList.h"
#include "FileNameBytes.h"
#include "Form2.h"
#include "GameVersion.h"
#include "PictureDisplay.h"
#include "PictureDrop.h"
#include "PictureReadings.h"
#include "StatusBoxText.h"
#include "UiText.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace pw {

namespace {

constexpr int kOuterWidth = 480;
constexpr int kOuterHeight = 360;

// Why a picture could not be read, in the player's words.
QString reasonText(PictureError error)
{
    switch (error) {
    case PictureError::NotFound: return uiText(TextId::ReasonNotFound);
    case PictureError::NotAFile: return uiText(TextId::ReasonNotAFile);
    case PictureError::Unreadable: return uiText(TextId::ReasonUnreadable);
    case PictureError::NotAPicture: return uiText(TextId::ReasonNotAPicture);
    case PictureError::Truncated: return uiText(TextId::ReasonTruncated);
    case PictureError::Corrupt: return uiText(TextId::ReasonCorrupt);
    case PictureError::TooLarge: return uiText(TextId::ReasonTooLarge);
    case PictureError::None: break;
    }
    return {};
}

}  // namespace

Form1::Form1(GameStore& store, CreationHooks hooks)
    : GameWindow(kOuterWidth, kOuterHeight), store_(store), hooks_(std::move(hooks))
{
    Form_Load();
}

void Form1::Form_Load()
{
    battleStarted_ = false;
    setOuterSize(kOuterWidth, kOuterHeight);
    setWindowTitle(uiText(TextId::CreationCaption, {{"version", gameVersion().toStdString()}}));
    PrintAt(20, 270, uiText(TextId::CreationTitle, {{"version", gameVersion().toStdString()}}), 18, 9);
    PrintAt(200, 300, QStringLiteral("© 2026 PW Team"), 18, 9);

    const std::array<QString, 2> selectCaptions = {uiText(TextId::SelectPicture1), uiText(TextId::SelectPicture2)};
    const std::array<QString, 2> statusCaptions = {uiText(TextId::ShowStatus1), uiText(TextId::ShowStatus2)};
    // Created in reading order, which is also the order Tab walks them.
    for (PlayerSlot i = 0; i < 2; ++i) {
        const int dx = 240 * i;
        PicName[i] = new QLineEdit(this);
        PicName[i]->setReadOnly(true);
        PicName[i]->setGeometry(24 + dx, 24, 160, 18);
        PicName[i]->setAcceptDrops(false);  // a drop on it goes to the window

        CmdSelPic[i] = new QPushButton(selectCaptions[i], this);
        CmdSelPic[i]->setGeometry(48 + dx, 54, 105, 25);
        connect(CmdSelPic[i], &QPushButton::clicked, this, [this, i] { CmdSelPic_Click(i); });

        ImagePic[i] = new PictureDisplay(this);
        ImagePic[i]->setGeometry(44 + dx, 94, 120, 120);

        CmdStatus[i] = new QPushButton(statusCaptions[i], this);
        CmdStatus[i]->setGeometry(48 + dx, 234, 105, 25);
        connect(CmdStatus[i], &QPushButton::clicked, this, [this, i] { CmdStatus_Click(i); });
    }
    CmdStart = new QPushButton(uiText(TextId::StartBattle), this);
    CmdStart->setGeometry(184, 130, 80, 40);
    connect(CmdStart, &QPushButton::clicked, this, [this] { CmdStart_Click(); });

    setAcceptDrops(true);

    // The class, special-move and hit-mark lists, built afresh with every
    // creation window.
    store_.typeTable.build();
}

void Form1::CmdSelPic_Click(PlayerSlot slot)
{
    {
        Form2 chooser(this, store_, {}, hooks_.messageBox);
        chooser.exec();
    }
    if (store_.selectedFile.empty())
        return;
    takeSelectedFile(slot);
}

void Form1::takeSelectedFile(PlayerSlot slot)
{
    store_.picturePath[slot] = store_.selectedFile;
    PicName[slot]->setText(displayName(store_.selectedFile));
    PicName[slot]->setCursorPosition(0);  // a long path shows from its start
    // A file that cannot be read as a picture leaves the preview empty; the
    // status and start buttons say why.
    ImagePic[slot]->loadPicture(store_.selectedFile);
    ImagePic[slot]->repaint();
}

void Form1::say(const QString& text, const QString& title, MessageIcon icon)
{
    showMessageBox(hooks_.messageBox, this, text, title, icon);
}

void Form1::warnNoPicture()
{
    say(uiText(TextId::NoPictureText), uiText(TextId::NoPictureTitle), MessageIcon::Exclamation);
}

void Form1::sayUnreadable(const std::string& path, PictureError error)
{
    say(uiText(TextId::UnreadablePicture,
               {{"path", displayName(path).toStdString()}, {"reason", reasonText(error).toStdString()}}),
        uiText(TextId::ErrorTitle), MessageIcon::Exclamation);
}

bool Form1::choosePicture(PlayerSlot slot, const std::string& path)
{
    // A name relative to the folder the game was started from; the path box
    // shows it whole, as the chooser returns it.
    const std::string chosen = absolutePathBytes(path);
    // Read once: the preview, the status box and the start button reuse it.
    const QColor back = palette().color(QPalette::Window);
    const DeriveResult result = PictureReadings::shared().warrior(chosen, makeRgb(back.red(), back.green(), back.blue()));
    if (!result.ok()) {
        sayUnreadable(chosen, result.picture.error);
        return false;
    }
    // What the chooser's 「決定する」 leaves behind: its result, and the folder
    // and drive it showed, where the next chooser opens.
    const std::string folder = folderOfPath(chosen);
    const std::vector<DriveInfo> drives = systemDrives();
    const int drive = driveIndexOf(drives, displayName(folder));
    store_.selectedFile = chosen;
    store_.lastFolder = folder;
    store_.lastDrive = drive >= 0 ? drives[static_cast<std::size_t>(drive)].name.toStdString() : std::string();
    takeSelectedFile(slot);
    return true;
}

bool Form1::deriveSlot(PlayerSlot slot, WarriorStatus& status)
{
    const std::string& path = store_.picturePath[slot];
    // The warrior is read from its picture laid over this window's
    // background colour, off screen: no hidden drawing surface is needed.
    const QColor back = palette().color(QPalette::Window);
    // The reading made for the preview or an earlier press is reused.
    const DeriveResult result = PictureReadings::shared().warrior(path, makeRgb(back.red(), back.green(), back.blue()));
    if (!result.ok()) {
        sayUnreadable(path, result.picture.error);
        return false;
    }
    status = result.status();
    return true;
}

void Form1::CmdStatus_Click(PlayerSlot slot)
{
    if (store_.picturePath[slot].empty()) {
        warnNoPicture();
        return;
    }
    WarriorStatus status;
    if (!deriveSlot(slot, status))
        return;
    const std::string text = statusBoxText(store_.picturePath[slot], status, store_.typeTable);
    say(displayName(text), uiText(TextId::StatusBoxTitle), MessageIcon::Information);
}

void Form1::CmdStart_Click()
{
    if (store_.picturePath[0].empty() || store_.picturePath[1].empty()) {
        warnNoPicture();
        return;
    }
    // Both are read before anything is stored: a picture that cannot be read
    // leaves the store and this window as they were.
    std::array<WarriorStatus, 2> warriors;
    for (PlayerSlot i = 0; i < 2; ++i) {
        if (!deriveSlot(i, warriors[static_cast<std::size_t>(i)]))
            return;
    }
    store_.status = warriors;
    store_.playerName[0] = "PLAYER1";
    store_.playerName[1] = "PLAYER2";
    battleStarted_ = true;
    close();
    if (hooks_.openBattle)
        hooks_.openBattle();
}

void Form1::dragEnterEvent(QDragEnterEvent* event)
{
    // Anything may be dropped: what is not one picture file is refused with
    // a reason once it lands. Always as a copy: the player's file stays
    // where it is.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void Form1::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void Form1::dropEvent(QDropEvent* event)
{
    const PlayerSlot slot = event->position().x() < width() / 2.0 ? 0 : 1;
    const PictureDrop drop = readPictureDrop(*event->mimeData());
    if (drop.path.empty()) {
        event->ignore();
    } else {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    // Once the drop is over: the program that the picture was dragged from
    // is not kept waiting while a message box is open.
    QTimer::singleShot(0, this, [this, slot, drop] {
        if (drop.path.empty())
            say(drop.refusal, uiText(TextId::ErrorTitle), MessageIcon::Exclamation);
        else
            choosePicture(slot, drop.path);
    });
}

void Form1::Form_Unload()
{
    // Closed by the player: the game ends. Closed by the start button: the
    // battle window takes over.
    if (!battleStarted_)
        hooks_.system.endTheProgram();
}

}  // namespace pw
