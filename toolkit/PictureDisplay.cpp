#include "PictureDisplay.h"

#include "PictureReaders.h"
#include "PictureReadings.h"
#include "PictureSampler.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace pw {

PictureDisplay::PictureDisplay(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);  // a thin black line
    setLineWidth(1);
}

bool PictureDisplay::loadPicture(const std::string& path)
{
    path_ = path;
    image_ = QImage();
    decodedAt_ = QSize();
    if (path.empty()) {
        update();
        return true;
    }
    // A pipe or a device named like a picture would block the reader.
    if (!checkPictureFile(path).ok()) {
        path_.clear();
        update();
        return false;
    }
    if (contentsRect().isEmpty()) {
        // Not laid out yet: the picture is decoded once the display has a size.
        const auto file = picture::openForQt(path);
        QImageReader probe(file.get());
        const bool readable = file->isOpen() && probe.canRead();
        if (!readable)
            path_.clear();
        return readable;
    }
    decode();
    update();
    if (image_.isNull())
        path_.clear();
    return !image_.isNull();
}

const QImage& PictureDisplay::image() const
{
    if (!path_.empty() && decodedAt_ != contentsRect().size())
        decode();
    return image_;
}

void PictureDisplay::decode() const
{
    image_ = QImage();
    const QSize target = contentsRect().size();
    decodedAt_ = target;
    if (!path_.empty() && !target.isEmpty())
        image_ = PictureReadings::shared().preview(path_, target);
}

void PictureDisplay::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    update();  // decoded again at the new size when next painted
}

void PictureDisplay::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);  // the border
    if (image().isNull())
        return;
    // Stretched without smoothing: a small picture or an icon stays crisp.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(contentsRect(), image_);
}

}  // namespace pw
