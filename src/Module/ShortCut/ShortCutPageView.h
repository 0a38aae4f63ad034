#pragma once

// The shortcuts page built in code: the eight-row table in its box, New, Up and Down beside it,
// OK and Cancel of the order below. Layout only; states and actions are the controller's.

#include "GUIUtility/ImageView.h"

#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

class ShortCutTableModel;

class ShortCutPageView : public QWidget {
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 328;
    static constexpr int kRowHeight = 25;

    explicit ShortCutPageView(ShortCutTableModel* model, QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    ImageView* box() const { return m_box; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* upButton() const { return m_up; }
    QPushButton* downButton() const { return m_down; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QPointer<QTableView> m_table;
    QPointer<ImageView> m_box;
    QPointer<QPushButton> m_new;
    QPointer<QPushButton> m_up;
    QPointer<QPushButton> m_down;
    QPointer<QPushButton> m_ok;
    QPointer<QPushButton> m_cancel;
};
