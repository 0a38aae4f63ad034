/*
 * Builds a fixed-size modal dialog whose widgets are its children, so Qt deletes them with it.
 * Labels, headers and buttons are left without texts or connections, and the public pointers give
 * access to them. Both spinners start stopped; setSpinning changes range, value and visibility
 * together, so isSpinning can read the state from the bar and no separate flag is needed.
 */
#include "editions/c/NetworkSearchWindow.h"

#include "Module/Netwrok/NetworkTableModel.h"

#include <QAbstractItemView>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zelmora {

namespace {

constexpr int kZNetSearch_spinnerWidth = 80;
// The two fixed columns take 230 + 110 = 340 of the window's 520 pixels; the last column stretches
// over what the table has left.
constexpr int kZNetSearch_operatorColumn = 230;
constexpr int kZNetSearch_serviceColumn = 110;

QProgressBar* zNetSearch_spinner(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setFixedWidth(kZNetSearch_spinnerWidth);
    bar->setMaximumHeight(12);
    // Hidden explicitly, so showing the dialog does not show the bar with it.
    NetworkSearchWindow::setSpinning(bar, false);
    return bar;
}

} // namespace

NetworkSearchWindow::NetworkSearchWindow(QWidget* parent) : QDialog(parent)
{
    // Window modality blocks the parent, so without a parent the dialog has to block the whole
    // application.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(kWidth, kHeight);
    setSizeGripEnabled(false);

    _lblWinTitle = new QLabel(this);
    QFont bold = _lblWinTitle->font();
    bold.setBold(true);
    _lblWinTitle->setFont(bold);
    _lblSearchTitle = new QLabel(this);
    _lblSearchTitle->setWordWrap(true);

    _tableNetworks = new QTableView(this);
    m_tableModel = new NetworkTableModel(_tableNetworks);
    _tableNetworks->setModel(m_tableModel);
    _tableNetworks->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableNetworks->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableNetworks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableNetworks->setWordWrap(false);
    _tableNetworks->verticalHeader()->hide();
    // Rows are chosen whole: no column selection, no column reordering.
    _tableNetworks->horizontalHeader()->setSectionsClickable(false);
    _tableNetworks->horizontalHeader()->setSectionsMovable(false);
    _tableNetworks->horizontalHeader()->setStretchLastSection(true);
    // Widths are set after setModel because the header has no columns to size before that.
    _tableNetworks->setColumnWidth(NetworkTableModel::ColumnOperator, kZNetSearch_operatorColumn);
    _tableNetworks->setColumnWidth(NetworkTableModel::ColumnService, kZNetSearch_serviceColumn);

    _progressIndicator = zNetSearch_spinner(this);
    _progressSelect = zNetSearch_spinner(this);
    _btnSearch = new QPushButton(this);
    _btnSelect = new QPushButton(this);
    _btnCancel = new QPushButton(this);
    // Select is the one button that Enter presses. With auto-default off, giving Search or Cancel
    // the focus does not make it the default instead.
    _btnSelect->setDefault(true);
    for (QPushButton* button : { _btnSearch, _btnSelect, _btnCancel })
        button->setAutoDefault(false);

    auto* prompt = new QHBoxLayout;
    prompt->addWidget(_lblSearchTitle, 1);
    prompt->addWidget(_progressIndicator);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(_btnSearch);
    buttons->addStretch(1);
    buttons->addWidget(_progressSelect);
    buttons->addWidget(_btnSelect);
    buttons->addWidget(_btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_lblWinTitle);
    layout->addLayout(prompt);
    layout->addWidget(_tableNetworks, 1);
    layout->addLayout(buttons);
}

void NetworkSearchWindow::setSpinning(QProgressBar* spinner, bool spinning)
{
    if (!spinner)
        return;
    // A stopped spinner is a plain empty bar, so nothing animates while it is hidden.
    spinner->setRange(0, spinning ? 0 : 1);
    spinner->setValue(0);
    spinner->setVisible(spinning);
}

// Tests isHidden, not isVisible: a spinner started in a window that is not on screen still counts
// as spinning, since isVisible would be false there.
bool NetworkSearchWindow::isSpinning(const QProgressBar* spinner)
{
    return spinner && !spinner->isHidden() && spinner->maximum() == 0;
}

} // namespace zelmora
