#include "PictureDisplay.h"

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
    if (image_.isNull())
        path_.clear();
    return !image_.isNull();
}

void PictureDisplay::clearPicture()
{
    loadPicture(QString());
}

void PictureDisplay::decode()
{
    image_ = QImage();
    const QSize target = contentsRect().size();
    if (!path_.isEmpty() && !target.isEmpty()) {
        QImageReader reader(path_);
        reader.setScaledSize(target);  // stretched: the aspect ratio is not kept
        image_ = reader.read();
    }
    update();
}

void PictureDisplay::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (!path_.isEmpty() && image_.size() != contentsRect().size())
        decode();
}

void PictureDisplay::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);  // the border
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(contentsRect(), image_);
}

}  // namespace pw
