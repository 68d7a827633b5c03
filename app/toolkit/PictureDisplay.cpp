#include "PictureDisplay.h"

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

bool PictureDisplay::loadPicture(const QString& path)
{
    path_ = path;
    image_ = QImage();
    decodedAt_ = QSize();
    if (path.isEmpty()) {
        update();
        return true;
    }
    // A pipe or a device named like a picture would block the reader.
    if (!checkPictureFile(QFile::encodeName(path).toStdString()).ok()) {
        path_.clear();
        update();
        return false;
    }
    if (contentsRect().isEmpty()) {
        // Not laid out yet: the picture is decoded once the display has a size.
        QImageReader probe(path);
        const bool readable = probe.canRead();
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

void PictureDisplay::clearPicture()
{
    loadPicture(QString());
}

const QImage& PictureDisplay::image() const
{
    if (!path_.isEmpty() && decodedAt_ != contentsRect().size())
        decode();
    return image_;
}

void PictureDisplay::decode() const
{
    image_ = QImage();
    const QSize target = contentsRect().size();
    decodedAt_ = target;
    if (!path_.isEmpty() && !target.isEmpty())
        image_ = PictureReadings::shared().preview(QFile::encodeName(path_).toStdString(), target);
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
