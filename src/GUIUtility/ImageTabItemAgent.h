#pragma once

// What a module hands the main window for its tab: the page view, the tab's strip image (and an
// optional alternate image), tool tip, identifier, and for an action-only tab the action to run.
// The agent owns its view until the view is placed: a view that still has no parent when the
// agent goes is deleted with it. The target is not owned; the action runs only while it lives.

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ImageTabItemAgent {
public:
    using Action = std::function<void()>;

    ImageTabItemAgent() = default;
    ImageTabItemAgent(QWidget* view, const QPixmap& tabImage, const QPixmap& alternateImage, const QString& identifier,
                      const QString& toolTip, QObject* target, Action action);
    ImageTabItemAgent(QWidget* view, const QPixmap& tabImage, const QPixmap& alternateImage, const QString& identifier,
                      const QString& toolTip);
    ImageTabItemAgent(QWidget* view, const QPixmap& tabImage, const QString& identifier, const QString& toolTip);
    ImageTabItemAgent(QWidget* view, const QPixmap& tabImage, const QString& identifier, const QString& toolTip,
                      QObject* target, Action action);
    ~ImageTabItemAgent();
    ImageTabItemAgent(const ImageTabItemAgent&) = delete;
    ImageTabItemAgent& operator=(const ImageTabItemAgent&) = delete;

    QWidget* tabView() const { return _tabView; }
    QPixmap tabImage() const { return _tabImage; }
    // Null when none was given.
    QPixmap tabAlternateImage() const { return _tabAlternateImage; }
    QString identifierString() const { return _strIdentifierString; }
    QString toolTip() const { return _strToolTip; }
    const Action& customAction() const { return _action; }
    QObject* customTarget() const { return _theTarget; }

    // Replaces the view; an unplaced view held before is deleted.
    void setTabView(QWidget* view);
    void setTabImage(const QPixmap& image) { _tabImage = image; }
    void setTabAlternateImage(const QPixmap& image) { _tabAlternateImage = image; }
    // Kept for the module; the tab bar never reads it.
    void setTabMouseEnterImage(const QPixmap& image) { _tabMouseEngerImage = image; }
    void setToolTip(const QString& toolTip) { _strToolTip = toolTip; }
    void setIdentifierString(const QString& identifier) { _strIdentifierString = identifier; }

private:
    void dropUnplacedView();

    QPointer<QWidget> _tabView;
    QPixmap _tabImage;
    QPixmap _tabAlternateImage;
    QPixmap _tabMouseEngerImage;
    QString _strToolTip;
    QString _strIdentifierString;
    Action _action;
    QPointer<QObject> _theTarget;
};
