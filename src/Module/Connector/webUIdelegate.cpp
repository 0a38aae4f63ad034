/*
 * Takes over link clicks from a text browser: each click is logged in fully encoded form, checked
 * by scheme, and passed to the desktop opener only if the check holds.
 */
#include "Module/Connector/webUIdelegate.h"

#include "Platform/DesktopOpener.h"
#include "SystemUtility/CNSLog.h"

#include <QTextBrowser>

webUIdelegate::webUIdelegate(QTextBrowser* browser, DesktopOpener& opener)
    : QObject(browser)
    , m_browser(browser)
    , m_opener(opener)
{
    if (!browser)
        return;
    // Left on, the browser would load the clicked address into itself besides emitting
    // anchorClicked.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    connect(browser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { decidePolicyForNavigationAction(url); });
}

bool webUIdelegate::mayOpen(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return false;
}

bool webUIdelegate::decidePolicyForNavigationAction(const QUrl& url)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    CNSLOG(CNSLog::Normal, "%s", qPrintable(address));
    if (!mayOpen(url)) {
        CNSLOG(CNSLog::Warnning, "link not opened: only web and mail addresses go to the desktop");
        return false;
    }
    return m_opener.openUrl(address);
}
