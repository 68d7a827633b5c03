#include "FileList.h"

#include "FileNameBytes.h"
#include "FocusFrameDelegate.h"

#include <QKeyEvent>
#include <QRegularExpression>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace pw {

namespace {

struct Listed {
    std::string bytes;
    QString shown;
};

// The regular files (or links to them) of a folder whose shown names match
// one of the patterns; hidden files (a leading ".") are left out. Read by
// the bytes of the names, so every file can be listed and opened.
std::vector<Listed> listFiles(const std::string& folder, const std::vector<QRegularExpression>& patterns)
{
    std::vector<Listed> files;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return files;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.')
            continue;
        const QString shown = displayName(name);
        const bool matches = std::any_of(patterns.begin(), patterns.end(),
                                         [&](const QRegularExpression& p) { return p.match(shown).hasMatch(); });
        if (!matches)
            continue;
        // Followed through links: a link to a device or a pipe is no file.
        struct stat st {};
        if (::fstatat(::dirfd(dir), name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode))
            files.push_back({name, shown});
    }
    ::closedir(dir);
    return files;
}

}  // namespace

FileList::FileList(QWidget* parent) : QListView(parent)
{
    setModel(&model_);
    setItemDelegate(new FocusFrameDelegate(this));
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

void FileList::setPath(const std::string& folder)
{
    path_ = folder;
    refresh();
}

std::string FileList::fileNameAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(names_.size()))
        return {};
    return names_[static_cast<std::size_t>(index.row())];
}

int FileList::rowOf(const QString& fileName) const
{
    return static_cast<int>(model_.stringList().indexOf(fileName));
}

void FileList::keyPressEvent(QKeyEvent* event)
{
    // When the list gets the focus, Qt puts the focus frame on the first
    // entry without selecting it, and its first ↓ would then select the
    // second: the first file could not be reached from the keyboard.
    const bool upOrDown = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    const QModelIndex current = currentIndex();
    if (upOrDown && event->modifiers() == Qt::NoModifier && current.isValid() &&
        !selectionModel()->hasSelection()) {
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
        scrollTo(current);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void FileList::refresh()
{
    std::vector<Listed> files;
    if (!path_.empty()) {
        std::vector<QRegularExpression> patterns;
        for (const QString& p : pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns.emplace_back(QRegularExpression::fromWildcard(p, Qt::CaseInsensitive));
        files = listFiles(path_, patterns);
        std::sort(files.begin(), files.end(), [](const Listed& a, const Listed& b) {
            const int byLetters = a.shown.compare(b.shown, Qt::CaseInsensitive);
            if (byLetters != 0)
                return byLetters < 0;
            return a.shown != b.shown ? a.shown < b.shown : a.bytes < b.bytes;
        });
    }
    QStringList shown;
    names_.clear();
    for (Listed& file : files) {
        shown << file.shown;
        names_.push_back(std::move(file.bytes));
    }
    clearSelection();
    model_.setStringList(shown);
    scrollToTop();
}

}  // namespace pw
