#pragma once

// The windows' layouts are fixed, so the windows are too: a main window keeps its size and has no
// maximise button, and every other window (sheets, secondary windows, panels) is held at the size
// it first shows with. File choosers and alerts size themselves and are left alone.

#include <QObject>

class QWidget;

class FixedSizeWindows : public QObject {
    Q_OBJECT
public:
    // A main window: title, system menu, minimise and close buttons, no maximise; its size follows
    // its contents and the user cannot change it. Call before it is first shown.
    static void fixMainWindow(QWidget* window);
    // Holds the window at its present size.
    static void fix(QWidget* window);
    // Whether the user can change the window's size.
    static bool isFixed(const QWidget* window);

    // Filters the application: each window is held at its size when it is first shown.
    static void installOnApplication();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
