/*
 * Keeps successful readings in a list of at most kFilesKept entries, each found by path and a
 * stamp of the open file, and lets threads share one reading. read() and warrior() stamp the file
 * and look for a kept result under mutex_. On a miss they read with the lock released, then lock
 * again and store the result only if the stamp is unchanged. read() also lists each stamped
 * reading in inFlight_, so a thread asking for the same path, stamp and size waits on readingMade_
 * for that result.
 */
#include "PictureReadings.h"

#include "PictureFile.h"
#include "PictureKindTable.h"
#include "PicturePreview.h"

#include <future>

#include <sys/stat.h>

namespace pw {

PictureReadings& PictureReadings::shared()
{
    // A function-local static is built once, even when several threads first call at once.
    static PictureReadings readings;
    return readings;
}

std::optional<PictureReadings::Stamp> PictureReadings::stampOf(const picture::PictureFile& file)
{
    // Device and inode tell files apart, while size and the nanosecond modification time tell
    // versions apart. A file with no status gets no stamp, so its readings are neither kept nor
    // shared.
    struct stat st {};
    if (!file.status(st))
        return std::nullopt;
    return Stamp{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                 static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                 static_cast<long long>(st.st_mtim.tv_nsec)};
}

PictureReadings::Entry* PictureReadings::find(const std::string& path, const Stamp& stamp)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->path != path)
            continue;
        // The same path with another stamp is a changed file: its entry is dropped, so its results
        // are never handed out.
        if (!(it->stamp == stamp)) {
            entries_.erase(it);  // the file has changed since
            return nullptr;
        }
        // A hit moves to the front, leaving the least recently used entry at the back.
        entries_.splice(entries_.begin(), entries_, it);
        return &entries_.front();
    }
    return nullptr;
}

PictureReadings::Entry& PictureReadings::entryFor(const std::string& path, const Stamp& stamp)
{
    if (Entry* entry = find(path, stamp))
        return *entry;
    entries_.push_front(Entry{path, stamp, {}, {}});
    // A fifth file evicts the back entry; callers keep the readings they already hold through
    // their shared_ptr.
    if (entries_.size() > kFilesKept)
        entries_.pop_back();
    return entries_.front();
}

std::shared_ptr<const PictureReading> PictureReadings::keptReading(const std::string& path, const Stamp& stamp,
                                                                   QSize size)
{
    if (Entry* entry = find(path, stamp))
        for (const auto& [shownAt, reading] : entry->readings)
            if (shownAt == size)
                return reading;
    return nullptr;
}

std::shared_ptr<const PictureReading> PictureReadings::readFile(const picture::PictureFile& file, QSize previewSize)
{
    auto reading = std::make_shared<PictureReading>();
    // Where Qt decodes the preview whole, apart from the game's own reader of
    // the warrior (WebP, TIFF), both run at once, on the one open file.
    const picture::PictureKind* kind = file.isOpen() ? picture::kindOf(file) : nullptr;
    std::future<DeriveResult> alongside;
    if (kind && kind->previewApartFromWarrior)
        alongside = std::async(std::launch::async, [&file] { return DeriveWarrior(file, kWindowBackground); });
    std::optional<SampleOutcome> sample;
    reading->preview = decodePreview(file, previewSize, &sample);
    if (alongside.valid()) {
        reading->warrior = alongside.get();
    } else if (sample) {
        // The readers that meet the warrior's samples on their way through
        // the file hand them over (or why the file cannot be read).
        reading->warrior.picture = std::move(*sample);
        // Colours are derived only from samples that succeeded; a failure keeps its error and
        // reason.
        if (reading->warrior.ok())
            reading->warrior.derivation = deriveFromColours(reading->warrior.picture.sample.colours);
    } else {
        // No samples came along, so the warrior takes a second pass over the file.
        reading->warrior = DeriveWarrior(file, kWindowBackground);
    }
    return reading;
}

std::shared_ptr<const PictureReading> PictureReadings::read(const std::string& path, QSize previewSize)
{
    // The stamp comes from the file the reading opens, and the reading reads
    // that very file.
    const picture::PictureFile file(path);
    const std::optional<Stamp> stamp = stampOf(file);
    std::unique_lock lock(mutex_);
    std::shared_ptr<InFlight> mine;
    if (stamp) {
        if (auto kept = keptReading(path, *stamp, previewSize))
            return kept;
        for (const auto& other : inFlight_) {
            if (other->path == path && other->stamp == *stamp && other->size == previewSize) {
                const std::shared_ptr<InFlight> theirs = other;
                // theirs keeps the record alive after its maker removes it from inFlight_. Each
                // waiter wakes on notify_all and checks its own record, getting the result even
                // when it was not kept.
                readingMade_.wait(lock, [&] { return theirs->done; });
                return theirs->result;
            }
        }
        mine = std::make_shared<InFlight>(InFlight{path, *stamp, previewSize, nullptr, false});
        inFlight_.push_back(mine);
    }
    // Every read that reaches the file counts, stamped or not.
    ++fileReads_;
    lock.unlock();

    std::shared_ptr<const PictureReading> reading = readFile(file, previewSize);

    // A file that changed while it was read is not kept.
    const bool keep = stamp && reading->warrior.ok() && stampOf(file) == stamp;
    lock.lock();
    if (keep) {
        Entry& entry = entryFor(path, *stamp);
        entry.readings.emplace_back(previewSize, reading);
        // Filed also under the window colour, so warrior() with the default background finds it
        // without reading.
        entry.warriors.emplace_back(kWindowBackground, reading->warrior);
    }
    if (mine) {
        mine->result = reading;
        // Set even for readings not kept, so no waiter blocks forever.
        mine->done = true;
        inFlight_.remove(mine);
        readingMade_.notify_all();
    }
    return reading;
}

// Unlike read(), simultaneous misses for one file are not merged: each one reads it.
DeriveResult PictureReadings::warrior(const std::string& path, Rgb background)
{
    const picture::PictureFile file(path);
    const std::optional<Stamp> stamp = stampOf(file);
    std::unique_lock lock(mutex_);
    if (stamp) {
        if (Entry* entry = find(path, *stamp))
            for (const auto& [colour, result] : entry->warriors)
                if (colour == background)
                    return result;
    }
    ++fileReads_;
    lock.unlock();
    DeriveResult result = DeriveWarrior(file, background);
    if (stamp && result.ok() && stampOf(file) == stamp) {
        lock.lock();
        entryFor(path, *stamp).warriors.emplace_back(background, result);
    }
    return result;
}

int PictureReadings::fileReads() const
{
    std::lock_guard lock(mutex_);
    return fileReads_;
}

}  // namespace pw
