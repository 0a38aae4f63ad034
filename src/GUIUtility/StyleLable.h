#pragma once

// A one-line label in black, whatever the style's text colour. Its text is shown as written
// (plain text), since it often comes from outside: operator names, modem replies.

#include <QLabel>

class StyleLable : public QLabel {
    Q_OBJECT
public:
    explicit StyleLable(QWidget* parent = nullptr);
    explicit StyleLable(const QString& text, QWidget* parent = nullptr);

    QColor textColor() const;
};
