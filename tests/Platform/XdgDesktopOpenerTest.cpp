#include "Platform/XdgDesktopOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace {

// Records every program with its argument vector; `xdg-settings` answers the scripted output.
class ScriptedRunner : public ProcessRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
        bool detached;
    };
    int run(const QString& program, const QStringList& arguments, int) override
    {
        calls.push_back({ program, arguments, false });
        return 0;
    }
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        calls.push_back({ program, arguments, false });
        calls.back().detached = true;
        return starts;
    }
    // Watched starts keep the failure call, so a test can say later that the program failed.
    bool startWatched(const QString& program, const QStringList& arguments, Failed failed) override
    {
        watched.push_back(failed);
        return startDetached(program, arguments);
    }
    int runForOutput(const QString& program, const QStringList& arguments, int, QByteArray& out) override
    {
        calls.push_back({ program, arguments, false });
        out = output;
        return status;
    }

    std::vector<Call> calls;
    std::vector<Failed> watched;
    bool starts = true;
    QByteArray output;
    int status = 0;
};

struct OpenerFixture {
    OpenerFixture()
    {
        auto owned = std::make_unique<ScriptedRunner>();
        runner = owned.get();
        opener = std::make_unique<XdgDesktopOpener>(std::move(owned), [this] {
            return QStringList { apps.filePath("first"), apps.filePath("second") };
        });
    }
    void writeEntry(const QString& relative)
    {
        const QString path = apps.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Browser\nExec=browser %u\n");
    }

    QTemporaryDir apps;
    ScriptedRunner* runner = nullptr;
    std::unique_ptr<XdgDesktopOpener> opener;
};

} // namespace

// Each address is one argument of xdg-open: no shell ever sees it, so ';', '&', quotes and blanks
// are data. Only web addresses and mail addresses without header fields are opened.
TEST(XdgDesktopOpener, OpensOnlyWebAddressesAsOneArgument)
{
    const struct {
        const char* url;
        const char* argument; // nullptr: refused, nothing runs
    } cases[] = {
        { "https://www.example.com/", "https://www.example.com/" },
        { "http://", "http://" },
        { "HTTPS://Operator.example/a?x=1;y=2&z='3'", "https://operator.example/a?x=1;y=2&z='3'" },
        { "https://operator.example/a b; rm -rf ~", "https://operator.example/a%20b;%20rm%20-rf%20~" },
        { "  http://operator.example/home  ", "http://operator.example/home" },
        { "file:///etc/passwd", nullptr },
        { "javascript:alert(1)", nullptr },
        { "mailto:someone@example.com", "mailto:someone@example.com" },
        { "mailto:a@b.example%3Fattach=/etc/passwd", "mailto:a@b.example%3Fattach=/etc/passwd" },
        { "mailto:someone@example.com?attach=/etc/passwd", nullptr },
        { "mailto:someone@example.com#x", nullptr },
        { "mailto:", nullptr },
        { "www.example.com", nullptr },
        { "-h", nullptr },
        { "", nullptr },
    };
    for (const auto& c : cases) {
        OpenerFixture f;
        EXPECT_EQ(f.opener->openUrl(QString::fromUtf8(c.url)), c.argument != nullptr) << c.url;
        if (!c.argument) {
            EXPECT_TRUE(f.runner->calls.empty()) << c.url;
            continue;
        }
        ASSERT_EQ(f.runner->calls.size(), 1u) << c.url;
        EXPECT_EQ(f.runner->calls[0].program, "xdg-open");
        EXPECT_EQ(f.runner->calls[0].arguments, QStringList { QString::fromUtf8(c.argument) }) << c.url;
        EXPECT_TRUE(f.runner->calls[0].detached) << "the browser is not waited for";
    }

    OpenerFixture f;
    f.runner->starts = false;
    EXPECT_FALSE(f.opener->openUrl("https://www.example.com/")) << "xdg-open missing";
}

TEST(XdgDesktopOpener, OpensAnExistingFileByItsAbsolutePath)
{
    OpenerFixture f;
    QTemporaryDir dir;
    const QString name = dir.filePath("-Help; guide.pdf");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // A relative name that looks like an option, opened from the folder that holds it.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const bool opened = f.opener->openFile("-Help; guide.pdf");
    QDir::setCurrent(before);
    EXPECT_TRUE(opened);
    ASSERT_EQ(f.runner->calls.size(), 1u);
    EXPECT_EQ(f.runner->calls[0].program, "xdg-open");
    EXPECT_EQ(f.runner->calls[0].arguments, QStringList { QFileInfo(name).absoluteFilePath() })
        << "absolute, so it never reads as an option";

    EXPECT_FALSE(f.opener->openFile(dir.filePath("Missing.pdf")));
    EXPECT_FALSE(f.opener->openFile(dir.path())) << "a folder is no file";
    EXPECT_FALSE(f.opener->openFile(QString()));
    EXPECT_EQ(f.runner->calls.size(), 1u);
}

TEST(XdgDesktopOpener, LaunchesTheDefaultBrowsersDesktopEntry)
{
    {
        OpenerFixture f;
        f.writeEntry("second/firefox-esr.desktop");
        f.writeEntry("second/vendor/web.desktop");
        f.runner->output = "firefox-esr.desktop\n";
        EXPECT_TRUE(f.opener->launchDefaultBrowser());
        ASSERT_EQ(f.runner->calls.size(), 2u);
        EXPECT_EQ(f.runner->calls[0].program, "xdg-settings");
        EXPECT_EQ(f.runner->calls[0].arguments, (QStringList { "get", "default-web-browser" }));
        EXPECT_EQ(f.runner->calls[1].program, "gio");
        EXPECT_EQ(f.runner->calls[1].arguments,
                  (QStringList { "launch", QFileInfo(f.apps.filePath("second/firefox-esr.desktop")).absoluteFilePath() }));
        EXPECT_TRUE(f.runner->calls[1].detached);

        // An ID of a file in a subfolder; the earlier folder wins.
        f.writeEntry("first/vendor-web.desktop");
        f.runner->calls.clear();
        f.runner->output = "vendor-web.desktop";
        EXPECT_TRUE(f.opener->launchDefaultBrowser());
        ASSERT_EQ(f.runner->calls.size(), 2u);
        EXPECT_EQ(f.runner->calls[1].arguments.at(1),
                  QFileInfo(f.apps.filePath("first/vendor-web.desktop")).absoluteFilePath());
        QFile::remove(f.apps.filePath("first/vendor-web.desktop"));
        f.runner->calls.clear();
        EXPECT_TRUE(f.opener->launchDefaultBrowser());
        EXPECT_EQ(f.runner->calls[1].arguments.at(1),
                  QFileInfo(f.apps.filePath("second/vendor/web.desktop")).absoluteFilePath());
    }

    // None known, xdg-settings missing or failing, an entry that is not there or names no file:
    // false, and nothing is launched.
    const struct {
        QByteArray output;
        int status;
    } unknown[] = {
        { "", 0 }, { "\n", 0 }, { "firefox-esr.desktop\n", -1 }, { "firefox-esr.desktop\n", 1 },
        { "absent.desktop\n", 0 }, { "../second/firefox-esr.desktop\n", 0 }, { "firefox-esr\n", 0 },
    };
    for (const auto& u : unknown) {
        OpenerFixture f;
        f.writeEntry("second/firefox-esr.desktop");
        f.runner->output = u.output;
        f.runner->status = u.status;
        EXPECT_FALSE(f.opener->launchDefaultBrowser()) << u.output.constData() << u.status;
        EXPECT_EQ(f.runner->calls.size(), 1u) << u.output.constData() << u.status;
    }

    OpenerFixture f;
    f.writeEntry("second/firefox-esr.desktop");
    f.runner->output = "firefox-esr.desktop\n";
    f.runner->starts = false;
    EXPECT_FALSE(f.opener->launchDefaultBrowser()) << "gio missing";
}

// A desktop entry starts as the desktop starts it; any other program runs bare, by its absolute
// path, so a name never reads as an option or is looked up in PATH.
TEST(XdgDesktopOpener, StartsAnApplicationByEntryOrExecutable)
{
    QTemporaryDir dir;
    const auto make = [&dir](const char* name, QFile::Permissions permissions) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(permissions);
        return QFileInfo(file).absoluteFilePath();
    };
    const QString entry = make("viewer.desktop", QFile::ReadOwner | QFile::WriteOwner);
    const QString tool = make("-tool; rm", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString plain = make("notes.txt", QFile::ReadOwner | QFile::WriteOwner);

    {
        OpenerFixture f;
        EXPECT_TRUE(f.opener->openApplication(entry));
        ASSERT_EQ(f.runner->calls.size(), 1u);
        EXPECT_EQ(f.runner->calls[0].program, "gio");
        EXPECT_EQ(f.runner->calls[0].arguments, (QStringList { "launch", entry }));
        EXPECT_TRUE(f.runner->calls[0].detached);
    }
    {
        OpenerFixture f;
        const QString before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        const bool started = f.opener->openApplication("-tool; rm");
        QDir::setCurrent(before);
        EXPECT_TRUE(started);
        ASSERT_EQ(f.runner->calls.size(), 1u);
        EXPECT_EQ(f.runner->calls[0].program, tool);
        EXPECT_TRUE(f.runner->calls[0].arguments.isEmpty());
        EXPECT_TRUE(f.runner->calls[0].detached);
    }
    for (const QString& refused : { plain, dir.filePath("missing.desktop"), dir.path(), QString() }) {
        OpenerFixture f;
        EXPECT_FALSE(f.opener->openApplication(refused)) << qPrintable(refused);
        EXPECT_TRUE(f.runner->calls.empty()) << qPrintable(refused);
    }
    OpenerFixture f;
    f.runner->starts = false;
    EXPECT_FALSE(f.opener->openApplication(entry)) << "gio missing";
}

// When xdg-open finds no program for an address or file (it ends with a status other than 0, or
// does not start), the failure handler hears what could not be opened and why; a refused address
// or a missing file is reported at once.
TEST(XdgDesktopOpener, ReportsWhatCouldNotBeOpenedAndWhy)
{
    OpenerFixture f;
    std::vector<std::pair<QString, QString>> failures;
    f.opener->setFailureHandler([&failures](const QString& target, const QString& why) { failures.emplace_back(target, why); });

    QFile help(f.apps.filePath("Help.pdf"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    EXPECT_TRUE(f.opener->openUrl("https://www.example.com/"));
    EXPECT_TRUE(f.opener->openFile(help.fileName()));
    ASSERT_EQ(f.runner->watched.size(), 2u);
    EXPECT_TRUE(failures.empty()) << "no failure before xdg-open ends";
    f.runner->watched[0]("xdg-open ended with status 3: no method available for opening it");
    f.runner->watched[1]("xdg-open ended with status 3");
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].first, QStringLiteral("https://www.example.com/"));
    EXPECT_EQ(failures[0].second, QStringLiteral("xdg-open ended with status 3: no method available for opening it"));
    EXPECT_EQ(failures[1].first, QFileInfo(help).absoluteFilePath());

    f.runner->starts = false;
    EXPECT_FALSE(f.opener->openUrl("https://www.example.com/b"));
    EXPECT_FALSE(f.opener->openUrl("file:///etc/passwd"));
    EXPECT_FALSE(f.opener->openFile(f.apps.filePath("missing.pdf")));
    ASSERT_EQ(failures.size(), 5u);
    EXPECT_EQ(failures[2].first, QStringLiteral("https://www.example.com/b"));
    EXPECT_EQ(failures[3].first, QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(failures[4].first, f.apps.filePath("missing.pdf"));

    // A failure that comes after the opener is gone reaches no one.
    const ProcessRunner::Failed late = f.runner->watched[0];
    f.runner = nullptr;
    f.opener.reset();
    late("xdg-open ended with status 4");
    EXPECT_EQ(failures.size(), 5u);
}

// The real runner: a program that ends with a status other than 0, or that does not exist, is
// reported once, on the event loop; one that ends well is not.
TEST(QtProcessRunner, StartWatchedReportsAFailedEndOnce)
{
    int argc = 0;
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, nullptr);
    QtProcessRunner runner;
    struct Case {
        const char* program;
        QStringList arguments;
        bool fails;
        const char* why;
    } cases[] = {
        { "sh", { "-c", "echo 'no method available' >&2; exit 3" }, true, "sh ended with status 3: no method available" },
        { "/nonexistent/xdg-open", {}, true, "/nonexistent/xdg-open did not start" },
        { "true", {}, false, "" },
    };
    for (const Case& c : cases) {
        int calls = 0;
        bool ended = false;
        QString why;
        ASSERT_TRUE(runner.startWatched(QString::fromLatin1(c.program), c.arguments, [&](const QString& w) {
            ++calls;
            why = w;
        }));
        // A sentinel started after it fails a second later: by then a second report would show.
        ASSERT_TRUE(runner.startWatched(QStringLiteral("sh"), { "-c", "sleep 1; exit 1" }, [&](const QString&) { ended = true; }));
        QElapsedTimer timer;
        timer.start();
        while ((!ended || calls < (c.fails ? 1 : 0)) && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_TRUE(ended) << c.program;
        EXPECT_EQ(calls, c.fails ? 1 : 0) << c.program;
        if (c.fails)
            EXPECT_TRUE(why.startsWith(QString::fromLatin1(c.why))) << c.program << ": " << why.toStdString();
    }
}
