#pragma once

// The link policy of a page browser: the browser follows no link itself; a clicked link is logged
// and, when it is a web or mail address (http, https, mailto), handed to the desktop's opener.
// Anything else (file:, javascript:, relative links...) is logged and dropped.

#include <QObject>
#include <QPointer>
#include <QUrl>

class DesktopOpener;
class QTextBrowser;

class webUIdelegate : public QObject {
    Q_OBJECT
public:
    // browser: the view whose links this delegate decides; opener outlives the delegate.
    webUIdelegate(QTextBrowser* browser, DesktopOpener& opener);

    // Whether the link went to the desktop.
    bool decidePolicyForNavigationAction(const QUrl& url);
    static bool mayOpen(const QUrl& url);

private:
    QPointer<QTextBrowser> m_browser;
    DesktopOpener& m_opener;
};
