#pragma once
// The chooser's file list: the regular files of one folder whose names match
// a pattern list such as "*.bmp;*.gif;*.jpg;*.ico", letter case ignored.
// Pipes, devices, sockets and folders never appear, whatever their names.

#include <QListView>
#include <QStringListModel>

namespace pw {

class FileList : public QListView {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    void setPattern(const QString& patterns);  // separated by ";"
    QString pattern() const { return pattern_; }

    // Lists the folder; one that cannot be read shows an empty list.
    void setPath(const QString& folder);
    QString path() const { return path_; }

    QStringList fileNames() const { return model_.stringList(); }
    QString fileNameAt(const QModelIndex& index) const;
    // Row of a file name, or -1.
    int rowOf(const QString& fileName) const;

signals:
    void fileClicked(const QString& fileName);
    void fileDoubleClicked(const QString& fileName);

private:
    void refresh();

    QStringListModel model_;
    QString pattern_;
    QString path_;
};

}  // namespace pw
