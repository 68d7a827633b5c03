#include "Form1.h"

#include "BackgroundJobs.h"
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
#include <QPushButton>
#include <QTimer>

#include <algorithm>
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
    if (!hooks_.readPicture)
        hooks_.readPicture = [](const std::string& path, QSize size) { return PictureReadings::shared().read(path, size); };
    jobs_ = new BackgroundJobs(this);
    Form_Load();
}

Form1::~Form1() = default;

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
    ++dialogsOpen_;
    {
        Form2 chooser(this, store_, {}, hooks_.messageBox);
        chooser.exec();
    }
    --dialogsOpen_;
    if (!store_.selectedFile.empty())
        takeSelectedFile(slot);
    settle();
}

void Form1::takeSelectedFile(PlayerSlot slot)
{
    store_.picturePath[slot] = store_.selectedFile;
    // The newest choice of a slot is the one shown: a picture dropped on it
    // and still being read is forgotten.
    Slot& s = slots_[slot];
    s.given.reset();
    s.shown = Choice{0, store_.selectedFile, nullptr};
    startReading(slot, s.shown);
    showSlot(slot);
}

void Form1::choosePicture(PlayerSlot slot, const std::string& path)
{
    // A name relative to the folder the game was started from; the path box
    // shows it whole, as the chooser returns it.
    Slot& s = slots_[slot];
    s.given = Choice{0, absolutePathBytes(path), nullptr};
    startReading(slot, *s.given);
    showSlot(slot);
}

void Form1::startReading(PlayerSlot slot, Choice& choice)
{
    choice.id = ++lastChoice_;
    choice.reading = nullptr;
    const QSize size = ImagePic[slot]->contentsRect().size();
    jobs_->run([this, read = hooks_.readPicture, path = choice.path, size, slot,
                id = choice.id]() -> BackgroundJobs::Result {
        std::shared_ptr<const PictureReading> reading = read(path, size);
        return [this, slot, id, reading] { readingDone(slot, id, reading); };
    });
}

void Form1::readingDone(PlayerSlot slot, unsigned id, std::shared_ptr<const PictureReading> reading)
{
    if (closed_)
        return;
    Slot& s = slots_[slot];
    if (s.given && s.given->id == id) {
        s.given->reading = std::move(reading);  // taken or refused by settle()
    } else if (s.shown.id == id && !s.shown.reading) {
        s.shown.reading = std::move(reading);
        showSlot(slot);
    } else {
        return;  // a choice the player has made another since
    }
    settle();
}

bool Form1::isReading(PlayerSlot slot) const
{
    const Slot& s = slots_[slot];
    return s.given || (!s.shown.path.empty() && !s.shown.reading);
}

void Form1::settle()
{
    // One thing at a time, as the player did them: a box that is open (and
    // the chooser) holds back everything after it.
    while (!closed_ && dialogsOpen_ == 0) {
        const auto read = std::find_if(slots_.begin(), slots_.end(),
                                       [](const Slot& s) { return s.given && s.given->reading; });
        if (read != slots_.end()) {
            takeGiven(static_cast<PlayerSlot>(read - slots_.begin()));
            continue;
        }
        if (waiting_.empty() || mustWait(waiting_.front()))
            return;
        const Press press = waiting_.front();
        waiting_.pop_front();
        act(press);
    }
}

void Form1::takeGiven(PlayerSlot slot)
{
    Slot& s = slots_[slot];
    Choice given = std::move(*s.given);
    s.given.reset();
    if (!given.reading->warrior.ok()) {
        showSlot(slot);  // the earlier choice, as it was
        sayUnreadable(given.path, given.reading->warrior.picture.error);
        return;
    }
    // What the chooser's 「決定する」 leaves behind: its result, and the folder
    // and drive it showed, where the next chooser opens.
    const std::string folder = folderOfPath(given.path);
    const std::vector<DriveInfo> drives = systemDrives();
    const int drive = driveIndexOf(drives, displayName(folder));
    store_.selectedFile = given.path;
    store_.lastFolder = folder;
    store_.lastDrive = drive >= 0 ? drives[static_cast<std::size_t>(drive)].name.toStdString() : std::string();
    store_.picturePath[slot] = given.path;
    s.shown = std::move(given);
    showSlot(slot);
}

void Form1::showSlot(PlayerSlot slot)
{
    const Slot& s = slots_[slot];
    const QString name = displayName(s.shown.path);
    if (PicName[slot]->text() != name) {
        PicName[slot]->setText(name);
        PicName[slot]->setCursorPosition(0);  // a long path shows from its start
    }
    // A file that cannot be read as a picture leaves the preview empty; the
    // status and start buttons say why.
    if (isReading(slot))
        ImagePic[slot]->showReading();
    else if (s.shown.reading)
        ImagePic[slot]->showPicture(s.shown.path, s.shown.reading->preview);
    else
        ImagePic[slot]->loadPicture(std::string());
    // A click that would wait says so.
    const auto busy = [](QWidget* button, bool waits) {
        if (waits)
            button->setCursor(Qt::BusyCursor);
        else
            button->unsetCursor();
    };
    busy(CmdStatus[slot], isReading(slot));
    busy(CmdStart, isReading(0) || isReading(1));
}

void Form1::say(const QString& text, const QString& title, MessageIcon icon)
{
    ++dialogsOpen_;
    showMessageBox(hooks_.messageBox, this, text, title, icon);
    --dialogsOpen_;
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

bool Form1::deriveSlot(PlayerSlot slot, WarriorStatus& status)
{
    const Choice& shown = slots_[slot].shown;
    // Read when the picture was chosen, laid over the window colour, off
    // screen: no hidden drawing surface is needed.
    if (!shown.reading)
        return false;
    const DeriveResult& result = shown.reading->warrior;
    if (!result.ok()) {
        sayUnreadable(shown.path, result.picture.error);
        return false;
    }
    status = result.status();
    return true;
}

void Form1::CmdStatus_Click(PlayerSlot slot)
{
    const Press press = slot == 0 ? Press::Status0 : Press::Status1;
    // Pressed again while it waits for the reading: it still acts once.
    if (std::find(waiting_.begin(), waiting_.end(), press) == waiting_.end())
        waiting_.push_back(press);
    settle();
}

void Form1::CmdStart_Click()
{
    if (std::find(waiting_.begin(), waiting_.end(), Press::Start) == waiting_.end())
        waiting_.push_back(Press::Start);
    settle();
}

bool Form1::mustWait(Press press) const
{
    switch (press) {
    case Press::Status0: return isReading(0);
    case Press::Status1: return isReading(1);
    case Press::Start: return isReading(0) || isReading(1);
    }
    return false;
}

void Form1::act(Press press)
{
    switch (press) {
    case Press::Status0: showStatus(0); break;
    case Press::Status1: showStatus(1); break;
    case Press::Start: start(); break;
    }
}

void Form1::showStatus(PlayerSlot slot)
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

void Form1::start()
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
    const ChosenReadings readings = {slots_[0].shown.reading, slots_[1].shown.reading};
    close();
    if (hooks_.openBattle)
        hooks_.openBattle(readings);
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
    // Whatever is still being read is left to finish on its own and touches
    // nothing here.
    closed_ = true;
    waiting_.clear();
    // Closed by the player: the game ends. Closed by the start button: the
    // battle window takes over.
    if (!battleStarted_)
        hooks_.system.endTheProgram();
}

}  // namespace pw
