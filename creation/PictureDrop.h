#pragma once
// What a drop onto the creation window brings: one local file, which then
// goes the way of a file chosen in the chooser, or something else (text,
// several files, a web address), which is refused with the reason.

#include <QString>

class QMimeData;

namespace pw {

struct PictureDrop {
    QString path;     // the one local file dropped; empty when refused
    QString refusal;  // the message box text saying why it is refused; empty when taken
};

PictureDrop readPictureDrop(const QMimeData& data);

}  // namespace pw
