/*
 * Turns command-line arguments into a sorted list of picture files to read, a sorted list of
 * skipped paths with reasons, and a count of other files. searchPictures sorts the arguments and
 * removes duplicates, then a Searcher takes each one in turn. Folders are walked depth first in
 * sorted name order. A regular file named as an argument is taken whatever its name, while inside
 * folders only names with a picture extension are taken. Files and folders are identified by
 * device and inode, so a file reached under two names is read once and a folder is searched once.
 * finish must run last.
 */
#include "PictureSearch.h"

#include "PictureKinds.h"
#include "PseudoFileSystems.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace pw {

namespace {

using FileId = std::pair<dev_t, ino_t>;

class Searcher {
public:
    PictureSearch result;

    void argument(const std::string& path)
    {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            skip(path, whyNoEntry(path, errno));
            return;
        }
        if (onPseudoFileSystem(path, st, true))
            return;
        if (S_ISDIR(st.st_mode)) {
            folder(path, st);
        } else if (S_ISREG(st.st_mode)) {
            file(path, st);  // named on purpose: read whatever its name
        } else {
            skip(path, "not a regular file");
        }
    }

    void finish()
    {
        // The map is keyed by device and inode, not path, so the paths come out in no useful
        // order; the sort gives them byte order.
        for (auto& [id, path] : files_)
            result.files.push_back(std::move(path));
        std::sort(result.files.begin(), result.files.end());
        std::sort(result.skipped.begin(), result.skipped.end(),
                  [](const SkippedEntry& a, const SkippedEntry& b) { return a.path < b.path; });
    }

private:
    std::map<FileId, std::string> files_;  // each file once, under its first name
    std::set<FileId> searched_;            // folders already searched
    // Unlike searched_, which only grows, this holds just the chain of folders from an argument
    // down to the current one, filled and emptied by folder().
    std::set<FileId> ancestors_;           // the folders the search is inside of
    PseudoFileSystems pseudo_;

    // A folder, or a file that would be read, on a file system of no real
    // files is listed and left alone; other files there are not counted.
    bool onPseudoFileSystem(const std::string& path, const struct stat& st, bool wouldRead)
    {
        const std::string& kind = pseudo_.kindOf(path, st);
        if (kind.empty())
            return false;
        // A file passed over for its name (wouldRead false) still returns true but gets no entry,
        // so it is neither listed nor counted among the other files.
        if (S_ISDIR(st.st_mode))
            skip(path, "not searched: " + kind + " holds no real files");
        else if (wouldRead)
            skip(path, "not read: " + kind + " holds no real files");
        return true;
    }

    void skip(const std::string& path, std::string reason) { result.skipped.push_back({path, std::move(reason)}); }

    static std::string whyNoEntry(const std::string& path, int error)
    {
        if (error == ELOOP)
            return "symbolic link loop";
        struct stat link {};
        // stat() follows links, so ENOENT for a path that lstat() still finds as a link means the
        // link's target is gone.
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return "broken symbolic link";
        if (error == ENOENT)
            return "no such file or folder";
        return std::strerror(error);
    }

    void file(const std::string& path, const struct stat& st)
    {
        const FileId id{st.st_dev, st.st_ino};
        const auto it = files_.find(id);
        if (it == files_.end()) {
            files_.emplace(id, path);
        } else if (path != it->second) {
            // The same file twice (a link, or named twice): read it once.
            std::string kept = std::min(path, it->second), dropped = std::max(path, it->second);
            it->second = kept;
            skip(dropped, "the same file as " + kept);
        }
    }

    void folder(const std::string& path, const struct stat& st)
    {
        const FileId id{st.st_dev, st.st_ino};
        // Checked before searched_, because every ancestor is also in searched_. A way back into
        // the current chain is reported as a loop, while a folder reached again from elsewhere is
        // passed over silently.
        if (ancestors_.count(id)) {
            skip(path, "symbolic link loop: leads back into a folder being searched");
            return;
        }
        if (!searched_.insert(id).second)
            return;  // already searched under another name
        DIR* dir = ::opendir(path.c_str());
        if (!dir) {
            skip(path, std::string("folder cannot be searched: ") + std::strerror(errno));
            return;
        }
        std::vector<std::string> names;
        // readdir() returns null both at the end and on an error; only errno, cleared here, tells
        // the two apart.
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        const int readError = errno;
        ::closedir(dir);
        if (readError != 0)
            skip(path, std::string("folder only partly searched: ") + std::strerror(readError));
        // Makes the walk the same on every run, whatever order the file system lists entries in.
        std::sort(names.begin(), names.end());

        ancestors_.insert(id);
        const std::string prefix = path.back() == '/' ? path : path + "/";
        for (const std::string& name : names)
            entry(prefix + name);
        ancestors_.erase(id);
    }

    void entry(const std::string& path)
    {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            skip(path, whyNoEntry(path, errno));
            return;
        }
        // Only a file with a picture name would be read, so only such a file on a pseudo file
        // system is listed as not read.
        if (onPseudoFileSystem(path, st, endsInPictureExtension(path)))
            return;
        if (S_ISDIR(st.st_mode)) {
            folder(path, st);
        } else if (!endsInPictureExtension(path)) {
            if (S_ISREG(st.st_mode))
                ++result.otherFiles;
        } else if (S_ISREG(st.st_mode)) {
            file(path, st);
        } else {
            skip(path, "not a regular file");
        }
    }
};

}  // namespace

PictureSearch searchPictures(std::vector<std::string> arguments)
{
    std::sort(arguments.begin(), arguments.end());
    arguments.erase(std::unique(arguments.begin(), arguments.end()), arguments.end());
    Searcher searcher;
    for (const std::string& a : arguments)
        searcher.argument(a);
    searcher.finish();
    return searcher.result;
}

}  // namespace pw
