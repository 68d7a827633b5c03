#include "PictureFiles.h"

#include <gif_lib.h>

#include <map>
#include <vector>

const char* extensionOf(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Bmp: return "bmp";
    case PictureKind::Gif: return "gif";
    case PictureKind::Jpeg: return "jpg";
    case PictureKind::Ico: return "ico";
    }
    return "";
}

QImage filledImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

namespace {

bool writeGif(const QImage& source, const std::string& path)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    std::map<QRgb, int> index;
    std::vector<GifColorType> colours;
    int transparent = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb px = image.pixel(x, y);
            if (qAlpha(px) == 0)
                px = 0;
            if (index.count(px))
                continue;
            if (colours.size() >= 256)
                return false;
            index[px] = static_cast<int>(colours.size());
            if (qAlpha(px) == 0)
                transparent = static_cast<int>(colours.size());
            colours.push_back({static_cast<GifByteType>(qRed(px)), static_cast<GifByteType>(qGreen(px)),
                               static_cast<GifByteType>(qBlue(px))});
        }
    int bits = 1;
    while ((1 << bits) < static_cast<int>(colours.size()))
        ++bits;
    colours.resize(static_cast<std::size_t>(1) << bits, GifColorType{0, 0, 0});
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        return false;
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    bool ok = EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map) == GIF_OK;
    if (ok && transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.TransparentColor = transparent;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<std::size_t>(image.width()));
    for (int y = 0; ok && y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QRgb px = image.pixel(x, y);
            if (qAlpha(px) == 0)
                px = 0;
            line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(index[px]);
        }
        ok = EGifPutLine(gif, line.data(), image.width()) == GIF_OK;
    }
    GifFreeMapObject(map);
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    return ok;
}

}  // namespace

bool writePicture(const QImage& image, PictureKind kind, const std::string& path)
{
    const QString file = QString::fromStdString(path);
    switch (kind) {
    case PictureKind::Bmp: return image.convertToFormat(QImage::Format_RGB32).save(file, "BMP");
    case PictureKind::Gif: return writeGif(image, path);
    case PictureKind::Jpeg: return image.convertToFormat(QImage::Format_RGB32).save(file, "JPEG", 100);
    case PictureKind::Ico: return image.save(file, "ICO");
    }
    return false;
}
