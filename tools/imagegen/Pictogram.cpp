/*
 * Draws small named pictograms with painter shapes, scaled to the largest square that fits the
 * caller's box. A name is tried first as a signal level and then looked up in a table of drawing
 * functions; known() makes the same two tests without painting. Signal bars work directly in the
 * caller's coordinates, while the table's functions work in the design square after draw() has
 * moved and scaled the painter. The painter is the shared state: shape functions leave their pen,
 * brush and font set, and draw() restores the caller's settings afterwards.
 */
#include "Pictogram.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <functional>
#include <map>

namespace Pictogram {

namespace {

// Pictograms are drawn in a 100 x 100 design square; the painter is scaled to the box.
constexpr qreal kDesign = 100.0;

// The width is in design units, so it scales with the picture: 7 becomes 1.4 pixels in a 20-pixel
// box. The round cap also makes a drawn point a round dot, which the badge needs.
QPen stroke(const QColor& colour, qreal width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QColor badgeRed(const Colours& c) { return c.mono ? c.ink : QColor(214, 40, 40); }

// A round warning badge with "!", used by the store-full pictograms.
void badge(QPainter& p, const QPointF& centre, qreal radius, const Colours& c)
{
    // The white ring is centred on the edge, so 2.5 units fall outside the radius and separate the
    // badge from the shape under it. The badge must therefore be drawn last.
    p.setPen(stroke(Qt::white, 5));
    p.setBrush(badgeRed(c));
    p.drawEllipse(centre, radius, radius);
    // With radius 24 the mark is 7.68 wide: the line runs from 12 above the centre to 1.92 below
    // it, and the dot sits 12 below.
    p.setPen(stroke(Qt::white, radius * 0.32));
    p.drawLine(QPointF(centre.x(), centre.y() - radius * 0.5), QPointF(centre.x(), centre.y() + radius * 0.08));
    p.drawPoint(QPointF(centre.x(), centre.y() + radius * 0.5));
}

void letter(QPainter& p, const QRectF& box, const QString& text, const QColor& colour, qreal size)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The pixel size counts in design units here, because the painter is already scaled when the
    // letter is drawn. Fractions are cut off.
    font.setPixelSize(static_cast<int>(size));
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

// Signal bars are drawn on whole pixels of a 16-pixel grid (bars 2 wide, 1 apart), so they stay
// crisp at the status strip's size.
void signalBars(QPainter& p, const QRectF& box, int level, const Colours& c)
{
    const qreal side = std::min(box.width(), box.height());
    const qreal unit = side / 16.0;
    // The 16-unit grid is centred in the box. A 16-pixel box at whole coordinates gives a unit of
    // 1, so the bar edges fall on pixel borders.
    const QPointF origin(box.center().x() - 8 * unit, box.center().y() - 8 * unit);
    p.save();
    // Smoothing would blur those edges; the save and restore around the bars keep this setting
    // from reaching the caller.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor on = c.mono ? c.ink : QColor(46, 160, 67);
    const QColor onEdge = c.mono ? c.ink : QColor(24, 110, 40);
    const QColor off = c.mono ? QColor(c.ink.red(), c.ink.green(), c.ink.blue(), 80) : QColor(205, 205, 205);
    // In mono the edge has the same translucent colour as the empty bar, but it is painted over
    // the bar, so the ink adds up there and the edge still shows.
    const QColor offEdge = c.mono ? off : QColor(150, 150, 150);
    for (int i = 0; i < 5; ++i) {
        // Heights are 3, 6, 9, 12 and 15 units and left edges 1, 4, 7, 10 and 13, which leaves one
        // free unit at both sides and above the tallest bar.
        const qreal height = (i + 1) * 3 * unit;
        const QRectF bar(origin.x() + (1 + 3 * i) * unit, origin.y() + 16 * unit - height, 2 * unit, height);
        // Level 0 leaves the five bars empty and level 5 fills them; level 2 fills bars 0 and 1.
        p.fillRect(bar, i < level ? on : off);
        // A darker top edge keeps empty bars visible on light backgrounds.
        p.fillRect(QRectF(bar.left(), bar.top(), bar.width(), unit), i < level ? onEdge : offEdge);
    }
    p.restore();
}

void envelope(QPainter& p, const Colours& c)
{
    const QRectF body(6, 20, 88, 60);
    p.setPen(stroke(c.ink, 7));
    p.setBrush(c.fill);
    p.drawRoundedRect(body, 6, 6);
    p.setBrush(Qt::NoBrush);
    // The flap starts just inside the body's upper corners and dips to 56, a little below the
    // middle, so it reads as a closed envelope.
    p.drawPolyline(QPolygonF({ QPointF(9, 24), QPointF(50, 56), QPointF(91, 24) }));
}

void simCard(QPainter& p, const Colours& c, const QRectF& card)
{
    // The cut corner follows the card's width: a card 58 wide loses 17.4 units from its top and
    // right edges.
    const qreal cut = card.width() * 0.3;
    QPolygonF outline({ card.topLeft(), QPointF(card.right() - cut, card.top()), QPointF(card.right(), card.top() + cut),
                        card.bottomRight(), card.bottomLeft() });
    p.setPen(stroke(c.ink, 7));
    p.setBrush(c.fill);
    p.drawPolygon(outline);
    // The contact plate is placed by fractions of the card, so it moves and grows with it. For the
    // card at (14, 4) of 58 x 84 it starts at (25.6, 35.92).
    const QRectF chip(card.left() + card.width() * 0.2, card.top() + card.height() * 0.38, card.width() * 0.6,
                      card.height() * 0.38);
    p.setPen(stroke(c.mono ? c.ink : QColor(150, 110, 20), 4));
    p.setBrush(c.mono ? c.fill : QColor(236, 190, 70));
    p.drawRoundedRect(chip, 5, 5);
    p.drawLine(QPointF(chip.left(), chip.center().y()), QPointF(chip.right(), chip.center().y()));
    p.drawLine(QPointF(chip.center().x(), chip.top()), QPointF(chip.center().x(), chip.bottom()));
}

void modemStick(QPainter& p, const Colours& c)
{
    p.setPen(stroke(c.ink, 6));
    p.setBrush(c.mono ? Qt::NoBrush : QBrush(QColor(200, 205, 215)));
    // The plug is drawn before the body, which then covers the 2 units where they overlap (70 to
    // 72) and hides the plug's left edge.
    p.drawRect(QRectF(70, 36, 24, 28));
    p.setBrush(c.fill);
    p.drawRoundedRect(QRectF(4, 26, 68, 48), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(c.mono ? c.ink : QColor(46, 160, 67));
    p.drawEllipse(QPointF(20, 50), 6, 6);
}

void link(QPainter& p, const Colours& c)
{
    p.save();
    // Moving the origin to the centre first makes the rotation turn the links about the middle of
    // the square; the inner save and restore undo both.
    p.translate(50, 50);
    p.rotate(-45);
    p.setPen(stroke(c.ink, 11));
    p.setBrush(Qt::NoBrush);
    // The links span -44 to 8 and -8 to 44, so they overlap by 16 units. With no brush, both
    // outlines stay visible where they cross.
    p.drawRoundedRect(QRectF(-44, -15, 52, 30), 15, 15);
    p.drawRoundedRect(QRectF(-8, -15, 52, 30), 15, 15);
    p.restore();
}

void roaming(QPainter& p, const Colours& c)
{
    p.setPen(stroke(c.ink, 6));
    // In mono the disc stays empty, because the letter is then drawn in ink and would vanish on an
    // ink disc.
    p.setBrush(c.mono ? Qt::NoBrush : QBrush(c.ink));
    p.drawEllipse(QPointF(50, 50), 44, 44);
    letter(p, QRectF(0, 2, 100, 100), QStringLiteral("R"), c.mono ? c.ink : Qt::white, 66);
}

void globe(QPainter& p, const Colours& c)
{
    p.setPen(stroke(c.ink, 6));
    p.setBrush(c.fill);
    p.drawEllipse(QPointF(50, 50), 42, 42);
    // The brush is switched off before the grid lines because drawPath fills even open curves,
    // which would paint over lines already drawn.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 50), 18, 42);
    p.drawLine(QPointF(50, 8), QPointF(50, 92));
    p.drawLine(QPointF(8, 50), QPointF(92, 50));
    QPainterPath latitudes;
    latitudes.moveTo(16, 28);
    // A quadratic curve goes halfway to its control point, so this one dips from 28 to 33, and the
    // lower one rises from 72 to 67.
    latitudes.quadTo(50, 38, 84, 28);
    latitudes.moveTo(16, 72);
    latitudes.quadTo(50, 62, 84, 72);
    p.drawPath(latitudes);
}

void help(QPainter& p, const Colours& c)
{
    p.setPen(stroke(c.ink, 7));
    p.setBrush(c.fill);
    p.drawEllipse(QPointF(50, 50), 42, 42);
    letter(p, QRectF(0, 2, 100, 100), QStringLiteral("?"), c.ink, 64);
}

void gear(QPainter& p, const Colours& c)
{
    QPainterPath wheel;
    // With the odd-even rule the inner circle added below becomes a hole that shows the
    // background.
    wheel.setFillRule(Qt::OddEvenFill);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // Each tooth is a flat top between two flanks.
        const qreal radius = (i % 2 == 0) ? 44 : 33;
        // Sixteen steps of 22.5 degrees alternate between tooth and gap. Each contributes two
        // points 6.75 degrees either side of its middle: the first tooth spans -6.75 to 6.75
        // degrees at radius 44, and the next gap starts at 15.75 degrees at radius 33. The line
        // between them is the flank.
        const qreal a0 = (i - 0.3) * M_PI / teeth;
        const qreal a1 = (i + 0.3) * M_PI / teeth;
        const QPointF p0(50 + radius * std::cos(a0), 50 + radius * std::sin(a0));
        const QPointF p1(50 + radius * std::cos(a1), 50 + radius * std::sin(a1));
        if (i == 0)
            wheel.moveTo(p0);
        else
            wheel.lineTo(p0);
        wheel.lineTo(p1);
    }
    // Closing joins the last gap to the first tooth; the circle then starts a separate outline.
    wheel.closeSubpath();
    wheel.addEllipse(QPointF(50, 50), 13, 13);
    p.setPen(stroke(c.ink, 5));
    p.setBrush(c.mono ? c.ink : c.fill);
    p.drawPath(wheel);
}

void antenna(QPainter& p, const Colours& c)
{
    p.setPen(stroke(c.ink, 8));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(50, 40), QPointF(50, 92));
    p.drawPolyline(QPolygonF({ QPointF(34, 92), QPointF(50, 56), QPointF(66, 92) }));
    p.setBrush(c.ink);
    p.drawEllipse(QPointF(50, 34), 6, 6);
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(c.ink, 7));
    for (const qreal r : { 18.0, 32.0 }) {
        const QRectF arc(50 - r, 34 - r, 2 * r, 2 * r);
        // Arc angles count in sixteenths of a degree, counter-clockwise from the right. These two
        // cover -40 to 40 and 140 to 220 degrees, centred on the ball at (50, 34).
        p.drawArc(arc, -40 * 16, 80 * 16);
        p.drawArc(arc, 140 * 16, 80 * 16);
    }
}

// Draws with the caller's pen and brush. The tail starts 4 units inside the body, so uniting the
// two paths leaves one outline with no line between them. For the body (4, 8, 62, 42) the left
// tail has the points (16, 46), (10, 64) and (32, 46).
void bubble(QPainter& p, const QRectF& body, bool tailLeft)
{
    QPainterPath path;
    path.addRoundedRect(body, 14, 14);
    QPolygonF tail;
    if (tailLeft)
        tail << QPointF(body.left() + 12, body.bottom() - 4) << QPointF(body.left() + 6, body.bottom() + 14)
             << QPointF(body.left() + 28, body.bottom() - 4);
    else
        tail << QPointF(body.right() - 12, body.bottom() - 4) << QPointF(body.right() - 6, body.bottom() + 14)
             << QPointF(body.right() - 28, body.bottom() - 4);
    QPainterPath tailPath;
    tailPath.addPolygon(tail);
    tailPath.closeSubpath();
    p.drawPath(path.united(tailPath));
}

void bubbles(QPainter& p, const Colours& c)
{
    p.setPen(stroke(c.ink, 6));
    p.setBrush(c.fill);
    bubble(p, QRectF(4, 8, 62, 42), true);
    // The second bubble is painted over the first and needs another shade to stand apart: ink in
    // mono, otherwise a darker fill.
    p.setBrush(c.mono ? c.ink : c.fill.darker(115));
    bubble(p, QRectF(34, 42, 62, 38), false);
}

void chart(QPainter& p, const Colours& c)
{
    p.setPen(stroke(c.ink, 6));
    p.drawPolyline(QPolygonF({ QPointF(8, 8), QPointF(8, 92), QPointF(94, 92) }));
    p.setBrush(c.fill);
    // Bars grow upwards from 86. Half of the bar's 6-unit outline and half of the axis line at 92
    // meet at 89, so the bars stand on the axis without a gap.
    const qreal heights[] = { 30, 56, 42, 72 };
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(20 + i * 19, 86 - heights[i], 12, heights[i]));
}

// States 1 and 2 get a mark, and 2 also a darker face. A state outside 0 to 3 looks like an
// enabled, empty box. The mono flag has no effect here.
void checkBox(QPainter& p, const Colours& c, int state, bool radio)
{
    const bool disabled = state == 3;
    const bool on = state == 1 || state == 2;
    const QColor edge = disabled ? QColor(170, 170, 170) : c.ink;
    QColor face = disabled ? QColor(235, 235, 235) : QColor(252, 252, 252);
    if (state == 2)
        face = c.fill.darker(115);
    p.setPen(stroke(edge, 8));
    p.setBrush(face);
    if (radio)
        p.drawEllipse(QPointF(50, 50), 40, 40);
    else
        p.drawRoundedRect(QRectF(10, 10, 80, 80), 14, 14);
    if (!on)
        return;
    if (radio) {
        p.setPen(Qt::NoPen);
        // A marked box is never disabled, so edge is the ink colour here.
        p.setBrush(edge);
        p.drawEllipse(QPointF(50, 50), 18, 18);
    } else {
        p.setPen(stroke(edge, 14));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({ QPointF(26, 52), QPointF(43, 69), QPointF(75, 31) }));
    }
}

using Drawer = std::function<void(QPainter&, const Colours&, int)>;

// The table is built on the first call and reused. An entry added here is at once found by known()
// and draw(). Badges follow their shape so they lie on top, and just the two box entries use the
// state argument.
const std::map<QString, Drawer>& drawers()
{
    static const std::map<QString, Drawer> table = {
        { QStringLiteral("envelope"), [](QPainter& p, const Colours& c, int) { envelope(p, c); } },
        { QStringLiteral("simfull"),
          [](QPainter& p, const Colours& c, int) {
              simCard(p, c, QRectF(14, 4, 58, 84));
              badge(p, QPointF(72, 72), 24, c);
          } },
        { QStringLiteral("modemfull"),
          [](QPainter& p, const Colours& c, int) {
              modemStick(p, c);
              badge(p, QPointF(68, 72), 24, c);
          } },
        { QStringLiteral("link"), [](QPainter& p, const Colours& c, int) { link(p, c); } },
        { QStringLiteral("roaming"), [](QPainter& p, const Colours& c, int) { roaming(p, c); } },
        { QStringLiteral("globe"), [](QPainter& p, const Colours& c, int) { globe(p, c); } },
        { QStringLiteral("help"), [](QPainter& p, const Colours& c, int) { help(p, c); } },
        { QStringLiteral("gear"), [](QPainter& p, const Colours& c, int) { gear(p, c); } },
        { QStringLiteral("antenna"), [](QPainter& p, const Colours& c, int) { antenna(p, c); } },
        { QStringLiteral("bubbles"), [](QPainter& p, const Colours& c, int) { bubbles(p, c); } },
        { QStringLiteral("chart"), [](QPainter& p, const Colours& c, int) { chart(p, c); } },
        { QStringLiteral("check"), [](QPainter& p, const Colours& c, int s) { checkBox(p, c, s, false); } },
        { QStringLiteral("radio"), [](QPainter& p, const Colours& c, int s) { checkBox(p, c, s, true); } },
    };
    return table;
}

// Returns the level, or -1 for a name of another form: "signal3" gives 3, while "signal7",
// "signal" and "signal10" give -1. digitValue() is -1 for a character that is not a digit.
int signalLevel(const QString& name)
{
    if (name.size() != 7 || !name.startsWith(QLatin1String("signal")))
        return -1;
    const int level = name.at(6).digitValue();
    return level >= 0 && level <= 5 ? level : -1;
}

} // namespace

bool known(const QString& name)
{
    return signalLevel(name) >= 0 || drawers().count(name) > 0;
}

void draw(QPainter& p, const QString& name, const QRectF& box, const Colours& colours, int state)
{
    const qreal side = std::min(box.width(), box.height());
    // A box of 40 x 20 at the origin gives a square of side 20 starting at x 10.
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // Signal bars are handled before the scaling below, since they need real pixels. The state is
    // not used for them.
    if (const int level = signalLevel(name); level >= 0) {
        signalBars(p, square, level, colours);
        return;
    }
    const auto found = drawers().find(name);
    // An unknown name paints nothing and leaves the painter untouched.
    if (found == drawers().end())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Moving must come before scaling; the other way round, the offset would be scaled too and the
    // picture would land in the wrong place.
    p.translate(square.topLeft());
    p.scale(side / kDesign, side / kDesign);
    found->second(p, colours, state);
    p.restore();
}

} // namespace Pictogram
