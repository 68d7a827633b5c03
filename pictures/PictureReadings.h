#pragma once
// One reading of each chosen picture: its preview and the warrior it gives,
// read together, kept and handed out again while the file stays the same
// (same file, size and modification time). Choosing a large picture reads
// it once; choosing it for the other player too, its status box, the start
// button and the battle window's preview find the reading ready. Only
// readings that succeeded are kept, a few files at most.
//
// The windows read on worker threads: every function here may be called
// from several threads at once. Two threads asking for the same reading
// while it is being made share it instead of reading the file twice.

#include "DeriveWarrior.h"

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pw {

namespace picture {
class PictureFile;
}

struct PictureReading {
    QImage preview;        // for the display size it was read for; null when the file gives no warrior
    DeriveResult warrior;  // over the window colour (kWindowBackground)
};

class PictureReadings {
public:
    // The readings the windows share.
    static PictureReadings& shared();

    // The preview for a display of `previewSize` pixels (see decodePreview)
    // and the warrior over the window colour, from one reading of the file.
    std::shared_ptr<const PictureReading> read(const std::string& path, QSize previewSize);

    // The warrior alone, its transparent pixels over `background`.
    DeriveResult warrior(const std::string& path, Rgb background = kWindowBackground);
    // The preview alone (its warrior is read along, as by read()).
    QImage preview(const std::string& path, QSize size) { return read(path, size)->preview; }

    // How many times a file was actually read since the readings were made
    // (a preview with its warrior counting once): what the tests look at.
    int fileReads() const;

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
        std::vector<std::pair<QSize, std::shared_ptr<const PictureReading>>> readings;
    };
    // A reading another thread is making.
    struct InFlight {
        std::string path;
        Stamp stamp;
        QSize size;
        std::shared_ptr<const PictureReading> result;  // set once it is made
        bool done = false;
    };

    // From the descriptor of the file a reading opened.
    static std::optional<Stamp> stampOf(const picture::PictureFile& file);
    static std::shared_ptr<const PictureReading> readFile(const picture::PictureFile& file, QSize previewSize);
    // With mutex_ held.
    Entry* find(const std::string& path, const Stamp& stamp);
    Entry& entryFor(const std::string& path, const Stamp& stamp);
    std::shared_ptr<const PictureReading> keptReading(const std::string& path, const Stamp& stamp, QSize size);

    static constexpr std::size_t kFilesKept = 4;
    mutable std::mutex mutex_;
    std::condition_variable readingMade_;
    std::list<Entry> entries_;  // the most recently used first
    std::list<std::shared_ptr<InFlight>> inFlight_;
    int fileReads_ = 0;
};

}  // namespace pw
