#pragma once

// The frame modules put around their sub-pages.
//   type 1: a plain page switcher of the client-area size (pages addressed by title);
//   type 2: a background image with an inner tab bar over the pages, one tab per page, each tab
//           drawn from frames 1 (off) and 2 (on) of "Table_BTN.PNG" and titled by the bar when
//           setShowTitle is on;
//   other types keep only the type.
// The root view is built here; whoever places it owns it (a root view never placed goes with the
// frame). The frame exists in editions A and B only.

// The getters hand out the views through QPointer, which needs the full types.
#include "GUIUtility/ImageTabViewBar.h"
#include "GUIUtility/PageTabView.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>

class QWidget;

class TabViewFrame {
public:
    // Type 2, area 1.
    TabViewFrame();
    TabViewFrame(int frameType, int clientArea);
    TabViewFrame(int frameType, int clientArea, const QPixmap& imageBK);
    ~TabViewFrame();
    TabViewFrame(const TabViewFrame&) = delete;
    TabViewFrame& operator=(const TabViewFrame&) = delete;

    // Client-area sizes: 1 → 660 × 356, 2 → 480 × 328, 3 → 408 × 328, any other 0 × 0.
    static QSize sizeForFrameByAreatype(int area);

    // Adds a page under that title (type 1 and 2; other types do nothing). A missing tab image
    // leaves the tab empty; the page is added all the same.
    void addView(QWidget* view, const QString& title);
    // Shows the page of that title; false (nothing changes) for an unknown title.
    bool switchTab(const QString& title);
    // Titles on the inner bar's tabs, coloured by state.
    void setShowTitle(bool show);

    QWidget* view() const { return _view; }
    PageTabView* tabView() const { return _tabView; }
    // Null unless type 2.
    ImageTabViewBar* imageTabViewBar() const { return _imageTabViewBar; }
    QLabel* backgroundImageView() const { return _imageViewBK; }
    int frameType() const { return _nFrameType; }
    QSize frameViewSize() const { return _frameViewSize; }
    bool showsTitle() const { return _blShowTitle; }

    // The inner bar's strip, its height and its place (type 2).
    static constexpr const char* kTabImageName = "Table_BTN.PNG";
    static constexpr int kBarHeight = 32;
    static constexpr int kBarInset = 8;

private:
    void buildPlain();
    void buildWithTabBar(const QPixmap& imageBK);

    QPointer<QWidget> _view;
    QPointer<PageTabView> _tabView;
    QPointer<ImageTabViewBar> _imageTabViewBar;
    int _nFrameType = 0;
    QSize _frameViewSize;
    bool _blShowTitle = false;
    QPointer<QLabel> _imageViewBK;
};
