#pragma once

// A page that shows only its title: what a module hands the main window for a page whose controls
// come with a later issue, so tabs and settings pages exist and can be switched to.

#include <QString>
#include <QWidget>

class QLabel;

class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& title, QWidget* parent = nullptr);

    QString title() const;

private:
    QLabel* m_title;
};
