/*
 * Checks when an image view flips its picture for right-to-left reading. The language reaches the
 * view through the application shell's R2LTool, so a test starts the shell with one language and
 * then calls r2lImage. The result is read from the drawn pixels, by comparing the strip's frame
 * markers at both ends of the view.
 */
#include "GUIUtility/CNSR2LImageView.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/R2LTool.h"
#include "Shell/APPShell.h"
#include "Platform/Bundle.h"
#include "Platform/CredentialStore.h"
#include "support/StripProbe.h"
#include "support/QtPrinters.h"
#include "support/TestApplication.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CNSR2LImageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApplication();
        // The shell is shared state: it is released before and after a test so that no language
        // leaks from one into the next.
        releaseAppShell();
    }
    void TearDown() override { releaseAppShell(); }

    void startShellWithLanguage(const QString& language)
    {
        initAppShell(nullptr, AppConfig::Services { m_dir.filePath(QStringLiteral("data")),
                                                    std::make_shared<Bundle>(m_dir.path()),
                                                    std::make_shared<MemoryCredentialStore>() });
        // The lambda holds its own copy of language, so it stays valid however late the tool asks.
        APPShell_Internal::setR2LTool(new R2LTool([language] { return QStringList { language }; }));
    }

    // Which frame marker of the strip shows at the left end and at the right end.
    static std::pair<int, int> markers(CNSR2LImageView& view)
    {
        // Unmirrored, the left end shows frame 1 and the right end frame 0; a mirrored image gives
        // (0, 1).
        return { frameShown(&view), frameShown(&view, QPoint(view.width() - 5, 0)) };
    }

    QTemporaryDir m_dir;
};

TEST_F(CNSR2LImageViewTest, MirroredOnlyForArabic)
{
    struct Case {
        QString language;
        bool mirrored;
    };
    // Of these tags just the bare "ar" mirrors: neither its regional variant nor Hebrew does.
    const Case cases[] = { { "ar", true }, { "ar-EG", false }, { "en", false }, { "he", false } };
    const QPixmap strip = BundleImage::named("Split_Test_BTN.PNG");
    ASSERT_FALSE(strip.isNull());
    for (const Case& c : cases) {
        startShellWithLanguage(c.language);
        CNSR2LImageView view(strip);
        view.resize(strip.size());
        EXPECT_EQ(markers(view), std::make_pair(1, 0)) << "setImage shows it unchanged";
        view.r2lImage();
        view.r2lImage(); // asking twice keeps it mirrored
        EXPECT_EQ(view.isMirrored(), c.mirrored) << c.language.toStdString();
        EXPECT_EQ(markers(view), c.mirrored ? std::make_pair(0, 1) : std::make_pair(1, 0))
            << c.language.toStdString();
        view.setImage(strip);
        EXPECT_EQ(markers(view), std::make_pair(1, 0)) << "a new image shows unchanged";
        releaseAppShell();
    }
}

TEST_F(CNSR2LImageViewTest, NothingToMirrorWithoutShellOrImage)
{
    const QPixmap strip = BundleImage::named("Split_Test_BTN.PNG");
    CNSR2LImageView view(strip);
    view.resize(strip.size());
    view.r2lImage();
    EXPECT_FALSE(view.isMirrored()) << "no shell yet";

    startShellWithLanguage("ar");
    CNSR2LImageView empty;
    empty.r2lImage();
    EXPECT_FALSE(empty.isMirrored());
    EXPECT_FALSE(empty.hasImage());
}

} // namespace
