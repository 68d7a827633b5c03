#pragma once
// A picture display: shows a picture file stretched to the display's size
// (aspect ratio ignored) inside a thin border. The picture comes from the
// game's picture readers at no more than the display's size, so a huge
// picture previews without ever being decoded whole, and from the shared
// readings, so a picture already shown elsewhere is not read again. A small
// picture is enlarged without smoothing. A path that is no regular file, or
// a file that cannot be read as a picture, leaves the display empty.
//
// A window that reads its pictures on a worker thread shows a quiet sign in
// the display while the picture is read (showReading), then places the
// finished preview (showPicture).

#include <QFrame>
#include <QImage>
#include <QString>

#include <string>

namespace pw {

class PictureDisplay : public QFrame {
    Q_OBJECT
public:
    explicit PictureDisplay(QWidget* parent = nullptr);

    // Loads and shows the picture named by the bytes of its path (see
    // FileNameBytes.h); returns false (and shows nothing) when it cannot be
    // read. "" clears the display.
    bool loadPicture(const std::string& path);
    // Shows a preview already read for the display's inner size (see
    // PictureReadings), stretched if the display changes size, never read
    // again; a null preview leaves the display empty.
    void showPicture(const std::string& path, const QImage& preview);
    // The picture is being read: an empty display with a quiet sign saying
    // so (TextId::ReadingPicture), until the next showPicture or loadPicture.
    void showReading();
    bool isReading() const { return reading_; }

    bool hasPicture() const { return !image().isNull(); }
    const std::string& picturePath() const { return path_; }
    // The preview for the display's inner size, no larger than the picture
    // (read on first use after a load or a resize).
    const QImage& image() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void decode() const;

    std::string path_;
    mutable QImage image_;
    mutable QSize decodedAt_;  // the inner size image_ was decoded for
    bool given_ = false;       // image_ was read elsewhere and is kept at any size
    bool reading_ = false;
};

}  // namespace pw
