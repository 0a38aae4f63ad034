#pragma once

// A borderless page container that addresses its pages by identifier: what the tab bar, the page
// frame, the switch buttons and the settings tab select. Pages keep their order; an identifier
// without a page selects nothing.

#include <QStackedWidget>
#include <QString>
#include <QStringList>

class PageTabView : public QStackedWidget {
    Q_OBJECT
public:
    explicit PageTabView(QWidget* parent = nullptr);

    // Adds a page; a null view gets an empty page. Answers the page's index.
    int addPage(const QString& identifier, QWidget* view);
    int insertPage(int index, const QString& identifier, QWidget* view);

    // Shows the first page with that identifier; false (nothing changes) when there is none.
    bool selectPage(const QString& identifier);
    // The identifier of the shown page, or an empty string without pages.
    QString currentIdentifier() const;
    // Index of the first page with that identifier, -1 when none.
    int indexOfIdentifier(const QString& identifier) const;
    QString identifierAt(int index) const;
    QStringList identifiers() const { return m_identifiers; }
    // The view of the page at index, replacing it; the old view is deleted.
    void setPageView(int index, QWidget* view);

private:
    QStringList m_identifiers; // parallel to the stack's widgets
};
