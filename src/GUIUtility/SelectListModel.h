#pragma once

// The items of a SelectList: names in display order (a name is also the item's key), icons and
// disabled marks by name, and the list's style, which decides what a row shows and whether it
// can be selected. Views read it; they keep no copy.

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QStringList>

class SelectListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SelectListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the item; tool tip: the whole item as plain text; decoration: the icon (styles 1
    // and 2 only; a null pixmap for rows without one).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Disabled items, and in style 2 rows with an icon (titles), are neither selectable nor
    // enabled; a title keeps the normal text colour.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QStringList& items() const { return m_arrayItems; }
    int stly() const { return m_stly; }
    void setStly(int stly);

    void appendItem(const QString& name);
    // False (nothing changes) unless 0 <= index <= count.
    bool insertItem(int index, const QString& name);
    // False (nothing changes) unless 0 <= index < count.
    bool removeItemAt(int index);
    void removeItemsNamed(const QString& name);
    void setItems(const QStringList& names);
    // Items, icons and disabled marks.
    void clearAll();

    // A null icon removes the name's icon.
    void setIcon(const QString& name, const QPixmap& icon);
    QPixmap icon(const QString& name) const { return m_dictItemImage.value(name); }
    bool hasIcon(const QString& name) const { return m_dictItemImage.contains(name); }

    void setItemDisabled(const QString& name, bool disabled);
    bool isItemDisabled(const QString& name) const { return m_dictDisableItem.contains(name); }

    bool canSelectRow(int row) const;
    bool isTitleRow(int row) const;
    // Tells the views that every row may have changed (a repaint, the rows stay).
    void refresh();

private:
    void rowsChanged();

    QStringList m_arrayItems;
    QHash<QString, QPixmap> m_dictItemImage;
    QSet<QString> m_dictDisableItem;
    int m_stly = 0;
};
