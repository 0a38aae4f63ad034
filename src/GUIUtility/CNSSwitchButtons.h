#pragma once

// A radio group of ordinary buttons addressed by identifier: clicking one turns it on and the
// one selected before off, selects the page of the same identifier in the tab view (when one is
// set) and calls the state-changed callback. Clicking the selected button keeps it on and calls
// nothing. The group holds neither its buttons nor its tab view.

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QWidget;
class PageTabView;

class CNSSwitchButtons : public QObject {
    Q_OBJECT
public:
    explicit CNSSwitchButtons(QObject* parent = nullptr);

    void setTabView(PageTabView* tabView);
    PageTabView* tabView() const { return _tabView; }
    // Called without argument after the selection changed by a click.
    void setActionStateChangeSelector(std::function<void()> callback);

    // Registers the button under the identifier; its clicks come to actionButtonSelected. The
    // button becomes checkable, since the group keeps one of them on.
    void addButton(QAbstractButton* button, const QString& identifier);
    // The same, and a page of that identifier with the view in the tab view (when set).
    void addButton(QAbstractButton* button, const QString& identifier, QWidget* view);
    // The integer forms use the identifier written in decimal.
    void addButton(QAbstractButton* button, int identifier);
    void addButton(QAbstractButton* button, int identifier, QWidget* view);

    // Sets the button's state and, with a tab view, selects its page; an identifier without a
    // button does nothing.
    void setState(int state, const QString& identifier);
    void setState(int state, int identifier);
    // A click on that button; nothing for an identifier without a button.
    void setSelectionByIndentifier(const QString& identifier);
    void setSelectionByIntID(int identifier);

    // The selected button's identifier, empty when none is selected.
    QString currentSelectButtonIndentifier() const { return _strIdSelectedButton; }
    // The same read as an integer; -1 when none is selected.
    int currentSelectButtonID() const;
    // The identifier of a registered button, empty for any other.
    QString findIndentifierByButton(const QAbstractButton* button) const;
    QAbstractButton* buttonForIdentifier(const QString& identifier) const;

    // What a click on a registered button does.
    void actionButtonSelected(QAbstractButton* button);

private:
    QMap<QString, QPointer<QAbstractButton>> _dictButtons;
    std::function<void()> _actionButtonStateChanged;
    QString _strIdSelectedButton;
    QPointer<PageTabView> _tabView;
};
