// The league's search keeps out of the kernel's file systems (/proc, /sys,
// /dev and the like), whose "files" may block a reader for ever, and still
// reads real files wherever they are mounted.
#include "PictureFiles.h"
#include "PictureSearch.h"
#include "PseudoFileSystems.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

using namespace pw;

TEST(PseudoFileSystems, TellsMountsOfNoRealFilesFromRealOnes)
{
    const struct { const char* type; const char* mountPoint; bool pseudo; } cases[] = {
        {"ext4", "/", false},
        {"tmpfs", "/tmp", false},           // real files in memory
        {"tmpfs", "/run", false},
        {"tmpfs", "/device-backups", false},  // not under /dev, only alike
        {"nfs4", "/home", false},
        {"proc", "/proc", true},
        {"proc", "/mnt/elsewhere", true},   // the type decides wherever it is
        {"sysfs", "/sys", true},
        {"devtmpfs", "/dev", true},
        {"tmpfs", "/dev", true},            // a container's /dev
        {"tmpfs", "/dev/shm", true},        // below /dev
        {"tmpfs", "/sys/fs/cgroup", true},
        {"cgroup2", "/sys/fs/cgroup/unified", true},
        {"devpts", "/dev/pts", true},
        {"debugfs", "/sys/kernel/debug", true},
        {"tracefs", "/somewhere", true},
        {"mqueue", "/dev/mqueue", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPseudoMount(c.type, c.mountPoint), c.pseudo) << c.type << " on " << c.mountPoint;
    // Without a mount table the magic number of statfs() tells the type.
    EXPECT_EQ(pseudoTypeOfMagic(0x9fa0), "proc");
    EXPECT_EQ(pseudoTypeOfMagic(0x62656572), "sysfs");
    EXPECT_EQ(pseudoTypeOfMagic(0x01021994), "");  // tmpfs
    EXPECT_EQ(pseudoTypeOfMagic(0xEF53), "");      // ext2/3/4
}

TEST(PictureSearch, LinksIntoTheKernelsFileSystemsAreListedNotFollowed)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const auto at = [&](const std::string& name) { return root + "/" + name; };
    std::filesystem::create_directories(at("pics/real"));
    ASSERT_TRUE(writePicture(filledImage(4, 4, qRgb(1, 2, 3)), PictureKind::Bmp, at("pics/a.bmp")));
    ASSERT_TRUE(writePicture(filledImage(4, 4, qRgb(9, 8, 7)), PictureKind::Bmp, at("pics/real/b.bmp")));
    // Links to what a search of / would meet: folders and "files" of the
    // kernel; the first would lead on into the whole system through
    // /proc/self/root.
    struct Link { const char* name; const char* target; const char* reason; };
    const Link links[] = {
        {"self", "/proc/self", "not searched: "},    {"kernel", "/proc/sys/kernel", "not searched: "},
        {"kmsg.jpg", "/proc/kmsg", "not read: "},     {"sys", "/sys/kernel", "not searched: "},
        {"dev", "/dev", "not searched: "},            {"null.gif", "/dev/null", "not read: "},
        {"shm", "/dev/shm", "not searched: "},        {"cgroup", "/sys/fs/cgroup", "not searched: "},
        {"same", "real", nullptr},  // a real folder reached twice: searched once, not listed
    };
    std::map<std::string, std::string> want;  // path -> the start of its reason
    for (const Link& l : links) {
        ASSERT_EQ(::symlink(l.target, at(std::string("pics/") + l.name).c_str()), 0) << l.name;
        if (l.reason && std::filesystem::exists(l.target))
            want[at(std::string("pics/") + l.name)] = l.reason;
    }
    ASSERT_TRUE(want.count(at("pics/self")) && want.count(at("pics/dev"))) << "no /proc or /dev here";

    // Named on the command line, the kernel's files are not read either.
    const PictureSearch search = searchPictures({at("pics"), "/proc/cpuinfo", "/proc/self/status"});
    EXPECT_EQ(search.files, (std::vector<std::string>{at("pics/a.bmp"), at("pics/real/b.bmp")}));
    EXPECT_EQ(search.otherFiles, 0u) << "nothing of the kernel's is counted";
    want["/proc/cpuinfo"] = "not read: proc holds no real files";
    want["/proc/self/status"] = "not read: proc holds no real files";
    std::map<std::string, std::string> got;
    for (const SkippedEntry& e : search.skipped)
        got[e.path] = e.reason;
    for (const auto& [path, reason] : want) {
        ASSERT_TRUE(got.count(path)) << path << " is not listed";
        EXPECT_EQ(got[path].rfind(reason, 0), 0u) << path << ": " << got[path];
        EXPECT_NE(got[path].find("holds no real files"), std::string::npos) << got[path];
    }
    EXPECT_EQ(got[at("pics/self")], "not searched: proc holds no real files");
    EXPECT_EQ(got.size(), want.size());
}
