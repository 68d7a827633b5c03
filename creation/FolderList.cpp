#include "FolderList.h"

#include "DriveList.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

namespace pw {

namespace {

constexpr int kFolderRole = Qt::UserRole + 1;
constexpr int kDepthRole = Qt::UserRole + 2;
constexpr int kIndentPerStep = 8;  // pixels each step in

// Draws each entry indented by its depth. The indent is drawn, not put into
// the entry's text as blanks, so typing a name finds it.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(option.rect.left() + indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(indent(index), 0);
    }

private:
    static int indent(const QModelIndex& index) { return kIndentPerStep * index.data(kDepthRole).toInt(); }
};

}  // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new IndentDelegate(this));
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { openEntry(item); });
}

QString FolderList::folderOf(const QListWidgetItem* item)
{
    return item ? item->data(kFolderRole).toString() : QString();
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

void FolderList::openEntry(const QListWidgetItem* item)
{
    if (!item)
        return;
    const QString folder = folderOf(item);
    if (!isUsableFolder(folder)) {
        // Gone since the list was filled, or not ours to read: say so and
        // stay, with the list brought up to date.
        fill();
        emit folderRefused(folder);
        return;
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

void FolderList::setPath(const QString& folder)
{
    const QString target = nearestUsableFolder(folder);
    if (target == path_) {
        fill();
        return;
    }
    path_ = target;
    fill();
    emit pathChanged(path_);
}

void FolderList::fill()
{
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const auto add = [this](const QIcon& icon, const QString& label, const QString& folder, int depth) {
        auto* entry = new QListWidgetItem(icon, label, this);
        entry->setData(kFolderRole, folder);
        entry->setData(kDepthRole, depth);
        return entry;
    };

    // The chain from the root down to the current folder, each one step in.
    QListWidgetItem* current = add(openIcon, QStringLiteral("/"), QStringLiteral("/"), 0);
    const QStringList parts = path_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString built;
    for (int i = 0; i < parts.size(); ++i) {
        built += QLatin1Char('/') + parts[i];
        current = add(openIcon, parts[i], built, i + 1);
    }
    // The folders inside the current one; hidden ones stay hidden. Qt lists
    // a symbolic link to a device or a pipe among the folders too: only
    // links that lead to a real folder stay.
    const QString base = path_ == QLatin1String("/") ? QString() : path_;
    const QFileInfoList subFolders =
        QDir(path_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : subFolders) {
        if (info.isDir())
            add(closedIcon, info.fileName(), base + QLatin1Char('/') + info.fileName(),
                static_cast<int>(parts.size()) + 1);
    }
    setCurrentItem(current);
    scrollToItem(current);
}

}  // namespace pw
