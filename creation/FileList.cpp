#include "FileList.h"

#include <QDirIterator>

#include <algorithm>

namespace pw {

FileList::FileList(QWidget* parent) : QListView(parent)
{
    setModel(&model_);
    // Every row has the same height, so a folder of many thousand pictures
    // lays out at once.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit fileClicked(fileNameAt(index));
    });
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit fileDoubleClicked(fileNameAt(index));
    });
    // Selecting a file from the keyboard (the arrow keys, or Space on the
    // entry that has the focus frame) picks it as a click does.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) {
                if (!selected.indexes().isEmpty())
                    emit fileClicked(fileNameAt(selected.indexes().constFirst()));
            });
}

void FileList::setPattern(const QString& patterns)
{
    pattern_ = patterns;
    refresh();
}

void FileList::setPath(const QString& folder)
{
    path_ = folder;
    refresh();
}

QString FileList::fileNameAt(const QModelIndex& index) const
{
    return model_.data(index, Qt::DisplayRole).toString();
}

int FileList::rowOf(const QString& fileName) const
{
    return static_cast<int>(model_.stringList().indexOf(fileName));
}

void FileList::refresh()
{
    QStringList names;
    if (!path_.isEmpty()) {
        const QStringList filters = pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Regular files and links to them only: QDir::Files without
        // QDir::System still lets through a link to a device or a pipe.
        // Without QDir::CaseSensitive the patterns ignore letter case.
        QDirIterator it(path_, filters, QDir::Files);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            if (info.isFile())
                names << info.fileName();
        }
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            const int byLetters = a.compare(b, Qt::CaseInsensitive);
            return byLetters != 0 ? byLetters < 0 : a < b;
        });
    }
    clearSelection();
    model_.setStringList(names);
    scrollToTop();
}

}  // namespace pw
