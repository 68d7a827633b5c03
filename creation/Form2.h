#pragma once
// The picture file chooser: a drive list, a folder list, a file list showing
// only pictures, and a file-name box. Its result goes to the game store:
// selectedFile, and on OK lastFolder and lastDrive, so the next chooser opens
// where this one was closed with OK.

#include "DriveList.h"
#include "FileList.h"
#include "FolderList.h"
#include "GameStore.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pw {

class Form2 : public QDialog {
    Q_OBJECT
public:
    // drives: where the drive list comes from (the system's when empty).
    explicit Form2(QWidget* parent = nullptr, GameStore& store = gameStore(), DriveSource drives = {});

    // Handlers, as the controls call them.
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click(const QString& fileName);
    void File1_DblClick(const QString& fileName);
    void Text1_Change();
    void Command1_Click();
    void Command2_Click();

    // The controls.
    QComboBox* Drive1 = nullptr;
    FolderList* Dir1 = nullptr;
    FileList* File1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;  // OK
    QPushButton* Command2 = nullptr;  // cancel

    const std::vector<DriveInfo>& drives() const { return drives_; }

    // The file-name box's text as a path: blanks around it dropped, and a
    // relative name taken inside the folder the list shows.
    QString typedPath() const;

    // Centred on the window that opened it, like the game's other windows.
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    QString currentFolderOf(const DriveInfo& drive) const;
    // Shows a drive in the drive list without running Drive1_Change.
    void showDrive(int index);
    void sayFolderRefused(const QString& folder);

    GameStore& store_;
    std::vector<DriveInfo> drives_;
    int shownDrive_ = -1;  // the drive list's value, for telling a real change
    bool placed_ = false;
};

}  // namespace pw
