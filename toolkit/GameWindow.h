#pragma once
// The base of the game's windows: a fixed dialog frame of a given OUTER size,
// no minimise or maximise button, kept out of the task bar, first placed in
// the centre of the screen (or of the window that opened it) and kept on the
// screen (see ScreenPlacement.h), with text printed onto its background that
// stays there across repaints.
//
// The outer size includes our estimate of a classic dialog frame: a border of
// kFrameBorder pixels on every side and a caption bar of kCaptionHeight
// pixels. The client area (where every control is placed, origin at its top
// left) is therefore outer width - 2 * kFrameBorder by
// outer height - 2 * kFrameBorder - kCaptionHeight. The real frame is drawn by
// the platform's window manager around that client area.

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

namespace pw {

inline constexpr int kFrameBorder = 3;     // fixed dialog border, each side
inline constexpr int kCaptionHeight = 22;  // caption bar

// The client size of a window of the given outer size.
QSize clientSizeForOuter(int outerWidth, int outerHeight);

// One text printed onto a window's background.
struct PrintedText {
    int x = 0;
    int y = 0;
    QString text;
    int pointSize = 9;
    int paletteColour = 0;
};

class GameWindow : public QWidget {
    Q_OBJECT
public:
    explicit GameWindow(int outerWidth, int outerHeight, QWidget* parent = nullptr);

    // Changes the outer size; the window stays fixed-size.
    void setOuterSize(int outerWidth, int outerHeight);
    QSize outerSize() const { return outer_; }

    // Prints text with its top-left corner at (x, y) of the client area, in the
    // window's font at pointSize, in a palette colour number (see
    // paletteColour). It stays on the background, under the controls, until
    // clearPrinted().
    void PrintAt(int x, int y, const QString& text, int pointSize, int paletteColour);
    void clearPrinted();
    const std::vector<PrintedText>& printedTexts() const { return printed_; }

    // Shows the window modally: blocks all other windows and returns only when
    // this window has closed (its Form_Unload has run). The window must not be
    // deleted on close by anybody else while this waits; the base turns
    // Qt::WA_DeleteOnClose into a deleteLater() that runs after the return.
    void showModal();

signals:
    // The window has closed (after Form_Unload).
    void closed();

protected:
    // The unload handler: runs when the window closes, by the user or by
    // close(). Windows of the game override it.
    virtual void Form_Unload() {}

    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
public:
    void setVisible(bool visible) override;  // places the window when first shown

private:
    void placeInCentre();

    QSize outer_;
    std::vector<PrintedText> printed_;
    bool placed_ = false;
};

}  // namespace pw
