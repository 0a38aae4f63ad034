#pragma once

// A strip of image tabs driving a PageTabView by identifier: each tab selects the page with its
// own identifier, or runs an action of its own. Positions follow the bottom-left rules of the
// layout and are converted to widget geometry once, as each tab is added.
//
// Editions A and B lay tabs out in a row or a column (margin, interval, order), can force a button
// type, show titles coloured by state and call a tab-changed callback. Edition C always stacks a
// column of plain image tabs (up to setMaxButtonCount slots), keeps pages only for tabs with a
// view, posts "TARVIK_MODULE_TABITEM_IS_CHANGED" on the default notification centre after a click,
// and ignores the layout, title, colour and button-type settings.
//
// An identifier the bar cannot show (no tab, or no page in the container) is ignored by selectTab:
// nothing changes and no callback runs.

#include "AT_Sublayer/Edition.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>

class ImageTabItem;
class ImageTabItemAgent;
class PageTabView;

class ImageTabViewBar : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    using TabChanged = std::function<void(const QString& identifier)>;

    explicit ImageTabViewBar(Edition edition, QWidget* parent = nullptr);

    // Adds one tab; false (nothing added) for a bad layout value. Without an alternate image the
    // tab image is a strip of four frames and the tab one frame wide. A view-less tab runs only
    // its action (kept while the target lives).
    bool addTabByView(QWidget* view, const QPixmap& tabImage, const QPixmap& alternateImage, const QString& identifier,
                      const QString& toolTip, QObject* target, Action action);
    bool addTabByView(QWidget* view, const QPixmap& tabImage, const QPixmap& alternateImage, const QString& identifier,
                      const QString& toolTip);
    bool addTabByView(QWidget* view, const QPixmap& tabImage, const QString& identifier, const QString& toolTip);
    bool addTabByView(QWidget* view, const QPixmap& tabImage, const QString& identifier, const QString& toolTip,
                      QObject* target, Action action);
    // The agent's values (edition C: without target and action); answers the add's result.
    bool addTabByAgent(const ImageTabItemAgent& agent);

    // Selects the tab and page of that identifier; false for one the bar cannot show.
    bool selectTab(const QString& identifier);
    // The selected identifier, or a null string.
    QString currentSelection() const { return _strIdentifierSelected; }
    // The first tab with that identifier, or null.
    ImageTabItem* findTabItemById(const QString& identifier) const;
    // What a tab's click does.
    void ActionSelectTab(ImageTabItem* item);
    // Sets a tab's state; with identifiers shown the title turns black when on, white when off.
    void setImageTabItem(ImageTabItem* item, int state);
    // The tab of that identifier takes the view as its page; nothing without such a tab.
    void setView(QWidget* view, const QString& identifier);

    // Called with the new identifier after the selection changed (not on re-selection).
    void setTabChangedSelector(TabChanged callback);

    // Settings for tabs added afterwards. The container is not owned.
    void setMainContainer(PageTabView* container);
    void setLeftMargin(int margin) { _leftMargin = margin; }
    void setTabInterval(int interval) { _nTabInterval = interval; }
    // 0 horizontal, 1 vertical; anything else makes adding fail.
    void setLayOut(int layout) { _layout = layout; }
    // 1: from the start edge (left, or top of a column); 0: from the far edge.
    void setAddButtonOrderType(int order) { _order = order; }
    // Forces this CNSButton type on new tabs.
    void setButtonType(int type);
    void showTitle(bool show) { _blShowTitle = show; }
    void setMaxButtonCount(int count) { _nMaxButtonCount = count; }

    // Stores the flag, then titles every tab with its identifier and re-applies its state.
    void setShowIndentifier(bool show);
    // The font of every tab's title.
    void setFont(const QFont& font);
    // The label font of that size (in pixels, which are the layout's points).
    void setFontSize(int size);

    Edition edition() const { return m_edition; }
    const QList<ImageTabItem*>& tabArray() const { return _tabArray; }
    PageTabView* mainContainer() const { return _viewContainer; }
    int tabInterval() const { return _nTabInterval; }
    QSizeF itemSize() const { return _sizeItem; }
    int leftMargin() const { return _leftMargin; }
    int addButtonOrderType() const { return _order; }
    int layOut() const { return _layout; }
    int maxButtonCount() const { return _nMaxButtonCount; }
    bool showsIndentifier() const { return _blShowIndentifier; }
    bool showsTitle() const { return _blShowTitle; }
    bool customButtonType() const { return _blCustomButtonType; }
    int buttonType() const { return _nButtonType; }
    bool hasTabChangedCallback() const { return static_cast<bool>(_selTabChanged); }

private:
    struct Profile {
        bool column;        // one column of plain image tabs, pages only for views, a posted change
        int order;          // initial _order
        int maxButtonCount; // initial _nMaxButtonCount
    };
    static Profile profileFor(Edition edition);

    bool addRowOrColumnTab(QWidget* view, const QPixmap& tabImage, const QPixmap& alternateImage,
                           const QString& identifier, const QString& toolTip, QObject* target, Action action);
    bool addPlainColumnTab(QWidget* view, const QPixmap& tabImage, const QPixmap& alternateImage,
                           const QString& identifier, const QString& toolTip, QObject* target, Action action);
    ImageTabItem* createTab(const QRectF& bottomLeftFrame);
    void finishTab(ImageTabItem* item, QWidget* view, const QPixmap& tabImage, const QString& identifier,
                   const QString& toolTip, const QString& title, QObject* target, Action action);
    void addPage(const QString& identifier, QWidget* view);
    bool canShow(const QString& identifier) const;

    Edition m_edition;
    Profile m_profile;
    QList<ImageTabItem*> _tabArray;
    QString _strIdentifierSelected;
    int _nTabInterval = 20;
    QSizeF _sizeItem { 20, 20 };
    QPointer<PageTabView> _viewContainer;
    int _leftMargin = 0;
    int _order = 1;
    int _layout = 0;
    int _nMaxButtonCount = 0;
    bool _blShowIndentifier = false;
    TabChanged _selTabChanged;
    bool _blShowTitle = false;
    bool _blCustomButtonType = false;
    int _nButtonType = 0;
};
