// Draws the program's pictures with QPainter and writes them as PNG files:
// the logo, the customer-service link picture, the program icon, the
// command icons of the toolbar and the roll-up menu, and the skin kit's
// arrows. The generated files are committed; run this again after a change.
//
//   QT_QPA_PLATFORM=offscreen velmora-drawpictures <resources folder>

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Builds every picture from vector shapes in code, so size and colour can be changed without a
// drawing program. Small helpers draw outlined shapes, text and recurring parts; each icon
// function combines them in a 24 x 24 box, and icon() supplies the image and the scale. The logo,
// the link picture, the program icon and the arrows are drawn at sizes of their own. main() maps
// file names to drawings and saves the results. Pen and brush stay changed after most helpers, so
// each drawing step sets its own, and painting order decides what lies on top.
const QString kCjkFamily = QStringLiteral("Noto Sans CJK SC");

// The flat colours of the icons; the blues are skin 9's.
const QColor kBlue(0x2f, 0x6d, 0xb5);
const QColor kLightBlue(0x5b, 0x9b, 0xd9);
const QColor kNavy(0x1f, 0x4e, 0x89);
const QColor kAmber(0xf2, 0xb1, 0x3c);
const QColor kGold(0xf5, 0xc2, 0x42);
const QColor kGreen(0x3a, 0x9a, 0x5b);
const QColor kRed(0xd0, 0x45, 0x3a);
const QColor kOrange(0xec, 0x7a, 0x1c);
const QColor kSlate(0x5a, 0x6b, 0x7d);
const QColor kPaper(0xfd, 0xfd, 0xfb);
const QColor kLine(0x9a, 0xa8, 0xb8);
const QColor kWood(0xb0, 0x7a, 0x45);

// darker() divides the brightness and keeps the hue: the strongest channel of kBlue, 181, falls to
// about 134.
QColor outlineOf(const QColor& fill)
{
    return fill.darker(135);
}

// The gradient is fixed to the given rectangle, so it has to be the bounding box of the shape it
// fills; the top is lighter and the bottom has the plain colour.
QLinearGradient vertical(const QRectF& r, const QColor& color)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, color.lighter(118));
    g.setColorAt(1, color);
    return g;
}

// A filled shape with its darker outline, in icon units.
void shape(QPainter& p, const QPainterPath& path, const QColor& fill, bool gradient = true)
{
    // The outline lies half inside and half outside the path. That is why many shapes stand on
    // half units: at 24 pixels, an edge at 1.5 with a pen of 1 covers exactly the pixel from 1 to
    // 2.
    p.setPen(QPen(outlineOf(fill), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (gradient)
        p.setBrush(vertical(path.boundingRect(), fill));
    else
        p.setBrush(fill);
    p.drawPath(path);
}

QPainterPath roundedRect(qreal x, qreal y, qreal w, qreal h, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return path;
}

QPainterPath circle(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

void line(QPainter& p, QPointF a, QPointF b, const QColor& color, qreal width)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(a, b);
}

// Centres the text in the box. The size counts in the painter's units, so it grows with the icon's
// scale.
void glyph(QPainter& p, const QRectF& box, const QString& text, const QColor& color, qreal pixelSize,
           bool bold = true, const QString& family = kCjkFamily)
{
    QFont font(family);
    // A font takes whole pixels only, and lround rounds halves up here: 8.5 becomes 9, and a coin
    // of radius 7 asks for 8.75 and gets 9 too.
    font.setPixelSize(int(std::lround(pixelSize)));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
}

// Shared parts of the icons, all in a 24 x 24 box.

void person(QPainter& p, qreal cx, qreal top, qreal scale, const QColor& color)
{
    QPainterPath body;
    // At scale 1 the figure is 11 wide and 14.2 high: the head spans 0.1 to 6.7 below top, the
    // shoulders 7.2 to 14.2. The administrator, with top 3 and scale 1.25, thus ends at 20.75.
    const qreal w = 11 * scale;
    const qreal h = 7 * scale;
    const qreal y = top + 7.2 * scale;
    body.moveTo(cx - w / 2, y + h);
    body.cubicTo(cx - w / 2, y + 1 * scale, cx - w / 4, y, cx, y);
    body.cubicTo(cx + w / 4, y, cx + w / 2, y + 1 * scale, cx + w / 2, y + h);
    body.closeSubpath();
    shape(p, body, color);
    shape(p, circle(cx, top + 3.4 * scale, 3.3 * scale), color.lighter(112));
}

// Draws a page whose upper right corner is folded over by 4 units. The number of text lines is not
// checked against the height: four lines end 14.5 below the top, so the page has to be taller than
// that.
void sheet(QPainter& p, qreal x, qreal y, qreal w, qreal h, int lines)
{
    QPainterPath paper;
    paper.moveTo(x, y);
    paper.lineTo(x + w - 4, y);
    paper.lineTo(x + w, y + 4);
    paper.lineTo(x + w, y + h);
    paper.lineTo(x, y + h);
    paper.closeSubpath();
    p.setPen(QPen(kLine.darker(120), 1.0));
    p.setBrush(kPaper);
    p.drawPath(paper);
    // The flap is painted over the cut corner with the pen of the page, which gives both the same
    // outline.
    QPainterPath fold;
    fold.moveTo(x + w - 4, y);
    fold.lineTo(x + w - 4, y + 4);
    fold.lineTo(x + w, y + 4);
    p.setBrush(QColor(0xe3, 0xe8, 0xee));
    p.drawPath(fold);
    for (int i = 0; i < lines; ++i)
        line(p, QPointF(x + 2.5, y + 5.5 + i * 3), QPointF(x + w - 3, y + 5.5 + i * 3), kLine, 1.0);
}

void coin(QPainter& p, qreal cx, qreal cy, qreal r)
{
    // The light comes from the upper left. The farthest point of the rim is about 1.47 r from the
    // gradient's centre, so with a radius of 1.6 r the shading never runs out inside the coin.
    QRadialGradient g(QPointF(cx - r / 3, cy - r / 3), r * 1.6);
    g.setColorAt(0, kGold.lighter(125));
    g.setColorAt(1, kGold.darker(112));
    p.setPen(QPen(QColor(0xb8, 0x7d, 0x0e), 1.0));
    p.setBrush(g);
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.setPen(QPen(QColor(0xfc, 0xe3, 0x9a), 0.8));
    p.setBrush(Qt::NoBrush);
    // The inner ring lies 2 units inside the rim, so r has to be larger than 2.
    p.drawEllipse(QPointF(cx, cy), r - 2, r - 2);
    glyph(p, QRectF(cx - r, cy - r, 2 * r, 2 * r), QStringLiteral("¥"), QColor(0x8a, 0x55, 0x00), r * 1.25);
}

void pencil(QPainter& p, QPointF tip, qreal length, qreal angleDegrees)
{
    p.save();
    // Moving before rotating makes the pencil turn about its tip. A negative angle raises the far
    // end: length 14 at -45 degrees from (11, 21.5) ends near (20.9, 11.6).
    p.translate(tip);
    p.rotate(angleDegrees);
    // Drawn pointing left from the tip along the x axis.
    QPainterPath point;
    point.moveTo(0, 0);
    point.lineTo(3.5, -1.8);
    point.lineTo(3.5, 1.8);
    point.closeSubpath();
    shape(p, point, QColor(0xf3, 0xd8, 0xa8), false);
    // The point takes 3.5 units and the eraser the last 2, so the shaft gets length - 5.5, which
    // is 8.5 for a length of 14. The length must therefore exceed 5.5.
    shape(p, roundedRect(3.5, -1.8, length - 5.5, 3.6, 0.5), kOrange, false);
    shape(p, roundedRect(length - 2, -1.8, 2, 3.6, 0.8), QColor(0xe8, 0x8f, 0xa0), false);
    p.restore();
}

void key(QPainter& p, qreal cx, qreal cy, qreal angleDegrees)
{
    p.save();
    p.translate(cx, cy);
    p.rotate(angleDegrees);
    const QColor metal = kGold.darker(108);
    QPainterPath bow = circle(0, 0, 4.2);
    bow.addEllipse(QPointF(-0.8, 0), 1.5, 1.5);
    // With the odd-even rule the inner circle is left unfilled and becomes the hole of the bow.
    bow.setFillRule(Qt::OddEvenFill);
    QPainterPath shaft = roundedRect(3.5, -1.2, 10, 2.4, 0.6);
    // The two bits start at y = 1, just inside the shaft that reaches to 1.2, so that simplified()
    // can merge them into one outline without inner edges.
    shaft.addRect(QRectF(9.5, 1, 1.8, 2.6));
    shaft.addRect(QRectF(12, 1, 1.8, 3.4));
    shape(p, shaft.simplified(), metal);
    shape(p, bow, metal);
    p.restore();
}

void gear(QPainter& p, qreal cx, qreal cy, qreal r, const QColor& color)
{
    QPainterPath teeth;
    const int count = 8;
    for (int i = 0; i < count; ++i) {
        const double a = i * 2 * M_PI / count;
        // Each tooth is made at the top of the wheel and reaches 1.6 units in and out of the rim;
        // the inner half gives united() an overlap to join.
        QPainterPath tooth = roundedRect(-1.3, -r - 1.6, 2.6, 3.2, 0.5);
        QTransform t;
        // A point is rotated first and moved second, although the calls stand the other way round.
        // Eight teeth are 45 degrees apart.
        t.translate(cx, cy);
        t.rotateRadians(a);
        teeth.addPath(t.map(tooth));
    }
    QPainterPath wheel = circle(cx, cy, r).united(teeth);
    QPainterPath hole = circle(cx, cy, r * 0.38);
    // Cutting out the hole, instead of painting it, lets whatever is drawn below show through.
    shape(p, wheel.subtracted(hole), color);
}

// The tip lies size units ahead of the given point and the base 0.6 size behind it. Angle 0 points
// right, and positive angles turn clockwise because y grows downwards.
void arrowHead(QPainter& p, QPointF at, qreal angleDegrees, const QColor& color, qreal size)
{
    p.save();
    p.translate(at);
    p.rotate(angleDegrees);
    QPainterPath head;
    head.moveTo(size, 0);
    head.lineTo(-size * 0.6, -size * 0.85);
    head.lineTo(-size * 0.6, size * 0.85);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(head);
    p.restore();
}

// The command icons.

void personnelFile(QPainter& p)
{
    // The back with its tab comes first, then the front over it, and the person last.
    QPainterPath folder;
    folder.moveTo(2, 6.5);
    folder.lineTo(2, 4.5);
    folder.quadTo(2, 3.5, 3, 3.5);
    folder.lineTo(8, 3.5);
    folder.lineTo(10, 5.5);
    folder.lineTo(20, 5.5);
    folder.quadTo(21, 5.5, 21, 6.5);
    folder.closeSubpath();
    shape(p, folder, kAmber.darker(110), false);
    shape(p, roundedRect(1.5, 6.5, 20, 14, 1.5), kAmber);
    person(p, 15.5, 9.5, 0.95, kBlue);
}

void autoUpdate(QPainter& p)
{
    const QRectF ring(4, 4, 16, 16);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGreen, 2.6, Qt::SolidLine, Qt::FlatCap));
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arcs run
    // from 30 to 170 and from 210 to 350 degrees, leaving two gaps of 40 degrees.
    p.drawArc(ring, 30 * 16, 140 * 16);
    p.drawArc(ring, 210 * 16, 140 * 16);
    arrowHead(p, QPointF(4.8, 9.0), 100, kGreen, 3.2);
    // The first head turned by half a circle about the centre (12, 12): 24 - 4.8 = 19.2, 24 - 9 =
    // 15 and 100 - 180 = -80. Move both together.
    arrowHead(p, QPointF(19.2, 15.0), -80, kGreen, 3.2);
    glyph(p, QRectF(6, 6, 12, 12), QStringLiteral("年"), kGreen.darker(130), 8.5);
}

void adjustDepartment(QPainter& p)
{
    // The connecting lines are drawn before the boxes, which cover their ends. The side lines at
    // 5.5 and 18.5 are the middles of the lower boxes.
    p.setPen(QPen(kSlate, 1.2));
    p.drawLine(QPointF(12, 8), QPointF(12, 12));
    p.drawLine(QPointF(5.5, 12), QPointF(18.5, 12));
    p.drawLine(QPointF(5.5, 12), QPointF(5.5, 15));
    p.drawLine(QPointF(18.5, 12), QPointF(18.5, 15));
    shape(p, roundedRect(8, 2.5, 8, 6, 1), kBlue);
    shape(p, roundedRect(1.5, 15, 8, 6, 1), kGreen);
    shape(p, roundedRect(14.5, 15, 8, 6, 1), kAmber);
}

void wageManagement(QPainter& p)
{
    shape(p, roundedRect(1.5, 4.5, 15, 9, 1.2), kGreen);
    p.setPen(QPen(kGreen.lighter(150), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(9, 9), 2.4, 2.4);
    // Drawn last, so the coin lies over the corner of the note.
    coin(p, 15, 15, 7);
}

void paySchemeMaintenance(QPainter& p)
{
    shape(p, roundedRect(3.5, 2.5, 14, 19, 1.5), kBlue);
    shape(p, roundedRect(3.5, 2.5, 3, 19, 1), kNavy, false);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(8.5, 5.5, 7, 4), 0.8, 0.8);
    pencil(p, QPointF(11, 21.5), 14, -45);
}

void paySchemeAssignment(QPainter& p)
{
    sheet(p, 3.5, 2.5, 14, 18, 4);
    shape(p, circle(17, 17, 5.5), kGreen);
    QPainterPath tick;
    tick.moveTo(14.2, 17.2);
    tick.lineTo(16.3, 19.2);
    tick.lineTo(19.9, 15.0);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath also fills an open path, so without this the brush left by the disc would turn the
    // tick into a filled triangle.
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void administrator(QPainter& p)
{
    person(p, 10, 3, 1.25, kBlue);
    key(p, 17.5, 15, 90);
}

void infoSettings(QPainter& p)
{
    sheet(p, 2.5, 2.5, 14, 18, 4);
    gear(p, 17, 17, 4.3, kSlate);
}

void tools(QPainter& p)
{
    QPainterPath handle;
    handle.addRoundedRect(QRectF(8, 3.5, 8, 6), 2, 2);
    handle.addRoundedRect(QRectF(10, 5.5, 4, 5), 0.5, 0.5);
    // The smaller rectangle inside the larger one becomes the opening of the handle. The box is
    // drawn afterwards and hides the handle's lower end.
    handle.setFillRule(Qt::OddEvenFill);
    shape(p, handle, kSlate, false);
    shape(p, roundedRect(2.5, 8.5, 19, 12, 1.5), kRed);
    p.setPen(QPen(kRed.darker(130), 1.0));
    p.drawLine(QPointF(3, 13), QPointF(21, 13));
    shape(p, roundedRect(10, 11.5, 4, 3.5, 0.6), QColor(0xdd, 0xe2, 0xe8), false);
}

void help(QPainter& p)
{
    QRadialGradient g(QPointF(9, 8), 14);
    g.setColorAt(0, kLightBlue);
    g.setColorAt(1, kBlue);
    p.setPen(QPen(outlineOf(kBlue), 1.0));
    p.setBrush(g);
    p.drawEllipse(QPointF(12, 12), 10, 10);
    // The text box is centred at 11.5, half a unit above the middle of the disc.
    glyph(p, QRectF(2, 1.5, 20, 20), QStringLiteral("?"), Qt::white, 15, true, QStringLiteral("Noto Sans"));
}

void about(QPainter& p)
{
    QRadialGradient g(QPointF(9, 8), 14);
    g.setColorAt(0, kLightBlue);
    g.setColorAt(1, kBlue);
    p.setPen(QPen(outlineOf(kBlue), 1.0));
    p.setBrush(g);
    p.drawEllipse(QPointF(12, 12), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The letter is made of a dot and a bar, so it does not depend on a font.
    p.drawEllipse(QPointF(12, 7), 1.7, 1.7);
    p.drawRoundedRect(QRectF(10.5, 10, 3, 8.5), 1, 1);
}

void reLogin(QPainter& p)
{
    shape(p, roundedRect(11.5, 2.5, 10, 19, 1), kWood);
    p.setPen(Qt::NoPen);
    p.setBrush(kWood.darker(125));
    p.drawRoundedRect(QRectF(13.5, 4.5, 6, 15), 0.6, 0.6);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(14.8, 12.5), 1.1, 1.1);
    line(p, QPointF(2.5, 12), QPointF(10.5, 12), kBlue, 2.8);
    // The head covers the rounded end of the line: its base is at about 9.2 and its tip at 15.3,
    // over the door drawn earlier.
    arrowHead(p, QPointF(11.5, 12), 0, kBlue, 3.8);
}

void changePassword(QPainter& p)
{
    key(p, 6.5, 8, 0);
    pencil(p, QPointF(8, 21.5), 15, -35);
}

void retrievePassword(QPainter& p)
{
    key(p, 6.5, 7, 0);
    p.setPen(QPen(kSlate.darker(120), 3.0, Qt::SolidLine, Qt::RoundCap));
    // The handle starts about 5.7 from the lens's centre and the ring reaches to 6, so the ring,
    // drawn later, hides the joint.
    p.drawLine(QPointF(18.5, 18.5), QPointF(21.5, 21.5));
    p.setPen(QPen(kBlue, 2.0));
    // An opacity of 200 out of 255 lets the key shine faintly through the lens.
    p.setBrush(QColor(0xdd, 0xea, 0xf8, 200));
    p.drawEllipse(QPointF(14.5, 14.5), 5, 5);
}

void calculator(QPainter& p)
{
    shape(p, roundedRect(4.5, 1.5, 15, 21, 2), kSlate);
    p.setPen(QPen(QColor(0x7d, 0xa0, 0x7e), 0.8));
    p.setBrush(QColor(0xd6, 0xec, 0xd2));
    p.drawRoundedRect(QRectF(6.5, 3.5, 11, 4.5), 0.8, 0.8);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const bool equals = row == 2 && col == 2;
            p.setPen(Qt::NoPen);
            p.setBrush(equals ? kOrange : QColor(0xe6, 0xea, 0xef));
            // Keys of 3 units at a step of 4 leave gaps of 1. The last column ends at 6.5 + 8 + 3
            // = 17.5, flush with the display above.
            p.drawRoundedRect(QRectF(6.5 + col * 4, 10 + row * 4, 3, 3), 0.6, 0.6);
        }
    }
}

void paint(QPainter& p)
{
    QPainterPath palette;
    palette.moveTo(12, 2.5);
    palette.cubicTo(18.5, 2.5, 22, 6.5, 21.5, 11);
    palette.cubicTo(21, 15, 17, 14, 16, 16.5);
    palette.cubicTo(15, 19.5, 15.5, 21.5, 11.5, 21.5);
    palette.cubicTo(6, 21.5, 2.5, 17, 2.5, 12);
    palette.cubicTo(2.5, 6.5, 6.5, 2.5, 12, 2.5);
    palette.closeSubpath();
    // The thumb hole is cut out of the path, so it is transparent and gets an outline like the
    // rim.
    palette = palette.subtracted(circle(16.5, 11.5, 1.8));
    shape(p, palette, QColor(0xf1, 0xd9, 0xa8));
    const QColor dots[] = {kRed, kBlue, kGreen, kGold};
    const QPointF places[] = {{7, 8}, {11.5, 6}, {6.5, 13}, {9.5, 17.5}};
    // Colours and places are paired by index; the count here has to follow both arrays.
    for (int i = 0; i < 4; ++i)
        shape(p, circle(places[i].x(), places[i].y(), 2), dots[i], false);
}

void notepad(QPainter& p)
{
    p.setPen(QPen(kLine.darker(120), 1.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 3.5, 15, 18));
    shape(p, QPainterPath(roundedRect(4.5, 3.5, 15, 3.5, 0.5)), kBlue, false);
    for (int i = 0; i < 4; ++i)
        line(p, QPointF(6.5, 10 + i * 3), QPointF(17.5, 10 + i * 3), kLine, 1.0);
    line(p, QPointF(8, 8), QPointF(8, 21), QColor(0xe8, 0x9a, 0x94), 0.8);
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(kSlate.darker(120), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(7 + i * 3.3, 2), QPointF(7 + i * 3.3, 5));
    }
}

void incomeTax(QPainter& p)
{
    sheet(p, 2.5, 1.5, 14, 19, 4);
    shape(p, circle(16.5, 16.5, 6.2), kRed, true);
    glyph(p, QRectF(10.3, 10.1, 12.4, 12.4), QStringLiteral("税"), Qt::white, 8.5);
}

// Arrows of the skin kit: pixel-exact triangles, 7 x 4.
QImage arrow(bool up, const QColor& color)
{
    QImage image(7, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int row = 0; row < 4; ++row) {
        const int y = up ? 3 - row : row;
        for (int x = row; x < 7 - row; ++x)
            image.setPixelColor(x, y, color);
    }
    return image;
}

using Drawing = std::function<void(QPainter&)>;

QImage icon(const Drawing& draw, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn with
    // transparency.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Maps the 24-unit box to the image: factor 1 at 24 pixels, 2 at 48.
    p.scale(size / 24.0, size / 24.0);
    draw(p);
    return image;
}

// The emblem of the logo and the program icon: a white "V" of two strokes
// and a gold coin, on a blue ground, in a 100 x 100 box.
void emblemMark(QPainter& p)
{
    // One path instead of two lines: with the slightly transparent pen, overlapping lines would
    // show a brighter spot where they meet.
    QPainterPath v;
    v.moveTo(24, 28);
    v.lineTo(50, 76);
    v.lineTo(76, 28);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 235), 13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(v);
    p.setPen(QPen(kGold.darker(115), 2));
    QRadialGradient g(QPointF(74, 24), 14);
    g.setColorAt(0, kGold.lighter(125));
    g.setColorAt(1, kGold.darker(108));
    p.setBrush(g);
    // Drawn after the strokes, so the coin covers the upper end of the right one.
    p.drawEllipse(QPointF(78, 26), 10, 10);
}

QImage programIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.scale(size / 100.0, size / 100.0);
    QLinearGradient ground(0, 0, 0, 100);
    ground.setColorAt(0, kLightBlue);
    ground.setColorAt(1, kNavy);
    p.setPen(QPen(kNavy.darker(120), 2));
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(3, 3, 94, 94), 20, 20);
    // Comes after the ground is painted, so only the mark moves down by 4 units.
    p.translate(0, 4);
    emblemMark(p);
    return image;
}

QImage logo()
{
    // This format has no transparency, so the paper gradient must fill the whole image first.
    QImage image(201, 201, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QLinearGradient paper(0, 0, 0, 201);
    paper.setColorAt(0, Qt::white);
    paper.setColorAt(1, QColor(0xe6, 0xee, 0xf7));
    p.fillRect(image.rect(), paper);

    p.save();
    // Centres the 100-unit emblem: 50.5 + 50 is 100.5, half of 201. The restore below brings back
    // image coordinates for the text.
    p.translate(50.5, 14);
    QRadialGradient ground(QPointF(38, 30), 80);
    ground.setColorAt(0, kLightBlue);
    ground.setColorAt(1, kNavy);
    p.setPen(QPen(kNavy.darker(115), 2));
    p.setBrush(ground);
    p.drawEllipse(QRectF(2, 2, 96, 96));
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(9, 9, 82, 82));
    p.translate(0, 3);
    emblemMark(p);
    p.restore();

    QFont name(QStringLiteral("Noto Sans"));
    name.setPixelSize(30);
    name.setBold(true);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    p.setFont(name);
    p.setPen(kNavy);
    p.drawText(QRectF(0, 116, 201, 40), Qt::AlignCenter, QStringLiteral("Velmora"));
    QFont tagline(kCjkFamily);
    tagline.setPixelSize(14);
    tagline.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(tagline);
    p.setPen(kSlate);
    p.drawText(QRectF(0, 156, 201, 24), Qt::AlignCenter, QStringLiteral("人事 · 工资管理"));
    p.setPen(QPen(kGold, 2));
    // The line from 70 to 131 has its middle at 100.5 as well.
    p.drawLine(QPointF(70, 187), QPointF(131, 187));
    return image;
}

QImage customerServiceLink()
{
    QImage image(77, 22, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QLinearGradient ground(0, 0, 0, 22);
    ground.setColorAt(0, QColor(0xff, 0xa1, 0x47));
    ground.setColorAt(1, QColor(0xe2, 0x62, 0x0c));
    p.setPen(QPen(QColor(0xc0, 0x52, 0x08), 1));
    p.setBrush(ground);
    // The half-pixel inset puts the one-pixel outline exactly on the outermost pixels of the 77 x
    // 22 image.
    p.drawRoundedRect(QRectF(0.5, 0.5, 76, 21), 4, 4);
    // A speech bubble with three dots.
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(4.5, 4.5, 14, 10), 4, 4);
    QPainterPath tail;
    tail.moveTo(7.5, 13);
    tail.lineTo(6.5, 18);
    tail.lineTo(11.5, 13.5);
    tail.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The tail begins at y = 13, inside the bubble that ends at 14.5, so the union has no gap
    // between them.
    p.drawPath(bubble.united(tail));
    p.setBrush(QColor(0xe8, 0x6e, 0x14));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(8 + i * 3.5, 9.5), 1.1, 1.1);
    QFont font(kCjkFamily);
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x9a, 0x3f, 0x00, 120));
    // A half-transparent dark copy one pixel lower acts as a shadow; it must be drawn before the
    // white text.
    p.drawText(QRectF(21, 1, 54, 21), Qt::AlignCenter, QStringLiteral("在线客服"));
    p.setPen(Qt::white);
    p.drawText(QRectF(21, 0, 54, 21), Qt::AlignCenter, QStringLiteral("在线客服"));
    return image;
}

// Writes one picture below the root and creates missing folders on the way. The result of mkpath
// is not looked at, since a folder that could not be made shows up as a failed write, which is
// reported with its path.
bool save(const QImage& image, const QDir& root, const QString& relative)
{
    const QString path = root.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before text is drawn, because the fonts need it. It also takes Qt's own options
    // out of argc and argv, so the arguments are counted afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-drawpictures <resources folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));

    // One row per icon: the name becomes the file name, the function draws it. A new icon needs
    // its function and a row here.
    const struct {
        const char* name;
        Drawing draw;
    } icons[] = {
        {"personnelfile", personnelFile},
        {"autoupdate", autoUpdate},
        {"adjustdepartment", adjustDepartment},
        {"wagemanagement", wageManagement},
        {"payschememaintenance", paySchemeMaintenance},
        {"payschemeassignment", paySchemeAssignment},
        {"relogin", reLogin},
        {"changepassword", changePassword},
        {"retrievepassword", retrievePassword},
        {"infosettings", infoSettings},
        {"calculator", calculator},
        {"paint", paint},
        {"notepad", notepad},
        {"incometax", incomeTax},
        {"help", help},
        {"about", about},
        {"administrator", administrator},
        {"tools", tools},
    };
    bool ok = true;
    // save() stands before "&& ok" in these lines so that it runs even after an earlier failure:
    // the other pictures are still written, and one failure is enough for exit code 1.
    for (const auto& entry : icons)
        ok = save(icon(entry.draw, 24), root, QStringLiteral("pictures/icons/%1.png").arg(QLatin1String(entry.name))) && ok;
    ok = save(logo(), root, QStringLiteral("pictures/logo.png")) && ok;
    ok = save(customerServiceLink(), root, QStringLiteral("pictures/customerservice.png")) && ok;
    ok = save(programIcon(64), root, QStringLiteral("pictures/velmora.png")) && ok;

    const QColor dark(0x4a, 0x55, 0x61);
    const QColor light(0xe4, 0xe8, 0xee);
    const QColor disabled(0xa8, 0xb0, 0xb9);
    // Two directions in three colours give six files; the dark one carries no suffix.
    for (const bool up : {false, true}) {
        const QString name = up ? QStringLiteral("arrow-up") : QStringLiteral("arrow-down");
        ok = save(arrow(up, dark), root, QStringLiteral("skinkit/images/%1.png").arg(name)) && ok;
        ok = save(arrow(up, light), root, QStringLiteral("skinkit/images/%1-light.png").arg(name)) && ok;
        ok = save(arrow(up, disabled), root, QStringLiteral("skinkit/images/%1-disabled.png").arg(name)) && ok;
    }
    return ok ? 0 : 1;
}
