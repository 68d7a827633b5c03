#include "PictureDrop.h"

#include "UiText.h"

#include <QByteArrayList>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>

namespace pw {

namespace {

const QString kUriListFormat = QStringLiteral("text/uri-list");

// The addresses of a text/uri-list: one a line, lines ending in CR LF (or LF
// alone), comment lines starting with "#" left out.
QByteArrayList addressesOf(QByteArray list)
{
    // Some programs end the list with a NUL, as old toolkits did.
    while (list.endsWith('\0'))
        list.chop(1);
    QByteArrayList addresses;
    for (const QByteArray& line : list.split('\n')) {
        const QByteArray address = line.trimmed();
        if (!address.isEmpty() && !address.startsWith('#'))
            addresses << address;
    }
    return addresses;
}

// An address as sent may hold bytes above 127 unescaped; escaping them
// keeps every byte of the name through QUrl, which would read them as UTF-8.
QUrl urlOf(const QByteArray& address)
{
    QByteArray escaped;
    escaped.reserve(address.size());
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            escaped += c;
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xf];
        }
    }
    return QUrl::fromEncoded(escaped);
}

bool isThisComputer(const QString& host)
{
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

QString cannotRead(const QByteArray& address, const QUrl& url, const QString& why)
{
    const QString shown = url.isValid() ? url.toDisplayString() : QString::fromUtf8(address);
    return uiText(TextId::UnreadablePicture, {{"path", shown.toStdString()}, {"reason", why.toStdString()}});
}

}  // namespace

PictureDrop readPictureDrop(const QMimeData& data)
{
    const QByteArrayList addresses =
        data.hasFormat(kUriListFormat) ? addressesOf(data.data(kUriListFormat)) : QByteArrayList{};
    if (addresses.isEmpty())
        return {{}, uiText(TextId::DropNotAFile)};
    if (addresses.size() > 1)
        return {{}, uiText(TextId::DropManyFiles, {{"count", std::to_string(addresses.size())}})};
    const QUrl url = urlOf(addresses.front());
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return {{}, cannotRead(addresses.front(), url, uiText(TextId::DropNotLocal))};
    if (!isThisComputer(url.host()))
        return {{}, cannotRead(addresses.front(), url,
                               uiText(TextId::DropOnOtherComputer, {{"host", url.host().toStdString()}}))};
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (path.contains('\0'))
        return {{}, cannotRead(addresses.front(), url, uiText(TextId::DropBadCharacter))};
    if (path.isEmpty())
        return {{}, uiText(TextId::DropNotAFile)};
    return {path.toStdString(), {}};
}

}  // namespace pw
