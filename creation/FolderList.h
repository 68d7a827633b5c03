#pragma once
// The chooser's folder list: the chain of folders from "/" down to the
// current one, then the current folder's sub-folders. A double click opens an
// entry; a single click only highlights it.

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

    // The folder an entry stands for.
    static QString folderOf(const QListWidgetItem* item);

    // The entry of a folder, or nullptr.
    QListWidgetItem* itemForFolder(const QString& folder) const;

signals:
    void pathChanged(const QString& folder);

private:
    void fill();

    QString path_;
};

}  // namespace pw
