// Every image the lists of the image generator name is in the bundle, at its listed size, and no
// name is listed twice.
#include "GUIUtility/BundleImage.h"
#include "support/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

TEST(BundleImagesTest, EveryListedImageLoadsAtItsSize)
{
    ensureTestApplication();
    const QDir lists(QStringLiteral(CM_RESOURCES_SOURCE_DIR "/../tools/imagegen/lists"));
    const QStringList files = lists.entryList({ QStringLiteral("*.txt") }, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    int checked = 0;
    QStringList seen; // one list draws each name: a second would overwrite the first
    for (const QString& name : files) {
        QFile file(lists.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            ASSERT_GE(words.size(), 4) << line.toStdString();
            EXPECT_FALSE(seen.contains(words[0])) << words[0].toStdString() << " is listed twice";
            seen.append(words[0]);
            const QPixmap image = BundleImage::named(words[0]);
            ASSERT_FALSE(image.isNull()) << words[0].toStdString();
            EXPECT_EQ(image.size(), QSize(words[2].toInt(), words[3].toInt())) << words[0].toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
