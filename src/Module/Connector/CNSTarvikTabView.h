#pragma once

// A borderless page container without tabs whose pages are added by view. Each page is named
// "Item <n>" from one counter shared by every tab view of the process.

#include "GUIUtility/PageTabView.h"

#include <QStringList>

class CNSTarvikTabView : public PageTabView {
    Q_OBJECT
public:
    explicit CNSTarvikTabView(QWidget* parent = nullptr);

    // Adds view as a new page; a null view adds nothing. Answers the page's identifier (empty for none).
    QString addItemWithView(QWidget* view);
    // The identifiers of the pages this view added, in order.
    const QStringList& items() const { return _arrObjects; }

private:
    static int s_nextItem;
    QStringList _arrObjects;
};
