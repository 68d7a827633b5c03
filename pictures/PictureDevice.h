#pragma once
// A picture file as Qt's readers read it: the checked descriptor of a
// PictureFile, read at the position Qt asks for.

#include "PictureFile.h"

#include <QIODevice>

#include <memory>
#include <string>

namespace pw::picture {

// Opened by the bytes of the file's name (a QString name cannot hold one that
// is not valid UTF-8, and such files must open too) and checked as every
// reader's file is; not open when that refuses it. A reader seeking past the
// end (a damaged offset) reads nothing there, without the warnings Qt's own
// file class prints on standard error.
class PictureDevice : public QIODevice {
public:
    explicit PictureDevice(const std::string& path);

    bool isSequential() const override { return false; }
    qint64 size() const override { return file_.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    PictureFile file_;
};

}  // namespace pw::picture
