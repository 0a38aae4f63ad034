// The page viewer follows no link by itself: each activated link is resolved against the page
// shown, put to the policy delegate and loaded only on its word; a new window is the UI
// delegate's view.
#include "GUIUtility/WebView.h"

#include "support/AnchorClick.h"
#include "support/TestApplication.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Gives each test two linked pages in a temporary folder, a shown viewer without a policy, and a
// log of the links the policy was asked about. Tests choose the policy themselves through
// decideWith().
class WebViewTest : public ::testing::Test {
protected:
    WebViewTest()
    {
        writePage("a.html", "<p><a href=\"b.html\">to b</a> <a href=\"b.html#end\" target=\"_blank\">new</a> "
                            "<a href=\"https://example.org/x\">web</a></p>");
        writePage("b.html", "<p id=\"top\">page b</p><p><a href=\"a.html\">back</a></p>");
        view.resize(400, 200);
        view.show();
    }

    // Returns void because the ASSERT macros need that; a failure leaves this helper only, not the
    // calling test.
    void writePage(const char* name, const char* body)
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<html><body>") + body + "</body></html>");
    }
    QUrl page(const char* name) const { return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name))); }
    // A policy that records what it was asked and answers `answer`.
    void decideWith(WebView::Policy answer)
    {
        // The handler is registered together with an object that stands for the delegate's
        // lifetime. Calling this again replaces the answer but keeps the log in `asked`.
        view.setPolicyDelegate(&delegate, [this, answer](WebView* sender, const QUrl& url) {
            EXPECT_EQ(sender, &view);
            asked.push_back(url);
            return answer;
        });
    }

    // Members are built in order, so the application exists before the viewer, which is a widget,
    // is constructed.
    QApplication& app = ensureTestApplication();
    QTemporaryDir dir;
    WebView view;
    QObject delegate;
    std::vector<QUrl> asked;
};

TEST_F(WebViewTest, AClickedRelativeLinkIsResolvedAndLoadsOnlyWhenThePolicyAllows)
{
    ASSERT_TRUE(view.loadFileUrl(page("a.html")));
    EXPECT_FALSE(view.openLinks());

    decideWith(WebView::Policy::Ignore);
    ASSERT_TRUE(clickAnchor(&view, "b.html"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], page("b.html"));
    // The policy saw the absolute address, which shows that resolving happens before asking, and
    // its refusal left the page alone.
    EXPECT_EQ(view.currentUrl(), page("a.html")) << "an ignored link loads nothing";

    decideWith(WebView::Policy::Use);
    ASSERT_TRUE(clickAnchor(&view, "b.html"));
    EXPECT_EQ(view.currentUrl(), page("b.html"));
    EXPECT_TRUE(view.toPlainText().contains("page b"));
}

// QTextBrowser keeps no link target: a target="_blank" link is an ordinary navigation of this view.
TEST_F(WebViewTest, ALinkForANewWindowLoadsInTheSameView)
{
    ASSERT_TRUE(view.loadFileUrl(page("a.html")));
    decideWith(WebView::Policy::Use);
    ASSERT_TRUE(clickAnchor(&view, "b.html#end"));
    // The link carries the fragment "end", so it is removed before comparing with the plain file
    // address.
    EXPECT_EQ(view.currentUrl().adjusted(QUrl::RemoveFragment), page("b.html"));
}

TEST_F(WebViewTest, ANewWindowIsTheViewTheUIDelegateNames)
{
    ASSERT_TRUE(view.loadFileUrl(page("a.html")));
    decideWith(WebView::Policy::Use);
    EXPECT_FALSE(view.openInNewWindow(QUrl("b.html"))) << "no UI delegate: dropped";

    WebView other;
    std::vector<QUrl> requests;
    view.setUIDelegate(&delegate, [&](WebView*, const QUrl& url) {
        requests.push_back(url);
        return &other;
    });
    // The second viewer obeys its own policy, not that of the viewer that asked, so without this
    // line the new page would not load.
    other.setPolicyDelegate(&delegate, [](WebView*, const QUrl&) { return WebView::Policy::Use; });
    EXPECT_TRUE(view.openInNewWindow(QUrl("b.html")));
    // The second viewer has shown no page yet, so the relative address can only be resolved
    // against the page of the first.
    EXPECT_EQ(other.currentUrl(), page("b.html")) << "resolved against the page that asked";
    EXPECT_EQ(view.currentUrl(), page("a.html"));
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(WebViewTest, WithoutALivePolicyDelegateNothingLoads)
{
    // Loading a file directly needs no policy delegate; it is navigate() that asks one.
    ASSERT_TRUE(view.loadFileUrl(page("a.html")));
    EXPECT_FALSE(view.navigate(QUrl("b.html")));
    {
        // The delegate dies at the end of this scope while its handler would still answer Use. A
        // dead delegate must count like none at all.
        QObject shortLived;
        view.setPolicyDelegate(&shortLived, [](WebView*, const QUrl&) { return WebView::Policy::Use; });
    }
    EXPECT_FALSE(view.navigate(QUrl("b.html")));
    EXPECT_EQ(view.currentUrl(), page("a.html"));
}

TEST_F(WebViewTest, OnlyReadableLocalFilesLoad)
{
    ASSERT_TRUE(view.loadFileUrl(page("a.html")));
    decideWith(WebView::Policy::Use);
    // The policy allows everything here, so each refusal comes from the loading itself: a missing
    // file, a folder, a web address and a data address.
    for (const QUrl& url : { page("missing.html"), QUrl::fromLocalFile(dir.path()), QUrl("https://example.org/x"),
                             QUrl("data:text/html,<p>x</p>") })
        EXPECT_FALSE(view.navigate(url)) << qPrintable(url.toString());
    EXPECT_EQ(view.currentUrl(), page("a.html")) << "the page stays as it was";
}

} // namespace
