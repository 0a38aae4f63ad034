#pragma once

// A viewer for the bundle's own HTML pages: a QTextBrowser that follows no link by itself. A link
// the user activates is resolved against the page shown and put to the policy delegate, which
// answers whether this view loads it (it may also hand the address elsewhere, e.g. to the desktop's
// browser). A request for a new window asks the UI delegate for the view to load into.
//
// QTextBrowser keeps no link target, so a target="_blank" link arrives as an ordinary navigation of
// this view. Delegates are a target held weakly and a function; without one (or once its target is
// gone) nothing is loaded.

#include <QObject>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

class WebView : public QTextBrowser {
    Q_OBJECT
public:
    enum class Policy { Use, Ignore };
    using PolicyHandler = std::function<Policy(WebView* sender, const QUrl& url)>;
    // The view that loads the request (null: dropped).
    using CreateWebViewHandler = std::function<WebView*(WebView* sender, const QUrl& url)>;

    explicit WebView(QWidget* parent = nullptr);

    void setPolicyDelegate(QObject* target, PolicyHandler handler);
    void setUIDelegate(QObject* target, CreateWebViewHandler handler);

    // Shows a local file's page; false (the view unchanged) when it is not a readable local file.
    bool loadFileUrl(const QUrl& url);
    // The page shown; empty before the first load.
    QUrl currentUrl() const { return source(); }

    // A link activated on the page (as a click does): resolved against the page shown, decided by
    // the policy delegate, loaded when it answers Use. Answers whether the view loaded it.
    bool navigate(const QUrl& link);
    // A new window asked for the link: the UI delegate names the view, which then navigates.
    bool openInNewWindow(const QUrl& link);

private:
    QPointer<QObject> m_policyTarget;
    PolicyHandler m_policy;
    QPointer<QObject> m_uiTarget;
    CreateWebViewHandler m_createWebView;
};
