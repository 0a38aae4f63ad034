#pragma once

// The date field of the period page: a QDateEdit that runs its change action after each key it
// handled, so the action sees the date the key made. The action runs only while its target exists.

#include <QDateEdit>
#include <QPointer>

#include <functional>

class CNSDatePicker : public QDateEdit {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit CNSDatePicker(QWidget* parent = nullptr);

    // Either null: no action.
    void setDateChangeAction(QObject* target, Action action);
    bool becomeFirstResponder() { setFocus(Qt::OtherFocusReason); return true; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QObject> m_target;
    Action m_action;
};
