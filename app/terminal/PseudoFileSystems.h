#pragma once
// File systems that hold no real files: the kernel's views of processes,
// devices and settings (proc, sysfs, devtmpfs, devpts, cgroup, debugfs...),
// and whatever is mounted on /proc, /sys or /dev or below them (such as the
// tmpfs of /dev/shm or /sys/fs/cgroup). A league neither searches nor reads
// there: such a "file" may block a reader for ever (/proc/kmsg), never end,
// or be a device. Other tmpfs mounts (/tmp, /run) hold real files and are read.

#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace pw {

// The name of a pseudo file system type ("proc", "sysfs"...), or "" for a
// file system of real files (ext4, tmpfs, nfs...).
std::string_view pseudoTypeOfMagic(unsigned long magic);
bool isPseudoType(std::string_view type);

// True when a mount of the given type on the given mount point holds no real
// files: a pseudo type anywhere, or any type on /proc, /sys, /dev or below.
bool isPseudoMount(std::string_view type, std::string_view mountPoint);

class PseudoFileSystems {
public:
    // Reads the mount table of the process (/proc/self/mountinfo) when it
    // can; without it, the file system types alone and the mounts on /proc,
    // /sys and /dev themselves decide.
    PseudoFileSystems();

    // What kind of pseudo file system holds the entry at path whose stat()
    // is st ("proc", "tmpfs on /dev/shm"), or "" when it holds real files.
    // Remembered for each device, so a search asks the system once a device.
    const std::string& kindOf(const std::string& path, const struct stat& st);

private:
    std::map<dev_t, std::string> kinds_;
};

}  // namespace pw
