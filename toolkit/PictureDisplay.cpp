#include "PictureDisplay.h"

#include "PictureReaders.h"
#include "PictureReadings.h"
#include "PictureSampler.h"
#include "UiText.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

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
    given_ = false;
    reading_ = false;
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

void PictureDisplay::showPicture(const std::string& path, const QImage& preview)
{
    image_ = preview;
    path_ = preview.isNull() ? std::string() : path;
    decodedAt_ = contentsRect().size();
    given_ = true;
    reading_ = false;
    update();
}

void PictureDisplay::showReading()
{
    path_.clear();
    image_ = QImage();
    given_ = true;
    reading_ = true;
    update();
}

const QImage& PictureDisplay::image() const
{
    if (!given_ && !path_.empty() && decodedAt_ != contentsRect().size())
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
    if (reading_) {
        // Quiet: small grey text, no animation.
        QPainter painter(this);
        QFont small = font();
        small.setPointSize(std::max(1, small.pointSize() - 1));
        painter.setFont(small);
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(contentsRect(), Qt::AlignCenter, uiText(TextId::ReadingPicture));
        return;
    }
    if (image().isNull())
        return;
    // Stretched without smoothing: a small picture or an icon stays crisp.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(contentsRect(), image_);
}

}  // namespace pw
