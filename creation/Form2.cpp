#include "Form2.h"

#include "FileNameBytes.h"
#include "MessageBox.h"
#include "PictureKinds.h"
#include "ScreenPlacement.h"
#include "UiText.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace pw {

Form2::Form2(QWidget* parent, GameStore& store, DriveSource drives, MessageBoxHandler messageBox)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      store_(store),
      messageBox_(std::move(messageBox)),
      drives_(drives ? drives() : systemDrives())
{
    setWindowTitle(uiText(TextId::ChooserCaption));
    setFixedSize(337, 343);
    setModal(true);

    // Created in tab order: the drive list has the focus when the chooser opens.
    Drive1 = new QComboBox(this);
    Drive1->setGeometry(8, 8, 321, 20);
    for (const DriveInfo& drive : drives_)
        Drive1->addItem(drive.name);

    Dir1 = new FolderList(this);
    Dir1->setGeometry(8, 32, 321, 90);

    File1 = new FileList(this);
    File1->setGeometry(8, 128, 321, 114);

    Label1 = new QLabel(uiText(TextId::FileNameLabel), this);
    Label1->move(16, 256);
    Label1->adjustSize();

    Text1 = new QLineEdit(this);
    Text1->setGeometry(8, 272, 321, 18);

    Command1 = new QPushButton(uiText(TextId::ChooserOk), this);
    Command1->setGeometry(24, 296, 121, 39);
    Command2 = new QPushButton(uiText(TextId::ChooserCancel), this);
    Command2->setGeometry(168, 296, 121, 41);
    for (QPushButton* button : {Command1, Command2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    setTabOrder(Drive1, Dir1);
    setTabOrder(Dir1, File1);
    setTabOrder(File1, Text1);
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);
    Label1->setFocusPolicy(Qt::NoFocus);

    // Before any change handler is connected: the process's own drive and
    // folder, as the lists show them when they are created.
    const std::string start = nearestUsableFolder(currentFolderBytes());
    shownDrive_ = driveIndexOf(drives_, displayName(start));
    Drive1->setCurrentIndex(shownDrive_);
    Dir1->setPath(start);
    File1->setPath(Dir1->pathBytes());

    connect(Drive1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index != shownDrive_) {
            shownDrive_ = index;
            Drive1_Change();
        }
    });
    connect(Dir1, &FolderList::pathChanged, this, [this] { Dir1_Change(); });
    connect(Dir1, &FolderList::folderRefused, this, &Form2::sayFolderRefused);
    connect(File1, &FileList::fileClicked, this, &Form2::File1_Click);
    connect(File1, &FileList::fileDoubleClicked, this, &Form2::File1_DblClick);
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);

    Form_Load();
    Drive1->setFocus();
}

void Form2::Form_Load()
{
    File1->setPattern(QString::fromStdString(pictureFilePattern()));
    if (!store_.lastFolder.empty() && !store_.lastDrive.empty()) {
        // A remembered drive that is gone or not ready now is passed over
        // silently, and a remembered folder that is gone opens its nearest
        // parent that still exists.
        const int drive = Drive1->findText(QString::fromStdString(store_.lastDrive), Qt::MatchExactly);
        const bool ready = drive >= 0 && isDriveReady(drives_[static_cast<std::size_t>(drive)]);
        if (ready)
            Drive1->setCurrentIndex(drive);
        std::string folder = store_.lastFolder;
        if (drive >= 0 && !ready) {
            // Nothing inside a drive that is not ready can be shown: open
            // where its top folder hangs, on the drive holding that, so the
            // drive list and the folder list agree.
            const QString top = QDir::cleanPath(drives_[static_cast<std::size_t>(drive)].root);
            if (folderIsUnder(displayName(folder), top))
                folder = nameBytes(QFileInfo(top).path());
            Dir1->setPath(folder);
            showDrive(driveIndexOf(drives_, Dir1->path()));
        } else {
            Dir1->setPath(folder);
        }
    }
    showPath(Dir1->pathBytes());
    store_.selectedFile.clear();
    Command1->setEnabled(false);
}

std::string Form2::currentFolderOf(const DriveInfo& drive) const
{
    // Like every drive, each keeps a current folder of its own: the process's
    // folder on the drive holding it, the top folder on the others.
    const std::string processFolder = nearestUsableFolder(currentFolderBytes());
    if (driveIndexOf(drives_, displayName(processFolder)) == Drive1->currentIndex())
        return processFolder;
    return nameBytes(drive.root);
}

void Form2::showDrive(int index)
{
    if (index < 0 || index == Drive1->currentIndex())
        return;
    shownDrive_ = index;  // the change handler sees no change
    Drive1->setCurrentIndex(index);
}

void Form2::sayFolderRefused(const QString& folder)
{
    showMessageBox(messageBox_, this, uiText(TextId::FolderCannotOpen, {{"folder", folder.toStdString()}}),
                   uiText(TextId::ErrorTitle), MessageIcon::Exclamation);
}

void Form2::Drive1_Change()
{
    const int index = Drive1->currentIndex();
    if (index < 0)
        return;
    const DriveInfo& drive = drives_[static_cast<std::size_t>(index)];
    if (!isDriveReady(drive)) {
        // The drive list keeps showing the drive; everything else stays on
        // the previous folder.
        showMessageBox(messageBox_, this, uiText(TextId::DriveNotReady), uiText(TextId::ErrorTitle),
                       MessageIcon::Exclamation);
        return;
    }
    Dir1->setPath(currentFolderOf(drive));
    File1->setPath(Dir1->pathBytes());
    showPath(Dir1->pathBytes());
    Command1->setEnabled(false);
}

void Form2::Dir1_Change()
{
    File1->setPath(Dir1->pathBytes());
    showPath(Dir1->pathBytes());
    Command1->setEnabled(false);
}

void Form2::File1_Click(const std::string& fileName)
{
    // In the root folder the name follows its "/" without a second one.
    showPath(joinPath(File1->path(), fileName));
    Command1->setEnabled(true);
}

void Form2::File1_DblClick(const std::string& fileName)
{
    File1_Click(fileName);
    Command1_Click();
}

void Form2::showPath(const std::string& path)
{
    shownPath_ = path;
    shownText_ = displayName(path);
    Text1->setText(shownText_);
}

std::string Form2::typedPath() const
{
    if (Text1->text() == shownText_ && !shownPath_.empty())
        return shownPath_;
    const std::string typed = nameBytes(Text1->text().trimmed());
    if (typed.empty() || typed.front() == '/')
        return typed;
    return cleanPathBytes(joinPath(Dir1->pathBytes(), typed));
}

void Form2::Text1_Change()
{
    Command1->setEnabled(endsInPictureExtension(Text1->text().trimmed().toStdString()));
}

void Form2::Command1_Click()
{
    store_.selectedFile = typedPath();
    store_.lastFolder = Dir1->pathBytes();
    store_.lastDrive = Drive1->currentText().toStdString();
    accept();
}

void Form2::Command2_Click()
{
    store_.selectedFile.clear();
    reject();
}

void Form2::setVisible(bool visible)
{
    if (visible && !placed_) {
        placed_ = true;
        // The chooser's frame is drawn by the same window manager as its
        // opener's, so it is as wide as the opener's.
        const QMargins frame = frameMarginsOf(parentWidget() ? parentWidget()->window() : nullptr);
        placeCentred(this, parentWidget(), size().grownBy(frame));
    }
    QDialog::setVisible(visible);
}

void Form2::keyPressEvent(QKeyEvent* event)
{
    // Neither button answers Enter or Esc: the player clicks or uses the
    // access keys. Closing by the frame still cancels.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

}  // namespace pw
