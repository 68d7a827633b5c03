/*
 * Draws the game's icon from a fixed 256-unit design scaled to any pixel size. drawGameIcon paints
 * onto a transparent premultiplied image in layers: a night-blue rounded tile, a gold-framed
 * landscape, two copies of the sword from drawSword rotated about one pivot, and a star-shaped
 * spark. gameIcon calls drawGameIcon once for each of seven sizes and gathers the images into one
 * QIcon.
 */
#include "GameIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace pw {

namespace {

// One sword pointing up, drawn along the y axis with its tip at (0, -100).
void drawSword(QPainter& p)
{
    // Blade with a centre ridge.
    QPainterPath blade;
    // The blade is 18 units wide; it narrows to the tip at y -100 from shoulders at y -84 and ends
    // at the guard's top edge, y 30.
    blade.moveTo(0, -100);
    blade.lineTo(9, -84);
    blade.lineTo(9, 30);
    blade.lineTo(-9, 30);
    blade.lineTo(-9, -84);
    blade.closeSubpath();
    QLinearGradient steel(-9, 0, 9, 0);
    steel.setColorAt(0.0, QColor(170, 180, 195));
    steel.setColorAt(0.5, QColor(250, 252, 255));
    steel.setColorAt(1.0, QColor(130, 140, 160));
    p.setPen(QPen(QColor(40, 45, 60), 3));
    p.setBrush(steel);
    p.drawPath(blade);
    p.setPen(QPen(QColor(150, 160, 175), 2));
    p.drawLine(QPointF(0, -88), QPointF(0, 26));

    // Guard, grip and pommel in gold and leather.
    p.setPen(QPen(QColor(60, 40, 10), 3));
    p.setBrush(QColor(230, 180, 40));
    // The guard spans y 30 to 42, the grip y 42 to 76, and the pommel is centred at y 82 with
    // radius 10, so the whole sword runs from y -100 to 92.
    p.drawRoundedRect(QRectF(-30, 30, 60, 12), 5, 5);
    p.setBrush(QColor(120, 60, 30));
    p.drawRect(QRectF(-6, 42, 12, 34));
    p.setBrush(QColor(230, 180, 40));
    p.drawEllipse(QPointF(0, 82), 10, 10);
}

}  // namespace

QImage drawGameIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below is in the 256-unit square; at size 32 the scale is 0.125, so the
    // tile's 8-unit margin becomes one pixel.
    p.scale(size / 256.0, size / 256.0);

    // Night-blue tile.
    QRadialGradient sky(128, 90, 190);
    sky.setColorAt(0.0, QColor(60, 90, 200));
    sky.setColorAt(1.0, QColor(15, 20, 70));
    p.setPen(QPen(QColor(10, 12, 40), 4));
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);

    // The picture a warrior comes from: a framed landscape.
    const QRectF frame(52, 70, 152, 120);
    p.setPen(QPen(QColor(90, 55, 20), 4));
    p.setBrush(QColor(210, 160, 70));
    p.drawRect(frame);
    // The frame inset by 12 on each side gives a 128 by 96 canvas whose top left is at (64, 82).
    const QRectF canvas = frame.adjusted(12, 12, -12, -12);
    QLinearGradient day(canvas.topLeft(), canvas.bottomLeft());
    day.setColorAt(0.0, QColor(120, 200, 255));
    day.setColorAt(1.0, QColor(220, 240, 255));
    p.setPen(Qt::NoPen);
    p.setBrush(day);
    p.drawRect(canvas);
    p.setBrush(QColor(255, 210, 60));
    p.drawEllipse(QPointF(canvas.right() - 24, canvas.top() + 22), 12, 12);
    QPainterPath hills;
    hills.moveTo(canvas.left(), canvas.bottom());
    hills.lineTo(canvas.left(), canvas.bottom() - 30);
    hills.quadTo(canvas.left() + 40, canvas.bottom() - 62, canvas.left() + 76, canvas.bottom() - 28);
    hills.quadTo(canvas.left() + 100, canvas.bottom() - 48, canvas.right(), canvas.bottom() - 22);
    hills.lineTo(canvas.right(), canvas.bottom());
    hills.closeSubpath();
    p.setBrush(QColor(60, 160, 70));
    p.drawPath(hills);

    // Two crossed swords over it.
    for (const double angle : {-38.0, 38.0}) {
        // save and restore keep each sword's transform separate, so the second rotation is not
        // added to the first.
        p.save();
        p.translate(128, 140);
        // Positive angles turn clockwise on screen, so the tips land near (66, 61) and (190, 61).
        p.rotate(angle);
        drawSword(p);
        p.restore();
    }

    // A red spark where the blades meet.
    QPainterPath spark;
    const QPointF c(128, 78);
    for (int i = 0; i < 16; ++i) {
        // Sixteen points alternate between radius 22 and radius 8, a step of pi/8 apart, which
        // makes an eight-pointed star; the first point is at (150, 78).
        const double r = (i % 2 == 0) ? 22 : 8;
        const double a = i * 3.14159265358979 / 8;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            spark.moveTo(pt);
        else
            spark.lineTo(pt);
    }
    spark.closeSubpath();
    p.setPen(QPen(QColor(120, 20, 0), 2));
    p.setBrush(QColor(255, 90, 40));
    p.drawPath(spark);
    p.end();
    return image;
}

QIcon gameIcon()
{
    QIcon icon;
    // Each size is drawn at its own resolution rather than scaled from one image.
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(drawGameIcon(size)));
    return icon;
}

}  // namespace pw
