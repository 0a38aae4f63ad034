#pragma once

// Drives a contact picker (any edition's: it needs tableView(), model(), storePopup() and
// currentStorage()) as the user does, and reads what OK handed over.

#include "GUIUtility/CNSTableView.h"
#include "Platform/NotificationCenter.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QStringList>
#include <QTest>
#include <QVariantList>

#include <gtest/gtest.h>

// A click in a cell of a row on show (column 0: the tick).
template <class Picker>
void contactPickerClick(Picker& picker, int row, int column = 0)
{
    CNSTableView* table = picker.tableView();
    const QRect cell = table->visualRect(picker.model()->index(row, column));
    ASSERT_TRUE(cell.isValid()) << "row " << row << " is not on show";
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

// Steps the store list with the arrow keys, as the keyboard does.
template <class Picker>
void contactPickerChooseStore(Picker& picker, int store)
{
    QComboBox* popup = picker.storePopup();
    while (popup->currentIndex() < store)
        QTest::keyClick(popup, Qt::Key_Down);
    while (popup->currentIndex() > store)
        QTest::keyClick(popup, Qt::Key_Up);
    ASSERT_EQ(picker.currentStorage(), store);
}

// Collects the record lists of every "PHONEBOOK_SELECTED" post into posts.
inline void contactPickerCollectPosts(NotificationCenter& center, QVariantList& posts)
{
    center.addObserver("PHONEBOOK_SELECTED", [&posts](const QString&, const QVariantMap& info, const void*) {
        posts.append(info.value("KEY_VALUE_OBJECT"));
    });
}

// The names of handed-over records, in order.
inline QStringList contactPickerNames(const QVariantList& records)
{
    QStringList names;
    for (const QVariant& record : records)
        names << record.toMap().value("PB_NAME").toString();
    return names;
}
