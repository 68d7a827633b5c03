#pragma once
// The chooser's file list: the regular files of one folder whose names match
// a pattern list such as "*.bmp;*.gif;*.jpg;*.ico", letter case ignored.
// Pipes, devices, sockets and folders never appear, whatever their names.
// Names that are not valid UTF-8 are listed too, shown with a replacement
// mark for each stray byte; each entry keeps the bytes of its name, which is
// what a click hands on (see FileNameBytes.h).
//
// The first ↓ (or ↑) in a list where nothing is selected yet selects the
// entry with the focus frame, which is the first one when the list has just
// got the focus, instead of moving past it.

#include <QListView>
#include <QStringListModel>

#include <string>
#include <vector>

namespace pw {

class FileList : public QListView {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    void setPattern(const QString& patterns);  // separated by ";"
    QString pattern() const { return pattern_; }

    // Lists the folder (the bytes of its path); one that cannot be read
    // shows an empty list.
    void setPath(const std::string& folder);
    const std::string& path() const { return path_; }

    // The names as shown, in the list's order.
    QStringList fileNames() const { return model_.stringList(); }
    // The bytes of the name in a row ("" for no row).
    std::string fileNameAt(const QModelIndex& index) const;
    // Row of a name as shown, or -1.
    int rowOf(const QString& fileName) const;

signals:
    // The bytes of the file's name.
    void fileClicked(const std::string& fileName);
    void fileDoubleClicked(const std::string& fileName);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    QStringListModel model_;
    std::vector<std::string> names_;  // the bytes of each row's name
    QString pattern_;
    std::string path_;
};

}  // namespace pw
