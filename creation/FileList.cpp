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
    // Moving through the list with the arrow keys picks a file as a click does.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid() && selectionModel()->isSelected(current))
                    emit fileClicked(fileNameAt(current));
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
        // QDir::Files without QDir::System: regular files (and links to them)
        // only. Without QDir::CaseSensitive the patterns ignore letter case.
        QDirIterator it(path_, filters, QDir::Files);
        while (it.hasNext())
            names << it.nextFileInfo().fileName();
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
