#pragma once
// The chooser's folder list: the chain of folders from "/" down to the
// current one, each one step further in, then the current folder's
// sub-folders. A double click or Enter opens an entry; a single click only
// highlights it. Typing the start of a name moves to it.
//
// Folders are held by the bytes of their paths, so a folder whose name is
// not valid UTF-8 is listed (with replacement marks) and opens like any
// other (see FileNameBytes.h). A sub-folder that is a link leading back into
// a folder already on the chain (loop -> .) opens that folder under its real
// path, so the chain never grows loop/loop/loop/...

#include <QListWidget>

#include <string>

namespace pw {

class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    // The folder shown: as text, and the bytes of its path.
    QString path() const;
    const std::string& pathBytes() const { return path_; }

    // Moves to the folder, or to its nearest usable parent when it cannot be
    // listed (gone, not a folder, no permission). pathChanged is emitted only
    // when the shown folder really changes; otherwise the list is refreshed.
    void setPath(const std::string& folder);

    // Opens an entry as a double click does: a folder that cannot be listed
    // is refused (folderRefused) and the list stays where it is.
    void openEntry(const QListWidgetItem* item);

    // The folder an entry stands for, as shown and as bytes.
    static QString folderOf(const QListWidgetItem* item);
    static std::string folderBytesOf(const QListWidgetItem* item);
    // How many steps in an entry is drawn (0 for "/").
    static int depthOf(const QListWidgetItem* item);

    // The entry of a folder (as shown), or nullptr.
    QListWidgetItem* itemForFolder(const QString& folder) const;

signals:
    void pathChanged(const QString& folder);
    void folderRefused(const QString& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();
    // The real path of a sub-folder when it leads back into a folder of the
    // chain, else "".
    std::string loopTarget(const std::string& folder) const;

    std::string path_;
};

}  // namespace pw
