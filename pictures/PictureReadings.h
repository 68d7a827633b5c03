#pragma once
// One reading of each chosen picture. Reading a picture for its preview
// reads its warrior too, and both are kept and reused while the file stays
// the same (same file, size and modification time): choosing a large
// picture reads it, and its status box, the start button and the battle
// window's preview find the reading ready instead of reading the file three
// more times. Only readings that succeeded are kept, a few files at most.

#include "DeriveWarrior.h"

#include <QImage>
#include <QSize>

#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pw {

namespace picture {
class PictureFile;
}

class PictureReadings {
public:
    // The readings the windows share.
    static PictureReadings& shared();

    // The warrior of the picture, its transparent pixels over `background`.
    DeriveResult warrior(const std::string& path, Rgb background = kWindowBackground);
    // The preview for a display of `size` pixels (see decodePreview); the
    // warrior over the window colour is read along with it.
    QImage preview(const std::string& path, QSize size);

    // How many times a file was actually read since the readings were made
    // (a preview with its warrior counting once): what the tests look at.
    int fileReads() const { return fileReads_; }

private:
    // What tells one version of a file from another.
    struct Stamp {
        unsigned long long device = 0, inode = 0;
        long long size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct Entry {
        std::string path;
        Stamp stamp;
        std::vector<std::pair<Rgb, DeriveResult>> warriors;
        std::vector<std::pair<QSize, QImage>> previews;
    };
    // From the descriptor of the file a reading opened.
    static std::optional<Stamp> stampOf(const picture::PictureFile& file);
    Entry* find(const std::string& path, const Stamp& stamp);
    Entry& entryFor(const std::string& path, const Stamp& stamp);
    void keepWarrior(const picture::PictureFile& file, const std::string& path, const Stamp& stamp, Rgb background,
                     const DeriveResult& result);

    static constexpr std::size_t kFilesKept = 4;
    std::list<Entry> entries_;  // the most recently used first
    int fileReads_ = 0;
};

}  // namespace pw
