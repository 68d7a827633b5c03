#include "AppFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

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

// An installed game finds its data folder from wherever its programs lie; a
// build tree, where the music is next to the programs, keeps the program's
// folder.
TEST(AppFolder, ProgramFolderMapsToTheInstalledDataFolder)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("pw app folder " + std::to_string(::getpid()));
    fs::remove_all(root);
    const std::string top = root.string();
    for (const char* dir : {"/usr/games", "/usr/share/games/picture-warriors", "/opt/p w/bin",
                            "/opt/p w/share/games/picture-warriors", "/build", "/odd/games", "/odd/share/games"})
        fs::create_directories(top + dir);
    // A file where the data folder should be is no data folder.
    std::ofstream(top + "/odd/share/games/picture-warriors") << "not a folder";

    const std::string fromGames = "../share/games/picture-warriors";
    const struct {
        std::string programFolder, dataFromProgram, expected;
    } cases[] = {
        {top + "/usr/games/", fromGames, top + "/usr/share/games/picture-warriors/"},
        {top + "/usr/games/", fromGames + "/", top + "/usr/share/games/picture-warriors/"},
        {top + "/opt/p w/bin/", fromGames, top + "/opt/p w/share/games/picture-warriors/"},
        {top + "/build/", fromGames, top + "/build/"},
        {top + "/odd/games/", fromGames, top + "/odd/games/"},
        {top + "/usr/games/", "", top + "/usr/games/"},
        {"", fromGames, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, gameFolderFor(c.programFolder, c.dataFromProgram)) << c.programFolder << " + " << c.dataFromProgram;
    fs::remove_all(root);
}

}  // namespace
}  // namespace pw
