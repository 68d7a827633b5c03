#include "PictureReadings.h"

#include "PictureFile.h"
#include "PicturePreview.h"

#include <sys/stat.h>

namespace pw {

PictureReadings& PictureReadings::shared()
{
    static PictureReadings readings;
    return readings;
}

std::optional<PictureReadings::Stamp> PictureReadings::stampOf(const picture::PictureFile& file)
{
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
        if (!(it->stamp == stamp)) {
            entries_.erase(it);  // the file has changed since
            return nullptr;
        }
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
    if (entries_.size() > kFilesKept)
        entries_.pop_back();
    return entries_.front();
}

void PictureReadings::keepWarrior(const picture::PictureFile& file, const std::string& path, const Stamp& stamp,
                                  Rgb background, const DeriveResult& result)
{
    // A file that changed while it was read is not kept.
    if (!result.ok() || stampOf(file) != stamp)
        return;
    entryFor(path, stamp).warriors.emplace_back(background, result);
}

DeriveResult PictureReadings::warrior(const std::string& path, Rgb background)
{
    // The stamp comes from the file the reading opens, and the reading reads
    // that very file.
    const picture::PictureFile file(path);
    const std::optional<Stamp> stamp = stampOf(file);
    if (stamp) {
        if (Entry* entry = find(path, *stamp))
            for (const auto& [colour, result] : entry->warriors)
                if (colour == background)
                    return result;
    }
    ++fileReads_;
    DeriveResult result = DeriveWarrior(file, background);
    if (stamp)
        keepWarrior(file, path, *stamp, background, result);
    return result;
}

QImage PictureReadings::preview(const std::string& path, QSize size)
{
    const picture::PictureFile file(path);
    const std::optional<Stamp> stamp = stampOf(file);
    if (stamp) {
        if (Entry* entry = find(path, *stamp))
            for (const auto& [shownAt, image] : entry->previews)
                if (shownAt == size)
                    return image;
    }
    ++fileReads_;
    std::optional<SampleOutcome> sample;
    QImage image = decodePreview(file, size, &sample);
    if (!stamp || image.isNull() || stampOf(file) != stamp)
        return image;
    Entry& entry = entryFor(path, *stamp);
    entry.previews.emplace_back(size, image);
    // The warrior belongs to the same reading, so that the status box and
    // the start button find it ready: the GIF reader met its samples on the
    // way through the file, the others read them now.
    for (const auto& kept : entry.warriors)
        if (kept.first == kWindowBackground)
            return image;
    DeriveResult result;
    if (sample) {
        result.picture = std::move(*sample);
        if (result.ok())
            result.derivation = deriveFromColours(result.picture.sample.colours);
    } else {
        result = DeriveWarrior(file, kWindowBackground);
    }
    keepWarrior(file, path, *stamp, kWindowBackground, result);
    return image;
}

}  // namespace pw
