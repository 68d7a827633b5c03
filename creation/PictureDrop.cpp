#include "PictureDrop.h"

#include <QMimeData>
#include <QUrl>

namespace pw {

PictureDrop readPictureDrop(const QMimeData& data)
{
    const QList<QUrl> urls = data.hasUrls() ? data.urls() : QList<QUrl>{};
    if (urls.isEmpty())
        return {{}, QStringLiteral("ドロップされたものはファイルではありません。\r画像ファイルを１つドロップして下さい。")};
    if (urls.size() > 1)
        return {{},
                QStringLiteral("%1 個のファイルがドロップされました。\r画像ファイルは１つずつドロップして下さい。")
                    .arg(urls.size())};
    const QUrl& url = urls.front();
    if (!url.isLocalFile())
        return {{}, url.toDisplayString() + QStringLiteral("\rこのファイルは画像として読み込めません。\r"
                                                           "このコンピューターの中のファイルではありません。")};
    return {url.toLocalFile(), {}};
}

}  // namespace pw
