/*
 * Builds the connect page once, in the constructor, as a column of title, status, button row,
 * counter grid and reset row. The labels start empty and the buttons have neither text nor handler
 * here; the code that holds the page fills them through the public pointers. The busy bar is the
 * one part driven by methods, setBusy and isBusy.
 */
#include "editions/c/ConnectView.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelmora {

namespace {

// Plain text keeps Qt from reading markup in what a label is given. The caller picks the
// horizontal alignment; the vertical one is centred.
QLabel* zConnectView_label(QWidget* parent, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

} // namespace

ConnectView::ConnectView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Connector"));
    resize(660, 380);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(40, 24, 40, 24);
    page->setSpacing(14);

    _labelTitleConnectWelcome = zConnectView_label(this, Qt::AlignHCenter);
    QFont welcome = _labelTitleConnectWelcome->font();
    // Scaled from the inherited font: a 10 point default gives 14.
    welcome.setPointSizeF(welcome.pointSizeF() * 1.4);
    welcome.setBold(true);
    _labelTitleConnectWelcome->setFont(welcome);
    page->addWidget(_labelTitleConnectWelcome);

    _labelConnectStatus = zConnectView_label(this, Qt::AlignHCenter);
    page->addWidget(_labelConnectStatus);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addSpacing(112); // as wide as the bar and its gap: the button stays centred
    _btnConnect = new QPushButton(this);
    _btnConnect->setMinimumSize(140, 32);
    _btnConnect->setAutoDefault(false);
    buttonRow->addWidget(_btnConnect);
    _progressIndicator = new QProgressBar(this);
    _progressIndicator->setRange(0, 0); // busy
    _progressIndicator->setTextVisible(false);
    _progressIndicator->setFixedSize(100, 16);
    // The bar keeps its place while hidden, so the button does not jump.
    QSizePolicy keep = _progressIndicator->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    _progressIndicator->setSizePolicy(keep);
    _progressIndicator->hide();
    // This gap of 12 and the bar's 100 make up the 112 put before the button; change them together
    // or the button moves off centre.
    buttonRow->addSpacing(12);
    buttonRow->addWidget(_progressIndicator);
    buttonRow->addStretch(1);
    page->addLayout(buttonRow);

    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(24, 12, 24, 12);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(8);
    // Entry i of captions and entry i of values fill grid row i, so both lists must keep the same
    // order. A new counter needs an entry in each and a higher row bound.
    QLabel** captions[] = { &_labelTitleSendBytes, &_labelTitleReceivedBytes, &_labelTitleTotalBytes, &_labelTitleRate,
                            &_labelTitleConnectTime };
    QLabel** values[] = { &_labelSendBytes, &_labelReceivedBytes, &_labelTotalBytes, &_labelRate, &_labelConnectTime };
    for (int row = 0; row < 5; ++row) {
        *captions[row] = zConnectView_label(box, Qt::AlignRight);
        *values[row] = zConnectView_label(box, Qt::AlignLeft);
        grid->addWidget(*captions[row], row, 0);
        grid->addWidget(*values[row], row, 1);
    }
    // Equal stretch puts the line between captions and values in the middle of the box.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    page->addWidget(box);

    auto* resetRow = new QHBoxLayout;
    _labelLastReset = zConnectView_label(this, Qt::AlignRight);
    _labelLastResetTime = zConnectView_label(this, Qt::AlignLeft);
    _btnResetTime = new QPushButton(this);
    _btnResetTime->setAutoDefault(false);
    resetRow->addWidget(_labelLastReset);
    resetRow->addWidget(_labelLastResetTime);
    resetRow->addStretch(1);
    resetRow->addWidget(_btnResetTime);
    page->addLayout(resetRow);
    page->addStretch(1);
}

void ConnectView::setBusy(bool busy)
{
    _progressIndicator->setVisible(busy);
}

bool ConnectView::isBusy() const
{
    // isHidden looks at the bar's own state. isVisible would also be false whenever the page
    // itself is not on screen, for example behind another tab.
    return !_progressIndicator->isHidden();
}

} // namespace zelmora
