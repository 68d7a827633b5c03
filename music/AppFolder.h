#pragma once

#include <string>

namespace pw {

// The game's folder, ending in exactly one "/": the match music "F_Wind.mid"
// lies there.
//
// In a build tree the music sits next to the programs, so this is the folder
// of the running program. An installed game keeps its programs and its data
// apart (Debian's layout: /usr/games/picture-warriors and
// /usr/share/games/picture-warriors/F_Wind.mid); there the program's folder
// maps to the installed data folder, found at the same place relative to the
// program as the install put it, so the game works under any install prefix.
// Falls back to the current folder when the program's own path cannot be read.
std::string AppFolder();

// The folder part of a program path, with exactly one trailing "/"; "" when
// path names no folder. Split out so it can be checked on any path.
std::string folderWithSeparator(const std::string& programPath);

// The game's folder for a program in programFolder (ending in "/"): the data
// folder programFolder + dataFromProgram when that is an existing folder,
// lexically normalised and ending in one "/"; otherwise programFolder itself.
// An empty dataFromProgram always gives programFolder.
std::string gameFolderFor(const std::string& programFolder, const std::string& dataFromProgram);

}  // namespace pw
