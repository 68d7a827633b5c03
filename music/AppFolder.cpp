#include "AppFolder.h"

#include <filesystem>
#include <system_error>

// Where the install puts the game's data, relative to its programs
// ("../share/games/picture-warriors" for /usr/games and
// /usr/share/games/picture-warriors); the build passes it in.
#ifndef PW_DATA_FROM_PROGRAM
#define PW_DATA_FROM_PROGRAM ""
#endif

namespace pw {

std::string folderWithSeparator(const std::string& programPath)
{
    const std::size_t slash = programPath.find_last_of('/');
    if (slash == std::string::npos) return {};
    std::size_t end = slash;
    while (end > 0 && programPath[end - 1] == '/') --end;
    return programPath.substr(0, end) + "/";
}

std::string gameFolderFor(const std::string& programFolder, const std::string& dataFromProgram)
{
    if (dataFromProgram.empty() || programFolder.empty()) return programFolder;
    // The program's path comes with every symbolic link resolved, so ".."
    // taken lexically is the real parent folder.
    const std::filesystem::path data = (std::filesystem::path(programFolder) / dataFromProgram).lexically_normal();
    std::error_code ec;
    if (!std::filesystem::is_directory(data, ec)) return programFolder;
    return folderWithSeparator(data.string() + "/");
}

std::string AppFolder()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string folder = ec ? std::string() : folderWithSeparator(self.string());
    if (folder.empty()) {
        const std::filesystem::path here = std::filesystem::current_path(ec);
        folder = ec ? std::string("./") : folderWithSeparator(here.string() + "/");
    }
    return gameFolderFor(folder, PW_DATA_FROM_PROGRAM);
}

}  // namespace pw
