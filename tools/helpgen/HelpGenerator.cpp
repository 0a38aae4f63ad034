// Makes a program's "Help.pdf" from its user guide written in Markdown with Qt's own PDF writer.
// The guide's picture "main-window.png" is the program's real main window, built offscreen as it
// opens before a modem is found. Usage: helpgen <program> <guide.md> <output.pdf>, with the
// bundle (string table, images) found as the programs find it (CM_RESOURCES_DIR).
#include "HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {

const QString kPictureName = QStringLiteral("main-window.png");
// Narrower than the text (170 mm on A4 with 20 mm margins), so the picture sits inside it.
constexpr qreal kPictureWidthMm = 140;

// Gives the picture the width (in the document's units) and the height that keeps its shape.
void fitPicture(QTextDocument& document, qreal width, const QSize& size)
{
    const qreal height = width * size.height() / size.width();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (!image.isValid() || image.name() != kPictureName)
                continue;
            image.setWidth(width);
            image.setHeight(height);
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    QApplication app(argc, argv);
    const std::optional<HelpProgram> program = argc == 4 ? helpProgramNamed(QString::fromLocal8Bit(argv[1]))
                                                          : std::nullopt;
    if (!program) {
        std::fprintf(stderr, "usage: helpgen Quorvail|Brennic|Zelmora <guide.md> <output.pdf>\n");
        return 2;
    }
    QFile guide(QString::fromLocal8Bit(argv[2]));
    if (!guide.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[2]);
        return 1;
    }
    // The menu bar's first menu carries the program's name.
    QApplication::setApplicationName(QString::fromLocal8Bit(argv[1]));
    QImage picture;
    {
        HelpWindow window(*program);
        picture = window.picture();
    }
    if (picture.isNull()) {
        std::fprintf(stderr, "the main window could not be drawn\n");
        return 1;
    }

    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    document.setMarkdown(QString::fromUtf8(guide.readAll()));
    // After the text: setting the text drops the document's resources.
    document.addResource(QTextDocument::ImageResource, QUrl(kPictureName), picture);
    fitPicture(document, kPictureWidthMm / 25.4 * app.primaryScreen()->logicalDotsPerInchX(), picture.size());

    const QString target = QString::fromLocal8Bit(argv[3]);
    QPdfWriter pdf(target);
    pdf.setTitle(QStringLiteral("User guide"));
    pdf.setCreator(QStringLiteral("helpgen"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                  QPageLayout::Millimeter));
    document.print(&pdf);
    if (!QFile::exists(target) || QFile(target).size() == 0) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
        return 1;
    }
    return 0;
}
