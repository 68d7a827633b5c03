#include "FolderList.h"

#include "DriveList.h"

#include <QApplication>
#include <QDir>
#include <QStyle>

namespace pw {

namespace {
constexpr int kFolderRole = Qt::UserRole + 1;
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { setPath(folderOf(item)); });
}

QString FolderList::folderOf(const QListWidgetItem* item)
{
    return item ? item->data(kFolderRole).toString() : QString();
}

QListWidgetItem* FolderList::itemForFolder(const QString& folder) const
{
    for (int row = 0; row < count(); ++row) {
        if (folderOf(item(row)) == folder)
            return item(row);
    }
    return nullptr;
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

    // The chain from the root down to the current folder, each one step in.
    QStringList chain{QStringLiteral("/")};
    const QStringList parts = path_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString built;
    for (const QString& part : parts) {
        built += QLatin1Char('/') + part;
        chain << built;
    }
    QListWidgetItem* current = nullptr;
    for (int depth = 0; depth < chain.size(); ++depth) {
        const QString label = depth == 0 ? QStringLiteral("/") : parts[depth - 1];
        auto* entry = new QListWidgetItem(openIcon, QString(depth * 2, QLatin1Char(' ')) + label, this);
        entry->setData(kFolderRole, chain[depth]);
        current = entry;
    }
    // The folders inside the current one; hidden ones stay hidden.
    const QString base = path_ == QLatin1String("/") ? QString() : path_;
    const QString indent(chain.size() * 2, QLatin1Char(' '));
    const QStringList subFolders =
        QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subFolders) {
        auto* entry = new QListWidgetItem(closedIcon, indent + name, this);
        entry->setData(kFolderRole, base + QLatin1Char('/') + name);
    }
    setCurrentItem(current);
    scrollToItem(current);
}

}  // namespace pw
