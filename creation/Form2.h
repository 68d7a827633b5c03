#pragma once
// The picture file chooser: a drive list, a folder list, a file list showing
// only pictures, and a file-name box. Its result goes to the game store:
// selectedFile, and on OK lastFolder and lastDrive, so the next chooser opens
// where this one was closed with OK.

#include "DriveList.h"
#include "FileList.h"
#include "FolderList.h"
#include "GameStore.h"
#include "MessageBox.h"

#include <QDialog>

#include <string>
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
    // messageBox: who shows the chooser's message boxes (the real box when
    // empty).
    explicit Form2(QWidget* parent = nullptr, GameStore& store = gameStore(), DriveSource drives = {},
                   MessageBoxHandler messageBox = {});

    // Handlers, as the controls call them.
    void Drive1_Change();
    void Dir1_Change();
    // fileName: the bytes of the clicked file's name.
    void File1_Click(const std::string& fileName);
    void File1_DblClick(const std::string& fileName);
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

    // The file-name box's text as a path (its bytes): blanks around it
    // dropped, and a relative name taken inside the folder the list shows.
    // While the box still holds the path a list put there, the bytes of that
    // path, so a name that is not valid UTF-8 comes back whole.
    std::string typedPath() const;

    // Centred on the window that opened it, like the game's other windows.
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    std::string currentFolderOf(const DriveInfo& drive) const;
    // Shows a drive in the drive list without running Drive1_Change.
    void showDrive(int index);
    void sayFolderRefused(const QString& folder);
    // Puts a path into the file-name box, shown as text, its bytes kept.
    void showPath(const std::string& path);

    GameStore& store_;
    MessageBoxHandler messageBox_;
    std::vector<DriveInfo> drives_;
    std::string shownPath_;  // the bytes of the path showPath last put into Text1
    QString shownText_;      // and the text it showed for them
    int shownDrive_ = -1;  // the drive list's value, for telling a real change
    bool placed_ = false;
};

}  // namespace pw
