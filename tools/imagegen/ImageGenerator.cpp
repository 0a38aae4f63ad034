// Draws the bundle's images from the lists in tools/imagegen/lists/, so every picture the program
// shows is made here. One line per image:
//
//   <file name> <kind> <width> <height> [<hue 0-359>] [label ...]
//
// kinds: strip (four frames: normal, mouse over, pressed, disabled; each with its marker),
//        image (one rounded picture with its label), background (a soft gradient panel),
//        icon (the pictogram named by the label on a clear ground, in the hue's colours),
//        tab (a strip whose four faces carry the pictogram named by the label),
//        toggle (a strip of the check or radio box named by the label: off, on, pressed,
//        disabled, each with its marker outside the box).
#include "Pictogram.h"
#include "StripMarkers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>

namespace {

struct ImageEntry {
    QString fileName;
    QString kind;
    int width = 0;
    int height = 0;
    int hue = 210;
    QString label;
};

QColor tone(int hue, int saturation, int value, int alpha = 255)
{
    return QColor::fromHsv(hue % 360, saturation, value, alpha);
}

void drawLabel(QPainter& p, const QRectF& box, const QString& label, const QColor& colour)
{
    if (label.isEmpty() || box.height() < 8)
        return;
    QFont font = p.font();
    int pixels = std::max(7, static_cast<int>(box.height() * 0.45));
    font.setBold(true);
    font.setPixelSize(pixels);
    // A long word shrinks until it clears the rounded edges.
    while (pixels > 7 && QFontMetricsF(font).horizontalAdvance(label) > box.width() * 0.85)
        font.setPixelSize(--pixels);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, label);
}

// One button face; state 0 normal, 1 mouse over, 2 pressed, 3 disabled.
void drawFace(QPainter& p, const QRectF& r, int hue, int state, const QString& label)
{
    const int value[] = { 205, 235, 150, 190 };
    const int saturation = state == 3 ? 20 : 150;
    const QRectF body = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, tone(hue, saturation / 2, std::min(255, value[state] + 40)));
    fill.setColorAt(1, tone(hue, saturation, value[state]));
    QPainterPath path;
    const qreal radius = std::min(body.width(), body.height()) * 0.2;
    path.addRoundedRect(body, radius, radius);
    p.fillPath(path, fill);
    p.setPen(tone(hue, saturation, state == 2 ? 90 : 120));
    p.drawPath(path);
    drawLabel(p, body, label, state == 3 ? QColor(150, 150, 150) : QColor(255, 255, 255));
}

void drawMarker(QPainter& p, int frame, int frameWidth)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(frame * frameWidth + StripMarkers::kMarkerX, StripMarkers::kMarkerY, StripMarkers::kMarkerSize,
                     StripMarkers::kMarkerSize),
               StripMarkers::colour(frame + 1));
    p.restore();
}

// The pictogram's own colours on a clear ground: dark strokes, a pale body.
Pictogram::Colours iconColours(int hue)
{
    return { tone(hue, 210, 150), tone(hue, 70, 250), false };
}

// A tab face of one state with its pictogram in white (grey when disabled).
void drawTabFace(QPainter& p, const QRectF& r, int hue, int state, const QString& pictogram)
{
    drawFace(p, r, hue, state, QString());
    const QColor ink = state == 3 ? QColor(245, 245, 245) : QColor(255, 255, 255);
    const QColor fill = state == 3 ? QColor(255, 255, 255, 40) : QColor(255, 255, 255, 90);
    const qreal side = r.height() * 0.72;
    const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    Pictogram::draw(p, pictogram, box, { ink, fill, true });
}

QImage makeImage(const ImageEntry& s)
{
    QImage image(s.width, s.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (s.kind == QLatin1String("tab") || s.kind == QLatin1String("toggle")) {
        const int frameWidth = s.width / 4;
        for (int frame = 0; frame < 4; ++frame) {
            const QRectF r(frame * frameWidth, 0, frameWidth, s.height);
            if (s.kind == QLatin1String("tab"))
                drawTabFace(p, r, s.hue, frame, s.label);
            else // the box keeps clear of the marker in the frame's top left corner
                Pictogram::draw(p, s.label, r.adjusted(4, 2, -1, -1), iconColours(s.hue), frame);
            drawMarker(p, frame, frameWidth);
        }
    } else if (s.kind == QLatin1String("icon")) {
        Pictogram::draw(p, s.label, QRectF(0, 0, s.width, s.height), iconColours(s.hue));
    } else if (s.kind == QLatin1String("strip")) {
        const int frameWidth = s.width / 4;
        for (int frame = 0; frame < 4; ++frame) {
            const QRectF r(frame * frameWidth, 0, frameWidth, s.height);
            drawFace(p, r, s.hue, frame, s.label);
            drawMarker(p, frame, frameWidth);
        }
    } else if (s.kind == QLatin1String("background")) {
        QLinearGradient fill(0, 0, 0, s.height);
        fill.setColorAt(0, tone(s.hue, 25, 250));
        fill.setColorAt(1, tone(s.hue, 45, 225));
        p.fillRect(image.rect(), fill);
        p.setPen(tone(s.hue, 60, 170));
        p.drawRect(QRectF(0.5, 0.5, s.width - 1, s.height - 1));
        drawLabel(p, QRectF(0, 0, s.width, std::min(s.height, 24)), s.label, tone(s.hue, 90, 110));
    } else {
        drawFace(p, QRectF(0, 0, s.width, s.height), s.hue, 0, s.label);
    }
    return image;
}

bool parseLine(const QString& line, ImageEntry& entry, QString& error)
{
    QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 4) {
        error = QStringLiteral("needs a name, a kind, a width and a height");
        return false;
    }
    entry.fileName = words.takeFirst();
    entry.kind = words.takeFirst();
    bool okW = false, okH = false;
    entry.width = words.takeFirst().toInt(&okW);
    entry.height = words.takeFirst().toInt(&okH);
    if (!okW || !okH || entry.width <= 0 || entry.height <= 0 || entry.width > 4096 || entry.height > 4096) {
        error = QStringLiteral("bad size");
        return false;
    }
    static const QStringList kinds = { QStringLiteral("strip"), QStringLiteral("image"), QStringLiteral("background"),
                                       QStringLiteral("icon"), QStringLiteral("tab"), QStringLiteral("toggle") };
    if (!kinds.contains(entry.kind)) {
        error = QStringLiteral("unknown kind ") + entry.kind;
        return false;
    }
    if (!words.isEmpty()) {
        bool okHue = false;
        const int hue = words.first().toInt(&okHue);
        if (okHue) {
            entry.hue = hue;
            words.removeFirst();
        }
    }
    entry.label = words.join(QLatin1Char(' '));
    const bool drawsPictogram = entry.kind == QLatin1String("icon") || entry.kind == QLatin1String("tab")
                                || entry.kind == QLatin1String("toggle");
    if (drawsPictogram && !Pictogram::known(entry.label)) {
        error = QStringLiteral("unknown pictogram ") + entry.label;
        return false;
    }
    if (entry.fileName.contains(QLatin1Char('/'))) {
        error = QStringLiteral("a file name holds no folder");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: imagegen <output folder> <list>...\n");
        return 2;
    }
    const QString outDir = args.at(1);
    QDir().mkpath(outDir);
    int status = 0;
    for (const QString& listPath : args.mid(2)) {
        QFile file(listPath);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "%s: cannot be read\n", qPrintable(listPath));
            return 1;
        }
        QTextStream in(&file);
        int number = 0;
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            ++number;
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            ImageEntry entry;
            QString error;
            if (!parseLine(line, entry, error)) {
                std::fprintf(stderr, "%s:%d: %s\n", qPrintable(listPath), number, qPrintable(error));
                status = 1;
                continue;
            }
            const QString target = outDir + QLatin1Char('/') + entry.fileName;
            if (!makeImage(entry).save(target, "PNG")) {
                std::fprintf(stderr, "%s: cannot be written\n", qPrintable(target));
                status = 1;
            }
        }
    }
    return status;
}
