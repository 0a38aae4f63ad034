#pragma once

// A push button whose title has a colour of its own: black after setTitle, any colour after
// setTextColor.

#include <QColor>
#include <QPushButton>

class StyleButton : public QPushButton {
    Q_OBJECT
public:
    explicit StyleButton(QWidget* parent = nullptr);

    // Sets the title, then colours it black.
    void setTitle(const QString& title);
    // Colours the whole title.
    void setTextColor(const QColor& colour);
    QColor textColor() const;
};
