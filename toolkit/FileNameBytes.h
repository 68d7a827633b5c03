#pragma once
// File names as the system stores them: bytes, most often UTF-8 but not
// always (a name copied from an old disc or another system may hold Latin-1
// or Shift_JIS bytes). A QString cannot carry such a name: Qt turns each
// stray byte into U+FFFD, and the name then opens nothing. So the windows
// keep every name's bytes and only show its text, and build and clean paths
// on the bytes themselves.

#include <QString>

#include <string>
#include <string_view>

namespace pw {

// The text a name is shown as: its UTF-8, with one U+FFFD (the replacement
// mark) for each byte that is not part of valid UTF-8.
QString displayName(std::string_view bytes);

// The bytes of a name typed or given as text: its UTF-8.
std::string nameBytes(const QString& text);

// The path with "." and ".." steps and doubled or trailing "/" taken out, as
// QDir::cleanPath does, byte for byte.
std::string cleanPathBytes(std::string_view path);

// The process's current folder, as the system names it.
std::string currentFolderBytes();

// An absolute, clean path: a relative one is taken inside the current folder.
std::string absolutePathBytes(std::string_view path);

// The folder part of a clean absolute path ("/" for "/x"); "/" stays "/".
std::string folderOfPath(std::string_view path);

// folder + "/" + name, without doubling the "/" after the root.
std::string joinPath(std::string_view folder, std::string_view name);

}  // namespace pw
