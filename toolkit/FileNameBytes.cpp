#include "FileNameBytes.h"

#include <QDir>

#include <cerrno>
#include <vector>

#include <unistd.h>

namespace pw {

QString displayName(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string nameBytes(const QString& text)
{
    return text.toStdString();
}

std::string cleanPathBytes(std::string_view path)
{
    // Latin-1 gives each byte a character of its own and back, and cleaning
    // only looks at "/" and ".", so no byte of a name is touched.
    const QString asLatin1 = QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size()));
    return QDir::cleanPath(asLatin1).toLatin1().toStdString();
}

std::string currentFolderBytes()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return "/";  // the folder has gone: nothing relative can be found anyway
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::string absolutePathBytes(std::string_view path)
{
    if (!path.empty() && path.front() == '/')
        return cleanPathBytes(path);
    return cleanPathBytes(joinPath(currentFolderBytes(), path));
}

std::string folderOfPath(std::string_view path)
{
    const std::size_t cut = path.rfind('/');
    if (cut == std::string_view::npos)
        return ".";
    if (cut == 0)
        return "/";
    return std::string(path.substr(0, cut));
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string joined(folder);
    if (joined.empty() || joined.back() != '/')
        joined += '/';
    joined += name;
    return joined;
}

}  // namespace pw
