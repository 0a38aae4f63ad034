#pragma once

// What the Zanterra account module's tests share: a bundle whose texts name their keys
// ("<IDS_SEND>") and that holds the module's pages plus a page of test links, a shell over a shown
// plain window that hosts the module, and the history read without its dates.

#include "Shell/APPShell.h"
#include "Module/Account/AccountController_Zanterra.h"
#include "Platform/Bundle.h"
#include "Platform/CredentialStore.h"
#include "support/FakeDesktopOpener.h"
#include "support/OpenAlerts.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zanterratest {

inline QString keyText(const char* key)
{
    return QStringLiteral("<%1>").arg(QString::fromLatin1(key));
}

// The test bundle, made the program's bundle while it lives.
class ZanterraBundle {
public:
    ZanterraBundle()
    {
        QFile strings(m_dir.filePath(QStringLiteral("Localizable.strings")));
        EXPECT_TRUE(strings.open(QIODevice::WriteOnly));
        for (const char* key : { "IDS_ZANTERRA_BALANCE", "IDS_ZANTERRA_HOTBILL", "IDS_ZANTERRA_RECHARGE",
                                 "IDS_ZANTERRA_COMMAND", "IDS_ACCOUNT_HISTORY", "IDS_ACCOUNT",
                                 "IDS_ACCOUNT_COMMAND_HISTORY", "IDS_SEND", "IDS_CLOSE", "IDS_OK",
                                 "IDS_INVALID_INPUT", "IDS_NO_USSD_SERVICE", "IDS_TIME_OUT" })
            strings.write(QStringLiteral("\"%1\" = \"%2\";\n").arg(QString::fromLatin1(key), keyText(key)).toUtf8());
        strings.close();

        const QDir source(QStringLiteral(CM_RESOURCES_SOURCE_DIR "/WebUSSD"));
        QDir(m_dir.path()).mkdir(QStringLiteral("WebUSSD"));
        for (const QString& name : source.entryList({ QStringLiteral("*.html") }, QDir::Files))
            EXPECT_TRUE(QFile::copy(source.filePath(name), pagePath(name)));
        QFile links(pagePath(QStringLiteral("Links.html")));
        EXPECT_TRUE(links.open(QIODevice::WriteOnly));
        links.write("<html><body>"
                    "<p><a href=\"Recharge.html\" target=\"_blank\">recharge</a></p>"
                    "<p><a href=\"HTTPS://WWW.Zanterra.example/offers?a=1&amp;b=two%20words\">offers</a></p>"
                    "<p><a href=\"../Localizable.strings\">outside</a></p>"
                    "<p><a href=\"mailto:care@zanterra.example\">mail</a></p>"
                    "<p><a href=\"javascript:alert(1)\">script</a></p>"
                    "</body></html>");
        links.close();
        Bundle::setMain(std::make_shared<Bundle>(m_dir.path()));
    }
    ~ZanterraBundle() { Bundle::setMain(nullptr); }
    ZanterraBundle(const ZanterraBundle&) = delete;
    ZanterraBundle& operator=(const ZanterraBundle&) = delete;

    QString pagePath(const QString& name) const { return m_dir.filePath(QStringLiteral("WebUSSD/") + name); }
    QUrl pageUrl(const QString& name) const { return QUrl::fromLocalFile(pagePath(name)); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The shell over a shown plain window, which hosts the module's view.
class ZanterraShell {
public:
    ZanterraShell()
    {
        releaseAppShell();
        initAppShell(&window, AppConfig::Services { m_dir.path(), nullptr, std::make_shared<MemoryCredentialStore>() });
        window.resize(700, 400);
        window.show();
    }
    ~ZanterraShell()
    {
        for (QMessageBox* box : alerts::openAlerts())
            delete box;
        APPShell_Internal::setDeviceFoundOK(false);
        releaseAppShell();
    }
    ZanterraShell(const ZanterraShell&) = delete;
    ZanterraShell& operator=(const ZanterraShell&) = delete;

    // Puts the module's view into the window.
    void host(AccountController_Zanterra& module)
    {
        module.view()->setParent(&window);
        module.view()->show();
    }

    QTemporaryDir m_dir;
    QWidget window;
};

// The history's lines without their dates ("dd/MM/yyyy hh:mm:ss ").
inline QStringList historyLines(const AccountController_Zanterra& module)
{
    // Edition B's date is year first and ends in its own blank before the separator.
    static const QRegularExpression date(QStringLiteral("^(?:\\d\\d/\\d\\d/\\d{4}|\\d{4}/\\d\\d/\\d\\d) \\d\\d:\\d\\d:\\d\\d {1,2}"));
    QStringList lines = module.history().text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line.remove(date);
    return lines;
}

inline bool shown(const QWidget* widget)
{
    return widget && widget->isVisible();
}

} // namespace zanterratest
