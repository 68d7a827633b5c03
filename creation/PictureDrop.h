#pragma once
// What a drop onto the creation window brings: one local file, which then
// goes the way of a file chosen in the chooser, or something else (text,
// several files, a web address, a file on another computer), which is
// refused with the reason.
//
// The addresses are read from the drop's text/uri-list as it was sent: its
// comment lines ("#...") are no files, "file://localhost/..." (or this
// computer's own name) is the same as "file:///...", and the path is taken
// byte for byte from its %XX escapes, so a name that is not valid UTF-8
// opens as it is (see FileNameBytes.h).

#include <QString>

#include <string>

class QMimeData;

namespace pw {

struct PictureDrop {
    std::string path;  // the bytes of the one local file dropped; empty when refused
    QString refusal;   // the message box text saying why it is refused; empty when taken
};

PictureDrop readPictureDrop(const QMimeData& data);

}  // namespace pw
