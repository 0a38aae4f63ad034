#pragma once

// One item of the status strip with its identifier. The agent owns the item's view until the view
// is placed: a view still without a parent when the agent goes is deleted with it. Nothing builds
// one yet; the strip takes plain views.

#include <QPointer>
#include <QString>
#include <QWidget>

class StatusBarItemAgent {
public:
    StatusBarItemAgent(QWidget* statusBarItem, const QString& indentifier);
    ~StatusBarItemAgent();
    StatusBarItemAgent(const StatusBarItemAgent&) = delete;
    StatusBarItemAgent& operator=(const StatusBarItemAgent&) = delete;

    QWidget* statusBarItem() const { return _view; }
    QString indentifier() const { return _strIndentifier; }

private:
    QPointer<QWidget> _view;
    QString _strIndentifier;
};
