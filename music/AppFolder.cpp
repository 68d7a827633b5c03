#include "AppFolder.h"

#include <filesystem>
#include <system_error>

namespace pw {

std::string folderWithSeparator(const std::string& programPath)
{
    const std::size_t slash = programPath.find_last_of('/');
    if (slash == std::string::npos) return {};
    std::size_t end = slash;
    while (end > 0 && programPath[end - 1] == '/') --end;
    return programPath.substr(0, end) + "/";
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
    return folder;
}

}  // namespace pw
