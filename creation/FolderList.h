#pragma once
// The chooser's folder list: the chain of folders from "/" down to the
// current one, each one step further in, then the current folder's
// sub-folders. A double click or Enter opens an entry; a single click only
// highlights it. Typing the start of a name moves to it.

#include <QListWidget>

namespace pw {

class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    QString path() const { return path_; }

    // Moves to the folder, or to its nearest usable parent when it cannot be
    // listed (gone, not a folder, no permission). pathChanged is emitted only
    // when the shown folder really changes; otherwise the list is refreshed.
    void setPath(const QString& folder);

    // Opens an entry as a double click does: a folder that cannot be listed
    // is refused (folderRefused) and the list stays where it is.
    void openEntry(const QListWidgetItem* item);

    // The folder an entry stands for.
    static QString folderOf(const QListWidgetItem* item);
    // How many steps in an entry is drawn (0 for "/").
    static int depthOf(const QListWidgetItem* item);

    // The entry of a folder, or nullptr.
    QListWidgetItem* itemForFolder(const QString& folder) const;

signals:
    void pathChanged(const QString& folder);
    void folderRefused(const QString& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();

    QString path_;
};

}  // namespace pw
