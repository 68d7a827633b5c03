#include "FolderList.h"

#include "DriveList.h"
#include "FileNameBytes.h"
#include "FocusFrameDelegate.h"

#include <QKeyEvent>
#include <QStyle>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace pw {

namespace {

constexpr int kFolderRole = Qt::UserRole + 1;  // the folder's path, as bytes (QByteArray)
constexpr int kDepthRole = Qt::UserRole + 2;
constexpr int kInsideRole = Qt::UserRole + 3;  // true for the current folder's sub-folders
constexpr int kIndentPerStep = 8;              // pixels each step in

// Draws each entry indented by its depth. The indent is drawn, not put into
// the entry's text as blanks, so typing a name finds it.
class IndentDelegate : public FocusFrameDelegate {
public:
    using FocusFrameDelegate::FocusFrameDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(option.rect.left() + indent(index));
        FocusFrameDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return FocusFrameDelegate::sizeHint(option, index) + QSize(indent(index), 0);
    }

private:
    static int indent(const QModelIndex& index) { return kIndentPerStep * index.data(kDepthRole).toInt(); }
};

std::string realPath(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

struct SubFolder {
    std::string name;
    QString shown;
};

// The folders inside a folder, links to folders included; hidden ones (a
// leading ".") stay hidden.
std::vector<SubFolder> subFoldersOf(const std::string& folder)
{
    std::vector<SubFolder> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.')
            continue;
        // Followed through links: only those that lead to a real folder
        // stay, not one to a device or a pipe.
        struct stat st {};
        if (::fstatat(::dirfd(dir), name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode))
            found.push_back({name, displayName(name)});
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const SubFolder& a, const SubFolder& b) {
        const int byLetters = a.shown.compare(b.shown, Qt::CaseInsensitive);
        if (byLetters != 0)
            return byLetters < 0;
        return a.shown != b.shown ? a.shown < b.shown : a.name < b.name;
    });
    return found;
}

}  // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new IndentDelegate(this));
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { openEntry(item); });
}

QString FolderList::path() const
{
    return displayName(path_);
}

QString FolderList::folderOf(const QListWidgetItem* item)
{
    return displayName(folderBytesOf(item));
}

std::string FolderList::folderBytesOf(const QListWidgetItem* item)
{
    return item ? item->data(kFolderRole).toByteArray().toStdString() : std::string();
}

int FolderList::depthOf(const QListWidgetItem* item)
{
    return item ? item->data(kDepthRole).toInt() : 0;
}

QListWidgetItem* FolderList::itemForFolder(const QString& folder) const
{
    for (int row = 0; row < count(); ++row) {
        if (folderOf(item(row)) == folder)
            return item(row);
    }
    return nullptr;
}

std::string FolderList::loopTarget(const std::string& folder) const
{
    const std::string target = realPath(folder);
    if (target.empty())
        return {};
    // The chain: "/", then each step down to the folder shown.
    std::string step = path_;
    while (true) {
        if (realPath(step) == target)
            return target;
        if (step == "/")
            return {};
        step = folderOfPath(step);
    }
}

void FolderList::openEntry(const QListWidgetItem* item)
{
    if (!item)
        return;
    std::string folder = folderBytesOf(item);
    if (!isUsableFolder(folder)) {
        // Gone since the list was filled, or not ours to read: say so and
        // stay, with the list brought up to date.
        fill();
        emit folderRefused(displayName(folder));
        return;
    }
    if (item->data(kInsideRole).toBool()) {
        if (const std::string loop = loopTarget(folder); !loop.empty())
            folder = loop;
    }
    setPath(folder);
}

void FolderList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openEntry(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FolderList::setPath(const std::string& folder)
{
    const std::string target = nearestUsableFolder(folder);
    if (target == path_) {
        fill();
        return;
    }
    path_ = target;
    fill();
    emit pathChanged(path());
}

void FolderList::fill()
{
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const auto add = [this](const QIcon& icon, const QString& label, const std::string& folder, int depth,
                            bool inside) {
        auto* entry = new QListWidgetItem(icon, label, this);
        entry->setData(kFolderRole, QByteArray::fromStdString(folder));
        entry->setData(kDepthRole, depth);
        entry->setData(kInsideRole, inside);
        return entry;
    };

    // The chain from the root down to the current folder, each one step in.
    QListWidgetItem* current = add(openIcon, QStringLiteral("/"), "/", 0, false);
    std::string built;
    int depth = 0;
    std::size_t start = 1;
    while (start < path_.size()) {
        std::size_t end = path_.find('/', start);
        if (end == std::string::npos)
            end = path_.size();
        if (end > start) {
            const std::string part = path_.substr(start, end - start);
            built += '/' + part;
            current = add(openIcon, displayName(part), built, ++depth, false);
        }
        start = end + 1;
    }
    // The folders inside the current one.
    for (const SubFolder& sub : subFoldersOf(path_))
        add(closedIcon, sub.shown, joinPath(path_, sub.name), depth + 1, true);
    setCurrentItem(current);
    scrollToItem(current);
}

}  // namespace pw
