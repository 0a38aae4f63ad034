#pragma once

// The background a shot's controls sit on: a top-level widget with a vertical gradient that
// transparent controls show through.

#include <QColor>
#include <QLinearGradient>
#include <QPalette>
#include <QSize>
#include <QWidget>

inline QWidget* galleryPanel(QSize size, QColor top, QColor bottom)
{
    auto* w = new QWidget;
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    QPalette palette = w->palette();
    palette.setBrush(QPalette::Window, fill);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
    w->resize(size);
    return w;
}

// The plain window grey.
inline QWidget* galleryPanel(QSize size)
{
    return galleryPanel(size, QColor(236, 238, 242), QColor(236, 238, 242));
}

// A window's page, as the main window's pages are drawn.
inline QWidget* galleryWindowPanel(QSize size)
{
    return galleryPanel(size, QColor(236, 240, 244), QColor(214, 222, 230));
}
