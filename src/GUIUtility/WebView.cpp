/*
 * Shows local pages and routes each activated link through navigate, which asks the policy
 * delegate before loadFileUrl checks the file and shows it.
 */
#include "GUIUtility/WebView.h"

#include "SystemUtility/CNSLog.h"

#include <QFileInfo>

WebView::WebView(QWidget* parent) : QTextBrowser(parent)
{
    // With this off, QTextBrowser only reports the click through anchorClicked and leaves the
    // loading to navigate.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { navigate(link); });
}

void WebView::setPolicyDelegate(QObject* target, PolicyHandler handler)
{
    m_policyTarget = target;
    m_policy = std::move(handler);
}

void WebView::setUIDelegate(QObject* target, CreateWebViewHandler handler)
{
    m_uiTarget = target;
    m_createWebView = std::move(handler);
}

bool WebView::loadFileUrl(const QUrl& url)
{
    if (!url.isLocalFile()) {
        CNSLOG(CNSLog::Warnning, "WebView: not a local page: %s", qPrintable(url.toString(QUrl::FullyEncoded)));
        return false;
    }
    // The local path carries no fragment, so a link to a place within a page is checked by its
    // file, while setSource still gets the whole address.
    const QFileInfo file(url.toLocalFile());
    if (!file.isFile() || !file.isReadable()) {
        CNSLOG(CNSLog::Warnning, "WebView: no page at %s", qPrintable(file.filePath()));
        return false;
    }
    setSource(url);
    return true;
}

bool WebView::navigate(const QUrl& link)
{
    const QUrl url = source().isEmpty() ? link : source().resolved(link);
    if (!m_policy || !m_policyTarget)
        return false;
    if (m_policy(this, url) != Policy::Use)
        return false;
    return loadFileUrl(url);
}

bool WebView::openInNewWindow(const QUrl& link)
{
    if (!m_createWebView || !m_uiTarget)
        return false;
    WebView* view = m_createWebView(this, link);
    // Resolved here against this view's page, since the new view may show none; its own policy
    // delegate then decides.
    return view && view->navigate(source().isEmpty() ? link : source().resolved(link));
}
