// Draws every registered shot to <folder>/<name>.png and writes <folder>/index.html. A shot that
// cannot be drawn, or that comes out blank (one colour only), fails the run.
#include "GalleryRegistry.h"

#include "Platform/Bundle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <set>

// Shots are collected before main runs: static registrars add them to one shared registry, which
// is created on first use, so it exists whichever source file is initialised first. main then
// walks the list in registration order, builds one widget at a time, grabs it, writes the PNG and
// adds a figure to the index. A bad shot is counted and skipped so that the rest are still drawn,
// and the count decides the exit code.
GalleryRegistry& GalleryRegistry::instance()
{
    static GalleryRegistry registry;
    return registry;
}

void GalleryRegistry::add(QString name, QString caption, std::function<QWidget*()> make)
{
    m_shots.push_back({ std::move(name), std::move(caption), std::move(make) });
}

namespace {

// Compares pixels with the top-left one and stops at the first difference, so only a truly blank
// image is scanned to the end. A null or zero-sized image counts as blank, which also keeps
// pixel(0, 0) in range.
bool isBlank(const QImage& image)
{
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Both variables must be set before QApplication is constructed, because Qt reads them while
    // starting up. A platform chosen by the caller is kept, whereas the scale factor is
    // overwritten.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
    qputenv("QT_SCALE_FACTOR", "1");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("artefacts/gallery");
    QDir().mkpath(folder);

    QFile indexFile(folder + QStringLiteral("/index.html"));
    if (!indexFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(indexFile.fileName()));
        return 1;
    }
    QTextStream index(&indexFile);
    index << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Control gallery</title></head><body>\n";

    int failures = 0;
    std::set<QString> names;
    for (const GalleryShot& shot : GalleryRegistry::instance().shots()) {
        // The name is also the file name, so a second shot with the same name would overwrite the
        // first one's PNG.
        if (!names.insert(shot.name).second) {
            std::fprintf(stderr, "%s: name used twice\n", qPrintable(shot.name));
            ++failures;
            continue;
        }
        // The widget and its children are deleted at the end of each pass, before the next shot is
        // built.
        std::unique_ptr<QWidget> widget(shot.make ? shot.make() : nullptr);
        if (!widget) {
            std::fprintf(stderr, "%s: nothing to draw\n", qPrintable(shot.name));
            ++failures;
            continue;
        }
        // With this attribute show() still polishes and lays out the widget but maps no window.
        // Processing events then delivers posted layout and paint work before the grab.
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        widget->show();
        QApplication::processEvents();
        const QImage image = widget->grab().toImage();
        const QString file = shot.name + QStringLiteral(".png");
        // The blank test comes first, so a blank picture is never saved and gets no index entry.
        if (isBlank(image) || !image.save(folder + QLatin1Char('/') + file, "PNG")) {
            std::fprintf(stderr, "%s: blank or not written\n", qPrintable(shot.name));
            ++failures;
            continue;
        }
        index << "<figure><img src=\"" << file << "\"><figcaption>" << shot.name.toHtmlEscaped() << ": "
              << shot.caption.toHtmlEscaped() << "</figcaption></figure>\n";
    }
    index << "</body></html>\n";
    std::printf("%zu shots, %d failed, in %s\n", GalleryRegistry::instance().shots().size(), failures,
                qPrintable(folder));
    // An empty registry also gives exit code 1, so a run that drew nothing cannot pass.
    return failures == 0 && !GalleryRegistry::instance().shots().empty() ? 0 : 1;
}
