#pragma once
// A picture file as Qt's readers read it: the checked descriptor of a
// PictureFile, read at the position Qt asks for.

#include "PictureFile.h"

#include <QIODevice>

#include <memory>
#include <string>

namespace pw::picture {

// A reader seeking past the end (a damaged offset) reads nothing there,
// without the warnings Qt's own file class prints on standard error.
class PictureDevice : public QIODevice {
public:
    // The file of a reading, which must outlive the device; open when the
    // file is.
    explicit PictureDevice(const PictureFile& file);
    // Opened by the bytes of the file's name (a QString name cannot hold one
    // that is not valid UTF-8, and such files must open too) and checked as
    // a reading's file is; not open when that refuses it.
    explicit PictureDevice(const std::string& path);

    bool isSequential() const override { return false; }
    qint64 size() const override { return file_.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<PictureFile> owned_;
    const PictureFile& file_;
};

}  // namespace pw::picture
