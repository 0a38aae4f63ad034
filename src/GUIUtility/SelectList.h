#pragma once

// A one-column list of names: the settings tab's page index and the contacts page's stores.
// Style 0 shows plain rows, style 1 an icon and text, style 2 title rows drawn over a background
// image among plain rows. Names are shortened at the end with "..." to the width they are drawn
// in; the tool tip shows the whole name. Title rows and disabled items cannot be selected, and
// once a row is selected the user cannot leave the list without a selection.

#include "GUIUtility/CNSTableView.h"
#include "GUIUtility/SelectListModel.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class ImageAndTextCell;
class ImageAndTitleCell;

class SelectList : public QWidget {
    Q_OBJECT
public:
    using SelectionAction = std::function<void(SelectList*)>;

    explicit SelectList(QWidget* parent = nullptr);

    // The table's settings: no header, no column moves or resizing, the row height, one column
    // as wide as the list allows, no empty selection, the user font of size 13, no focus ring.
    void configTable();
    void updateUI() { configTable(); }
    bool isConfiged() const { return m_blConfiged; }

    // 1: icon and text cells; 2: title cells over their background image; other values are only
    // stored. Styles 1 and 2 use the user font of size 13.
    void setListStly(int stly);
    int listStly() const { return m_model->stly(); }

    void addListItem(const QString& name);
    void addListItem(const QString& name, const QPixmap& icon);
    // A title row (style 2): the name with the title background image as its icon. Without a
    // background image the row stays plain (logged).
    void addListTitleItem(const QString& name);
    // An index outside 0..count is ignored and logged.
    void insertListItem(const QString& name, int index);
    void insertListItem(const QString& name, int index, const QPixmap& icon);
    // An index outside the items is ignored and logged.
    void removeItemByIndex(int index);
    // Removes every item of that name.
    void removeItemByItemName(const QString& name);
    // The items become these; the selected row stays selected when it still exists.
    void setListItemByArray(const QStringList& names);
    // Empties items, icons and disabled marks and forgets the selection target and action.
    void removeAllItem();
    void reloadData();

    // Out of range, or a row that cannot be selected: ignored.
    void selectItemByIndex(int index);
    // The first item of that name; ignored when there is none.
    void selectItemByItemName(const QString& name);
    int selectionIndex() const;      // -1 without a selection
    QString selectionItemName() const; // empty without a selection

    // Called after every change of the selection (the user's or the program's) with the list.
    // With a target (not owned) the action runs only while the target exists.
    void setTarget(QObject* target);
    void setActionItemSelectedChanged(SelectionAction action);

    // Disabling marks the name; when it is the selected item, item 0 is selected (or the first
    // item that can be, or none). Enabling removes the mark.
    void enableItemByID(const QString& name, bool enable);

    void setTitleBgImage(const QPixmap& image); // a null image is ignored
    void setAllRowFont(const QFont& font);
    void setFontSize(int size);
    void setRowHight(qreal height);
    qreal rowHeight() const { return m_rowHeight; }
    static qreal deaultRowHeight() { return 34; }
    // The table's own background; the list is transparent, so it shows only once the table is
    // made opaque.
    void setBackgroudColor(const QColor& colour);
    // The list is its own root view.
    QWidget* view() { return this; }

    // State for tests and owners.
    CNSTableView* tableView() const { return m_tableView; }
    SelectListModel* model() const { return m_model; }
    QStringList items() const { return m_model->items(); }
    bool isItemDisabled(const QString& name) const { return m_model->isItemDisabled(name); }
    QPixmap titleBgImage() const { return m_titleBgImage; }
    // The row's text as it is drawn (shortened to its cell).
    QString shownText(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutTable();
    void selectRowQuietly(int row);
    void selectionChanged();
    static QFont userFont(int size);

    CNSTableView* m_tableView = nullptr;
    SelectListModel* m_model = nullptr;
    ImageAndTextCell* m_textCell = nullptr;   // styles 0 and 1 (no icons in style 0)
    ImageAndTitleCell* m_titleCell = nullptr; // style 2
    QPixmap m_titleBgImage;
    qreal m_rowHeight = deaultRowHeight();
    bool m_blConfiged = false;
    bool m_quiet = false;

    QPointer<QObject> m_target;
    bool m_hasTarget = false;
    SelectionAction m_actionItemSelectedChanged;
};
