#pragma once
// A picture display: shows a picture file stretched to the display's size
// (aspect ratio ignored) inside a thin border. The picture is decoded at the
// display's size (JPEGs are scaled while decoding), so a huge photograph
// previews without a full-size decode. A path that is no regular file, or a
// file that cannot be read as a picture, leaves the display empty.

#include <QFrame>
#include <QImage>
#include <QString>

namespace pw {

class PictureDisplay : public QFrame {
    Q_OBJECT
public:
    explicit PictureDisplay(QWidget* parent = nullptr);

    // Loads and shows the picture; returns false (and shows nothing) when it
    // cannot be read. "" clears the display.
    bool loadPicture(const QString& path);
    void clearPicture();

    bool hasPicture() const { return !image_.isNull(); }
    QString picturePath() const { return path_; }
    // The decoded picture, at most the display's inner size.
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void decode();

    QString path_;
    QImage image_;
};

}  // namespace pw
