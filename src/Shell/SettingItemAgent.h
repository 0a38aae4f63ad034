#pragma once

// One page of the settings tab as a module hands it over: the page view, its identifier, the
// title the settings list shows, and an optional step the page runs when it is picked (for
// instance going back to its list). The agent owns its view until the view is placed: a view
// that still has no parent when the agent goes is deleted with it. The target is not owned; the
// action runs only while it lives.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class SettingItemAgent {
public:
    using Action = std::function<void()>;

    SettingItemAgent(QWidget* view, const QString& identifier, const QString& titleString, Action selectedAction,
                     QObject* target);
    // No action and no target.
    SettingItemAgent(QWidget* view, const QString& identifier, const QString& titleString);
    ~SettingItemAgent();
    SettingItemAgent(const SettingItemAgent&) = delete;
    SettingItemAgent& operator=(const SettingItemAgent&) = delete;

    QWidget* view() const { return _view; }
    QString identifier() const { return _strIndentifier; }
    QString titleString() const { return _strTitleString; }

    // True only while both an action and its (still living) target are set.
    bool hasSelectorForSelected() const;
    // Runs the action when hasSelectorForSelected(), else nothing.
    void performSelectorSelected() const;

private:
    QPointer<QWidget> _view;
    QString _strIndentifier;
    QString _strTitleString;
    Action _actionSelected;
    QPointer<QObject> _target;
};
