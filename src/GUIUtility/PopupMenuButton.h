#pragma once

// A button that opens a menu under itself after its click: the click is handled first (its
// clicked signal runs), then, when a menu is set and the button is still enabled, the menu pops
// up at the button's bottom-left corner. The menu never blocks: popup(), not exec().

#include <QPointer>
#include <QPushButton>

#include <QMenu>

class PopupMenuButton : public QPushButton {
    Q_OBJECT
public:
    explicit PopupMenuButton(QWidget* parent = nullptr);
    explicit PopupMenuButton(const QString& title, QWidget* parent = nullptr);

    // The menu is not owned; it may be shared with other buttons or go away.
    void setPopupMenu(QMenu* menu);
    QMenu* getPopupMenu() const { return menuPopup; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QMenu> menuPopup;
};
