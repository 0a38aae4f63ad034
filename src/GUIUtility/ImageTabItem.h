#pragma once

// One tab of an ImageTabViewBar: a strip-image button that knows its identifier and page view, or
// for an action-only tab the action to run. Nothing here is owned: the page belongs to the tab
// view, the target to whoever set it. Edition C's tabs use it as a plain image button (type 0,
// image and alternate image, no cutting, no hover).

#include "GUIUtility/CNSButton.h"

#include <QPointer>
#include <QString>

#include <functional>

class ImageTabItem : public CNSButton {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit ImageTabItem(QWidget* parent = nullptr);

    QString identifierString() const { return _identifierString; }
    void setIdentifierString(const QString& identifier) { _identifierString = identifier; }
    QWidget* tabView() const { return _tabView; }
    void setTabView(QWidget* view) { _tabView = view; }

    // The action runs only while the target lives.
    void setCustomTarget(QObject* target, Action action);
    QObject* customTarget() const { return _theTarget; }
    const Action& customAction() const { return _theAction; }
    bool hasCustomAction() const { return _theTarget && _theAction; }

private:
    QString _identifierString;
    QPointer<QWidget> _tabView;
    QPointer<QObject> _theTarget;
    Action _theAction;
};
