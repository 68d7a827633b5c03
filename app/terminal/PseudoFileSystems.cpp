#include "PseudoFileSystems.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <utility>
#include <vector>

namespace pw {

namespace {

struct PseudoType {
    unsigned long magic;
    std::string_view name;
};

// The kernel's own file systems: what they hold are processes, devices,
// settings and counters, not files anybody wrote.
constexpr std::array<PseudoType, 27> kPseudoTypes = {{
    {0x9fa0, "proc"},          {0x62656572, "sysfs"},      {0x1cd1, "devpts"},
    {0x27e0eb, "cgroup"},      {0x63677270, "cgroup2"},    {0x64626720, "debugfs"},
    {0x73636673, "securityfs"}, {0x74726163, "tracefs"},   {0x6165676c, "pstore"},
    {0xde5e81e4, "efivarfs"},  {0xf97cff8c, "selinuxfs"},  {0x43415d53, "smackfs"},
    {0x42494e4d, "binfmt_misc"}, {0xcafe4a11, "bpf"},      {0x62656570, "configfs"},
    {0x65735543, "fusectl"},   {0x19800202, "mqueue"},     {0x958458f6, "hugetlbfs"},
    {0x6e736673, "nsfs"},      {0x67596969, "rpc_pipefs"}, {0x6e667364, "nfsd"},
    {0x9fa1, "openpromfs"},    {0x9fa2, "usbfs"},          {0x6c6f6f70, "binder"},
    {0x7655821, "resctrl"},    {0x5a3c69f0, "apparmorfs"}, {0x50495045, "pipefs"},
}};

// devtmpfs reports the magic number of tmpfs, so only its name (or its
// mount on /dev) tells it.
constexpr std::string_view kDevTmpfs = "devtmpfs";

bool isUnder(std::string_view path, std::string_view folder)
{
    return path == folder || (path.size() > folder.size() && path.substr(0, folder.size()) == folder
                              && path[folder.size()] == '/');
}

// The mount table writes a blank, a tab, a newline and a backslash in a
// mount point as \040, \011, \012 and \134.
std::string unescapeMountField(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3'
            && field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

}  // namespace

std::string_view pseudoTypeOfMagic(unsigned long magic)
{
    for (const PseudoType& t : kPseudoTypes)
        if (t.magic == magic)
            return t.name;
    return {};
}

bool isPseudoType(std::string_view type)
{
    if (type == kDevTmpfs)
        return true;
    for (const PseudoType& t : kPseudoTypes)
        if (t.name == type)
            return true;
    return false;
}

bool isPseudoMount(std::string_view type, std::string_view mountPoint)
{
    return isPseudoType(type) || isUnder(mountPoint, "/proc") || isUnder(mountPoint, "/sys")
           || isUnder(mountPoint, "/dev");
}

PseudoFileSystems::PseudoFileSystems()
{
    std::ifstream table("/proc/self/mountinfo");
    for (std::string line; std::getline(table, line);) {
        // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE ...
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, word;
        if (!(fields >> id >> parent >> device >> root >> mountPoint))
            continue;
        while (fields >> word && word != "-") {
        }
        std::string type;
        if (word != "-" || !(fields >> type))
            continue;
        unsigned major = 0, minor = 0;
        if (std::sscanf(device.c_str(), "%u:%u", &major, &minor) != 2)
            continue;
        const std::string point = unescapeMountField(mountPoint);
        if (!isPseudoMount(type, point))
            continue;
        // A device mounted twice (a bind mount) counts as pseudo when any of
        // its mounts is.
        const dev_t dev = makedev(major, minor);
        if (!kinds_.count(dev) || kinds_[dev].empty())
            kinds_[dev] = isPseudoType(type) ? type : type + " on " + point;
    }
    // Without a mount table: the file systems mounted on /proc, /sys and
    // /dev, told by a device of their own.
    struct stat root {};
    if (::stat("/", &root) != 0)
        return;
    for (const char* folder : {"/proc", "/sys", "/dev"}) {
        struct stat st {};
        if (::stat(folder, &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev != root.st_dev && !kinds_.count(st.st_dev))
            kinds_[st.st_dev] = std::string("the file system on ") + folder;
    }
}

const std::string& PseudoFileSystems::kindOf(const std::string& path, const struct stat& st)
{
    const auto known = kinds_.find(st.st_dev);
    if (known != kinds_.end())
        return known->second;
    std::string kind;
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) == 0)
        kind = std::string(pseudoTypeOfMagic(static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFUL));
    return kinds_.emplace(st.st_dev, std::move(kind)).first->second;
}

}  // namespace pw
