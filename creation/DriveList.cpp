/*
 * Builds the list of places offered as drives: the root, the home folder, then removable media
 * under /media, /run/media or /mnt, whether mounted now or only listed in /etc/fstab, sorted by
 * path. The other functions check whether a drive or folder can be entered, walk up from a folder
 * to the nearest one that can, and find which drive a folder lies on by the longest matching root.
 */
#include "DriveList.h"

#include "FileNameBytes.h"
#include "UiText.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTextStream>

#include <algorithm>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace pw {

namespace {

const QStringList kMediaRoots = {QStringLiteral("/media"), QStringLiteral("/run/media"), QStringLiteral("/mnt")};

bool isMediaMountPoint(const QString& mountPoint)
{
    return std::any_of(kMediaRoots.begin(), kMediaRoots.end(), [&](const QString& top) {
        // The required slash means a top of /mnt matches /mnt/usb but not /mnt2.
        return mountPoint == top || mountPoint.startsWith(top + QLatin1Char('/'));
    });
}

// /etc/fstab writes a blank inside a mount point as \040.
QString unescapeFstab(const QString& field)
{
    QString out = field;
    // Only the octal escapes for blank and tab are undone.
    out.replace(QLatin1String("\\040"), QLatin1String(" "));
    out.replace(QLatin1String("\\011"), QLatin1String("\t"));
    return out;
}

QString cleanFolder(const QString& folder)
{
    // Makes the path absolute against the current folder, resolves . and .., and drops any
    // trailing slash, so "/media/usb/" becomes "/media/usb".
    QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    return clean.isEmpty() ? QStringLiteral("/") : clean;
}

}  // namespace

bool folderIsUnder(const QString& folder, const QString& root)
{
    // For the root, root + '/' would give "//", so any absolute folder counts as under it. The
    // folder is expected to be cleaned already.
    if (root == QLatin1String("/"))
        return folder.startsWith(QLatin1Char('/'));
    return folder == root || folder.startsWith(root + QLatin1Char('/'));
}

std::vector<DriveInfo> systemDrives()
{
    std::vector<DriveInfo> drives;
    drives.push_back({uiText(TextId::DriveRoot), QStringLiteral("/"), false});
    const QString home = cleanFolder(QDir::homePath());
    if (home != QLatin1String("/"))
        drives.push_back({uiText(TextId::DriveHome), home, false});

    std::vector<DriveInfo> media;
    // Each mount point is listed once. Mounted volumes come first, so their labelled entry wins
    // over the same point read from /etc/fstab.
    std::set<QString> seen;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString mountPoint = cleanFolder(volume.rootPath());
        if (!isMediaMountPoint(mountPoint) || !seen.insert(mountPoint).second)
            continue;
        const QString label = volume.name();
        // For example, "USB (/media/usb)", or the bare mount point when the volume has no label.
        const QString name = label.isEmpty() ? mountPoint : label + QStringLiteral(" (") + mountPoint + QLatin1Char(')');
        media.push_back({name, mountPoint, true});
    }
    // Removable media the system knows of but that are not mounted now.
    QFile fstab(QStringLiteral("/etc/fstab"));
    if (fstab.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&fstab);
        QString line;
        while (in.readLineInto(&line)) {
            // simplified collapses runs of blanks and tabs, so the split yields the fields, the
            // second of which is the mount point.
            const QStringList fields = line.simplified().split(QLatin1Char(' '));
            if (fields.size() < 2 || fields[0].startsWith(QLatin1Char('#')))
                continue;
            const QString mountPoint = cleanFolder(unescapeFstab(fields[1]));
            if (!isMediaMountPoint(mountPoint) || !seen.insert(mountPoint).second)
                continue;
            media.push_back({mountPoint, mountPoint, true});
        }
    }
    // Only the media are sorted, so the root and home entries stay first.
    std::sort(media.begin(), media.end(), [](const DriveInfo& a, const DriveInfo& b) { return a.root < b.root; });
    drives.insert(drives.end(), media.begin(), media.end());
    return drives;
}

bool isUsableFolder(const std::string& folder)
{
    struct stat st {};
    // Read and search permission are both needed to list the folder and to enter it.
    return !folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(folder.c_str(), R_OK | X_OK) == 0;
}

bool isDriveReady(const DriveInfo& drive)
{
    if (!isUsableFolder(nameBytes(drive.root)))
        return false;
    if (!drive.mustBeMounted)
        return true;
    // A media entry also needs a volume mounted exactly at its root; otherwise the empty mount
    // folder on the parent file system would pass.
    const QStorageInfo volume(drive.root);
    return volume.isValid() && volume.isReady() && cleanFolder(volume.rootPath()) == cleanFolder(drive.root);
}

std::string nearestUsableFolder(const std::string& folder)
{
    const std::string home = nameBytes(cleanFolder(QDir::homePath()));
    // An empty folder starts from home. The loop then climbs parents, for example from
    // "/media/usb/photos" to "/media/usb" to "/media", and stops at "/".
    std::string candidate = folder.empty() ? home : absolutePathBytes(folder);
    while (true) {
        if (isUsableFolder(candidate))
            return candidate;
        if (candidate == "/")
            break;
        candidate = folderOfPath(candidate);
    }
    return isUsableFolder(home) ? home : std::string("/");
}

int driveIndexOf(const std::vector<DriveInfo>& drives, const QString& folder)
{
    int best = -1;
    qsizetype bestLength = -1;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const QString root = cleanFolder(drives[i].root);
        // The longest matching root wins: "/home/u/x" matches both "/" and "/home/u", and the
        // result is home. The result is -1 when no root matches.
        if (folderIsUnder(folder, root) && root.size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = root.size();
        }
    }
    return best;
}

}  // namespace pw
