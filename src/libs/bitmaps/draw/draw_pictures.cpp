// Draws the button pictures of ZoVuzE5 and the check-box pictures of the module's
// controls, and writes them as PNG files:
//
//     draw_pictures <data/bitmaps> [sheet.png]
//
// writes ZoVuzE5/NNN.png and controls/*.png, and, when asked, one enlarged sheet of all
// pictures to look at them.
//
// The PNG files are kept in the source tree; run this (the "redraw_bitmaps" target) only
// to change a picture. Each picture is drawn smoothly on a transparent canvas, then laid
// on its key colour with hard edges: a half-covered edge pixel takes either the shape's
// colour or the key colour, never a blend, so that keying on the transparent colour
// leaves no coloured fringe.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// save() refuses any picture whose bottom-left pixel differs from this colour.
const QColor Key(255, 0, 255); // transparent colour of the pictures (bottom-left pixel)

// A pixel at least half opaque (alpha 128 or more) keeps its colour with alpha dropped, and a
// fainter one becomes the key. For example, an edge pixel at alpha 153 takes the shape's colour,
// and one at alpha 102 takes the key.
QImage flatten(const QImage& drawn, const QColor& key)
{
    QImage out(drawn.size(), QImage::Format_RGB32);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            out.setPixelColor(x, y, c.alpha() >= 128 ? QColor(c.red(), c.green(), c.blue()) : key);
        }
    return out;
}

// The canvas starts fully transparent, so every pixel the painting leaves untouched becomes the
// key. Antialiasing puts partial coverage into alpha for flatten to cut. p.end() finishes the
// painting before the pixels are read.
QImage draw(int width, int height, const std::function<void(QPainter&)>& paint)
{
    QImage canvas(width, height, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    return flatten(canvas, Key);
}

// Round caps and joins give line ends and corners rounded rather than square.
QPen pen(const QColor& c, double w = 1.0)
{
    QPen result(c, w);
    result.setCapStyle(Qt::RoundCap);
    result.setJoinStyle(Qt::RoundJoin);
    return result;
}

// Shapes used by several pictures -------------------------------------------------------

void checkMark(QPainter& p, double x, double y, double scale, const QColor& c)
{
    // A three-point stroke: from (x, y+5s) down to (x+3.5s, y+8.5s), then up to (x+10s, y). At
    // scale 1 it spans 10 by 8.5 pixels. The pen width scales too: 1.05 gives 2.52.
    p.setPen(pen(c, 2.4 * scale));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(x, y + 5 * scale);
    path.lineTo(x + 3.5 * scale, y + 8.5 * scale);
    path.lineTo(x + 10 * scale, y);
    p.drawPath(path);
}

void magnifier(QPainter& p, double cx, double cy, double r)
{
    p.setPen(pen(QColor(120, 72, 24), 2.6));
    p.drawLine(QPointF(cx + r * 0.7, cy + r * 0.7), QPointF(cx + r * 1.9, cy + r * 1.9));
    p.setPen(pen(QColor(40, 40, 40), 1.3));
    p.setBrush(QColor(170, 215, 250));
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.setPen(pen(Qt::white, 1.0));
    p.drawArc(QRectF(cx - r * 0.55, cy - r * 0.55, r * 1.1, r * 1.1), 100 * 16, 70 * 16);
}

// The page's top-right corner is cut off by `fold` pixels. The ruled lines start 3.5 below the top
// and repeat every 2.5 while they stay above bottom minus 1.
void sheet(QPainter& p, const QRectF& r, bool lines = true)
{
    p.setPen(pen(QColor(90, 90, 90), 1.0));
    p.setBrush(Qt::white);
    QPainterPath page;
    const double fold = 3;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.drawPath(page);
    if (lines) {
        p.setPen(pen(QColor(120, 140, 200), 1.0));
        for (double y = r.top() + 3.5; y < r.bottom() - 1; y += 2.5)
            p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    }
}

// u is the unit vector along the shaft and n its normal. The head's tip lies 1.5 past `to`, and
// its base lies 2.5 back and 2.8 to each side. The length floor of 0.001 avoids dividing by zero
// when from equals to.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c)
{
    p.setPen(pen(c, 2.0));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const double len = std::max(0.001, std::hypot(d.x(), d.y()));
    const QPointF u(d.x() / len, d.y() / len), n(-u.y(), u.x());
    QPolygonF head{to + u * 1.5, to - u * 2.5 + n * 2.8, to - u * 2.5 - n * 2.8};
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
}

void person(QPainter& p, double cx, double top, const QColor& c)
{
    // A head of radius 2.5 centred 2.5 below `top`, over the upper half of a 9 by 10 ellipse
    // starting at top+5.5; drawChord from 0° to 180° gives shoulders 5 pixels high.
    p.setPen(pen(c.darker(150), 1.0));
    p.setBrush(QColor(250, 210, 170));
    p.drawEllipse(QPointF(cx, top + 2.5), 2.5, 2.5);
    p.setBrush(c);
    p.drawChord(QRectF(cx - 4.5, top + 5.5, 9, 10), 0, 180 * 16);
}

void hourglass(QPainter& p, double x0, double fill /* 0 = sand on top, 1 = sand below */)
{
    p.setPen(pen(QColor(110, 70, 20), 1.6));
    p.drawLine(QPointF(x0 + 3, 1.5), QPointF(x0 + 13, 1.5));
    p.drawLine(QPointF(x0 + 3, 14.5), QPointF(x0 + 13, 14.5));
    QPainterPath glass;
    glass.moveTo(x0 + 4, 2.5);
    glass.lineTo(x0 + 12, 2.5);
    glass.lineTo(x0 + 8.8, 8);
    glass.lineTo(x0 + 12, 13.5);
    glass.lineTo(x0 + 4, 13.5);
    glass.lineTo(x0 + 7.2, 8);
    glass.closeSubpath();
    p.setPen(pen(QColor(60, 60, 60), 1.0));
    p.setBrush(QColor(225, 240, 250));
    p.drawPath(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 180, 60));
    const double top = 5.0 * (1.0 - fill), bottom = 5.0 * fill;
    if (top > 0.1)
        p.drawPolygon(QPolygonF{{x0 + 8 - top * 0.6, 8 - top}, {x0 + 8 + top * 0.6, 8 - top}, {x0 + 8, 8}});
    if (bottom > 0.1)
        p.drawPolygon(QPolygonF{{x0 + 4.8, 13}, {x0 + 11.2, 13}, {x0 + 8, 13 - bottom}});
    if (fill > 0.05 && fill < 0.95)
        p.fillRect(QRectF(x0 + 7.6, 8, 0.8, 5), QColor(230, 180, 60));
}

// The pictures ---------------------------------------------------------------------------

struct Picture {
    // Becomes the three-digit file name; the ids need not be consecutive.
    int id;
    // Width in pixels; the height is 16 for every picture.
    int width;
    std::function<void(QPainter&)> paint;
};

// Lambdas that use the shared colours copy them with [=], because they run after this function has
// returned.
std::vector<Picture> pictureList()
{
    const QColor green(0, 150, 0), red(210, 20, 20), blue(30, 90, 200);
    return {
        {1, 16, [=](QPainter& p) { checkMark(p, 2.5, 3.5, 1.05, green); }},
        {2, 16, [=](QPainter& p) {
             p.setPen(pen(red, 2.6));
             p.drawLine(QPointF(4, 4), QPointF(12, 12));
             p.drawLine(QPointF(12, 4), QPointF(4, 12));
         }},
        {3, 16, [](QPainter& p) {
             // A table of results under a magnifier.
             p.setPen(pen(QColor(90, 90, 90), 1.0));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(0.5, 1.5, 12, 11));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(40, 80, 180));
             p.drawRect(QRectF(1, 2, 11, 2.5));
             p.setPen(pen(QColor(150, 160, 190), 1.0));
             for (double y : {6.5, 9.0})
                 p.drawLine(QPointF(1, y), QPointF(12, y));
             for (double x : {4.5, 8.5})
                 p.drawLine(QPointF(x, 4.5), QPointF(x, 12));
             magnifier(p, 10.5, 9.5, 3.0);
         }},
        {4, 16, [](QPainter& p) {
             // The two rectangles are drawn in a frame rotated 40° anticlockwise about the centre.
             // resetTransform comes before the base line so that line stays level.
             p.translate(8, 8);
             p.rotate(-40);
             p.setPen(pen(QColor(60, 60, 60), 1.0));
             p.setBrush(QColor(235, 90, 110));
             p.drawRect(QRectF(-6.5, -3, 6, 6));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(-0.5, -3, 7, 6));
             p.resetTransform();
             p.setPen(pen(QColor(120, 120, 120), 1.0));
             p.drawLine(QPointF(2, 14.5), QPointF(14, 14.5));
         }},
        {5, 16, [](QPainter& p) {
             sheet(p, QRectF(1.5, 1.5, 10, 13));
             // The transform lasts only for the rest of this lambda, because draw gives each
             // picture its own painter.
             p.translate(9, 7);
             p.rotate(45);
             p.setPen(pen(QColor(60, 60, 60), 1.0));
             p.setBrush(QColor(250, 200, 40));
             p.drawRect(QRectF(-1.8, -7, 3.6, 9));
             p.setBrush(QColor(240, 200, 160));
             p.drawPolygon(QPolygonF{{-1.8, 2}, {1.8, 2}, {0, 5.5}});
         }},
        {6, 16, [=](QPainter& p) {
             p.setPen(pen(QColor(20, 60, 140), 1.0));
             p.setBrush(QColor(80, 150, 230));
             p.drawEllipse(QPointF(8, 8), 6.8, 6.8);
             p.setBrush(QColor(60, 170, 70));
             p.setPen(Qt::NoPen);
             p.drawEllipse(QPointF(6, 6.5), 2.8, 2.2);
             p.drawEllipse(QPointF(10.5, 10.5), 2.3, 2.8);
             p.setBrush(Qt::NoBrush);
             p.setPen(pen(QColor(230, 240, 255), 0.9));
             p.drawEllipse(QPointF(8, 8), 3, 6.8);
             p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
         }},
        {7, 16, [=](QPainter& p) {
             p.setPen(pen(QColor(40, 40, 40), 1.2));
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(7, 8.5), 5.3, 5.3);
             p.setPen(pen(Qt::black, 1.3));
             p.drawLine(QPointF(7, 8.5), QPointF(7, 5));
             p.drawLine(QPointF(7, 8.5), QPointF(9.5, 8.5));
             // The cycle: an arc round the right side, turning upwards.
             p.setPen(pen(green, 1.5));
             p.setBrush(Qt::NoBrush);
             // The arc starts at −80°, just below the right side, and sweeps 130° anticlockwise to
             // 50°. The arrow sits at that upper end.
             p.drawArc(QRectF(0.3, 1.8, 13.4, 13.4), -80 * 16, 130 * 16);
             arrow(p, QPointF(12.6, 4.6), QPointF(11.4, 3.2), green);
         }},
        {8, 16, [](QPainter& p) { magnifier(p, 6.5, 6.5, 4.2); }},
        {9, 16, [=](QPainter& p) {
             p.setPen(pen(QColor(80, 80, 80), 1.0));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(1.5, 2.5, 13, 12));
             p.setBrush(red);
             p.drawRect(QRectF(1.5, 2.5, 13, 3));
             p.setPen(pen(QColor(60, 60, 60), 1.2));
             p.drawLine(QPointF(4.5, 1), QPointF(4.5, 3.5));
             p.drawLine(QPointF(11.5, 1), QPointF(11.5, 3.5));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(70, 70, 70));
             // A grid of 3 rows by 4 columns of small squares, 2.8 apart across and 2.5 apart
             // down.
             for (int row = 0; row < 3; ++row)
                 for (int col = 0; col < 4; ++col)
                     p.drawRect(QRectF(3 + col * 2.8, 7 + row * 2.5, 1.6, 1.5));
         }},
        {10, 16, [=](QPainter& p) {
             p.setPen(pen(QColor(20, 40, 90), 1.0));
             p.setBrush(blue);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(3.5, 1.5, 9, 6));
             p.setBrush(QColor(180, 180, 190));
             p.drawRect(QRectF(4.5, 10, 7, 4.5));
             p.setBrush(QColor(20, 40, 90));
             p.drawRect(QRectF(5.5, 11, 2, 2.5));
         }},
        {11, 16, [](QPainter& p) {
             p.setPen(pen(QColor(130, 90, 10), 1.0));
             p.setBrush(QColor(240, 200, 80));
             p.drawPolygon(QPolygonF{{1, 3}, {6, 3}, {7.5, 4.5}, {13, 4.5}, {13, 13.5}, {1, 13.5}});
             p.setBrush(QColor(255, 225, 120));
             p.drawPolygon(QPolygonF{{3.5, 7.5}, {15.5, 7.5}, {13, 13.5}, {1, 13.5}});
         }},
        {12, 16, [](QPainter& p) {
             p.setPen(pen(QColor(60, 60, 60), 1.0));
             p.setBrush(QColor(170, 170, 180));
             p.drawRect(QRectF(2, 3, 12, 2));
             p.drawRect(QRectF(6, 1, 4, 2));
             p.setBrush(QColor(200, 200, 210));
             p.drawPolygon(QPolygonF{{3, 5}, {13, 5}, {12, 15}, {4, 15}});
             p.setPen(pen(QColor(110, 110, 120), 1.0));
             for (double x : {6.0, 8.0, 10.0})
                 p.drawLine(QPointF(x, 7), QPointF(x, 13));
         }},
        {13, 16, [=](QPainter& p) {
             checkMark(p, 1, 2, 0.85, green);
             arrow(p, QPointF(8, 12), QPointF(14.5, 12), blue);
         }},
        {14, 16, [=](QPainter& p) {
             checkMark(p, 1, 2, 0.85, green);
             p.setPen(pen(blue, 1.6));
             p.setBrush(Qt::NoBrush);
             // A 270° arc starting at the top; the triangle drawn at the top gives its direction.
             p.drawArc(QRectF(8, 8, 6, 6), 90 * 16, 270 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(blue);
             p.drawPolygon(QPolygonF{{10.5, 6}, {13.5, 8}, {10.5, 10}});
         }},
        {15, 16, [=](QPainter& p) {
             p.setPen(pen(QColor(20, 60, 140), 1.0));
             p.setBrush(blue);
             p.drawEllipse(QPointF(8, 8), 6.8, 6.8);
             p.setPen(pen(Qt::white, 2.0));
             p.setBrush(Qt::NoBrush);
             QPainterPath q;
             q.moveTo(5.5, 6);
             q.cubicTo(5.5, 2.8, 10.8, 2.8, 10.5, 6);
             q.cubicTo(10.3, 7.8, 8, 7.8, 8, 10);
             p.drawPath(q);
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(8, 12.6), 1.2, 1.2);
         }},
        {16, 16, [=](QPainter& p) {
             p.setPen(pen(QColor(90, 50, 20), 1.0));
             p.setBrush(QColor(170, 110, 50));
             p.drawRect(QRectF(2.5, 1.5, 7, 13));
             p.setBrush(QColor(250, 220, 90));
             p.drawEllipse(QPointF(8, 8.5), 0.9, 0.9);
             arrow(p, QPointF(9, 8), QPointF(15, 8), red);
         }},
        {17, 16, [](QPainter& p) {
             p.setPen(pen(QColor(60, 60, 60), 1.0));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(4.5, 1.5, 7, 5));
             p.setBrush(QColor(190, 190, 200));
             p.drawRect(QRectF(1.5, 6.5, 13, 5));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(4.5, 10.5, 7, 4));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0, 170, 0));
             p.drawRect(QRectF(11.5, 8, 1.5, 1.5));
         }},
        {18, 16, [](QPainter& p) {
             p.setPen(pen(QColor(120, 90, 20), 1.0));
             p.setBrush(QColor(250, 230, 150));
             p.drawPolygon(QPolygonF{{1, 6}, {4, 3}, {12, 3}, {12, 9}, {4, 9}});
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(4, 6), 1, 1);
             p.translate(11, 11);
             p.rotate(45);
             p.setPen(pen(QColor(60, 60, 60), 1.0));
             p.setBrush(QColor(250, 200, 40));
             p.drawRect(QRectF(-1.5, -5, 3, 7));
             p.setBrush(QColor(240, 200, 160));
             p.drawPolygon(QPolygonF{{-1.5, 2}, {1.5, 2}, {0, 4.5}});
         }},
        {19, 16, [=](QPainter& p) {
             p.setBrush(Qt::NoBrush);
             p.setPen(pen(green, 1.8));
             p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 150 * 16);
             p.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 150 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(green);
             p.drawPolygon(QPolygonF{{11, 1.5}, {15, 5.5}, {10, 6.5}});
             p.drawPolygon(QPolygonF{{5, 14.5}, {1, 10.5}, {6, 9.5}});
         }},
        {39, 16, [=](QPainter& p) {
             person(p, 5, 0.5, blue);
             person(p, 11, 2.5, green);
         }},
        {47, 16, [=](QPainter& p) {
             p.setPen(pen(QColor(90, 90, 90), 1.0));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(0.5, 2.5, 11, 11));
             p.setPen(pen(QColor(120, 140, 200), 1.0));
             p.drawLine(QPointF(2, 5.5), QPointF(10, 5.5));
             p.drawLine(QPointF(2, 10.5), QPointF(10, 10.5));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(40, 80, 180));
             p.drawRect(QRectF(1.5, 7, 9, 2));
             p.setBrush(red);
             p.drawRect(QRectF(8.5, 6.5, 7, 3));
         }},
        {74, 16, [](QPainter& p) {
             p.setPen(pen(QColor(80, 60, 40), 1.0));
             p.setBrush(QColor(230, 210, 170));
             p.drawPolygon(QPolygonF{{0.5, 5}, {6.5, 0.5}, {12.5, 5}});
             p.drawRect(QRectF(1, 12.5, 11, 2));
             p.setBrush(QColor(245, 240, 225));
             for (double x : {2.0, 5.5, 9.0})
                 p.drawRect(QRectF(x, 5.5, 2, 7));
             magnifier(p, 11, 10, 2.8);
         }},
        {81, 16, [](QPainter& p) {
             sheet(p, QRectF(0.5, 0.5, 10, 14));
             magnifier(p, 10, 9.5, 3.3);
         }},
        {90, 48, [](QPainter& p) {
             // The 48-pixel picture is three 16-pixel frames, with the sand moving from top to
             // bottom.
             hourglass(p, 0, 0.0);
             hourglass(p, 16, 0.5);
             hourglass(p, 32, 1.0);
         }},
    };
}

// Check-box pictures, 19 by 14: a sunken 13 by 13 box; the bottom row and the left
// columns stay the key colour.
QImage checkBoxPicture(int state /* 0 unchecked, 1 checked, 2 grayed */)
{
    // Drawn without antialiasing, so every pixel is hard. The box covers x 3 to 15 and y 0 to 12,
    // and the columns and row left around it keep the key. The bevel is two dark lines on the top
    // and left (grey outside, darker inside) and two light lines on the bottom and right (white
    // outside, pale grey inside).
    QImage img(19, 14, QImage::Format_RGB32);
    img.fill(Key);
    QPainter p(&img);
    const int x0 = 3, y0 = 0;
    p.fillRect(QRect(x0, y0, 13, 13), state == 2 ? QColor(192, 192, 192) : Qt::white);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(x0, y0, x0 + 11, y0);
    p.drawLine(x0, y0, x0, y0 + 11);
    p.setPen(QColor(64, 64, 64));
    p.drawLine(x0 + 1, y0 + 1, x0 + 10, y0 + 1);
    p.drawLine(x0 + 1, y0 + 1, x0 + 1, y0 + 10);
    p.setPen(Qt::white);
    p.drawLine(x0, y0 + 12, x0 + 12, y0 + 12);
    p.drawLine(x0 + 12, y0, x0 + 12, y0 + 12);
    p.setPen(QColor(212, 208, 200));
    p.drawLine(x0 + 1, y0 + 11, x0 + 11, y0 + 11);
    p.drawLine(x0 + 11, y0 + 1, x0 + 11, y0 + 11);
    if (state != 0) {
        // The classic seven-pixel check, three pixels thick.
        p.setPen(state == 2 ? QColor(128, 128, 128) : Qt::black);
        const int cx = x0 + 3, cy = y0 + 5;
        for (int i = 0; i < 7; ++i) {
            // With cx 6 and cy 5, the tops run 5, 6, 7 over columns 6 to 8, then 6, 5, 4, 3 over
            // columns 9 to 12. Each column is 3 pixels tall, so column 8 covers rows 7 to 9 and
            // column 12 covers rows 3 to 5.
            const int y = i < 3 ? cy + i : cy + 4 - i;
            p.drawLine(cx + i, y, cx + i, y + 2);
        }
    }
    return img;
}

// A picture whose bottom-left pixel is not the key is never written. Either failure returns false,
// which main turns into exit code 1.
bool save(const QImage& image, const QString& path)
{
    if (image.pixelColor(0, image.height() - 1) != Key) {
        std::fprintf(stderr, "%s: the bottom-left pixel must be the key colour\n", qPrintable(path));
        return false;
    }
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Every picture eight times enlarged, in rows of ten, the key colour left visible.
QImage contactSheet(const std::vector<QImage>& images)
{
    // Each slot is 16·8 + 8 = 136 pixels, and the sheet is ten slots wide. The 48-pixel picture
    // takes 392 of them, so the width check can start a new row before ten pictures. scaled()
    // keeps its default fast transformation, so each pixel shows as an 8 by 8 block.
    const int scale = 8, perRow = 10;
    const int rows = int(images.size() + perRow - 1) / perRow;
    QImage sheet(perRow * (16 * scale + 8), rows * (16 * scale + 8), QImage::Format_RGB32);
    sheet.fill(QColor(160, 160, 160));
    QPainter p(&sheet);
    int x = 4, y = 4, inRow = 0;
    for (const QImage& img : images) {
        if (inRow == perRow || x + img.width() * scale > sheet.width()) {
            x = 4;
            y += 16 * scale + 8;
            inRow = 0;
        }
        p.drawImage(x, y, img.scaled(img.size() * scale));
        x += img.width() * scale + 8;
        ++inRow;
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set before QGuiApplication is made, so the tool runs without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: draw_pictures <data/bitmaps folder> [sheet.png]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath creates missing parent folders too, and succeeds when the folder already exists.
    if (!out.mkpath("ZoVuzE5") || !out.mkpath("controls")) {
        std::fprintf(stderr, "cannot create the folders under %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    std::vector<QImage> all;
    // Ids are padded to three digits: 1 writes 001.png and 90 writes 090.png.
    for (const Picture& pic : pictureList()) {
        all.push_back(draw(pic.width, 16, pic.paint));
        // With &= the loop goes on after a failure, so every picture is attempted and any single
        // failure makes the exit code 1.
        ok &= save(all.back(), out.filePath(QString("ZoVuzE5/%1.png").arg(pic.id, 3, 10, QChar('0'))));
    }
    const char* names[] = {"unchecked", "checked", "grayed"};
    for (int state = 0; state < 3; ++state) {
        all.push_back(checkBoxPicture(state));
        ok &= save(all.back(), out.filePath(QString("controls/%1.png").arg(names[state])));
    }
    if (argc == 3)
        ok &= contactSheet(all).save(QString::fromLocal8Bit(argv[2]), "PNG");
    return ok ? 0 : 1;
}
