#include "AppFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pw {
namespace {

TEST(AppFolder, IsTheFolderOfThisProgramWithOneTrailingSlash)
{
    const std::string folder = AppFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ('/', folder.back());
    EXPECT_TRUE(folder.size() == 1 || folder[folder.size() - 2] != '/') << folder;
    EXPECT_TRUE(std::filesystem::equivalent(folder, std::string(PW_BUILD_DIR) + "/tests")) << folder;
    // The build puts the match music beside the game's programs.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(PW_BUILD_DIR) + "/F_Wind.mid"));
}

TEST(AppFolder, FolderOfAProgramPath)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/games/picture-warriors", "/usr/games/"},
        {"/home/a b/Picture Warriors/picture-warriors", "/home/a b/Picture Warriors/"},
        {"/opt//pw//picture-warriors", "/opt//pw/"},
        {"/picture-warriors", "/"},
        {"picture-warriors", ""},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(folder, folderWithSeparator(path)) << path;
}

}  // namespace
}  // namespace pw
