#pragma once
// The chooser's "drives" on Linux: the file systems a player can browse, that
// is the root, the home folder, and removable media under /media, /run/media
// and /mnt (mounted ones, and those listed in /etc/fstab but not mounted now,
// which are "not ready" like an empty disc drive).

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace pw {

struct DriveInfo {
    QString name;              // as the drive list shows it, e.g. "/ (root)", "~ home"
    QString root;              // the drive's top folder
    bool mustBeMounted = false;  // only ready while something is mounted at root
};

using DriveSource = std::function<std::vector<DriveInfo>()>;

// Root, home, then removable media in mount-point order.
std::vector<DriveInfo> systemDrives();

// A drive is ready when its top folder can be listed (and, for removable
// media, something is mounted there).
bool isDriveReady(const DriveInfo& drive);

// True when a folder (the bytes of its path, see FileNameBytes.h) exists and
// can be listed.
bool isUsableFolder(const std::string& folder);

// The folder itself when usable, else its nearest usable parent, else the
// home folder, else "/". The result is clean: absolute, no trailing "/".
std::string nearestUsableFolder(const std::string& folder);

// Index of the drive holding the folder (as shown, see FileNameBytes.h): the
// one whose top folder is the longest prefix of it; -1 when none does.
int driveIndexOf(const std::vector<DriveInfo>& drives, const QString& folder);

// True when folder is root or lies below it.
bool folderIsUnder(const QString& folder, const QString& root);

}  // namespace pw
