/*
 * Builds the contact edit dialog's widgets at fixed places and tracks whether a request is out,
 * leaving texts and button connections to its owner. The constructor puts the fields and buttons
 * under one dialog, which open() moves onto a host window. beginRequest() raises the busy flag
 * that updateOK() reads, so typing during a request cannot turn OK back on; endRequest() lowers
 * it, also for requestFailed() and closeIdle(). The dialog is held in a QPointer because a host
 * window that is destroyed takes its child dialog with it.
 */
#include "Module/PB/PhoneBookEditSheet.h"

#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CommonFunction.h"
#include "GUIUtility/SheetDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Frames are x, y, width, height, with y counted up from the bottom edge: the title at 160 with
// height 24 ends at 184, 16 below the top of the 200-high sheet.
const QRectF kPbSheetTitle(20, 160, 320, 24);
const QRectF kPbSheetNameLabel(20, 124, 80, 24);
const QRectF kPbSheetName(104, 124, 236, 24);
const QRectF kPbSheetNumberLabel(20, 92, 80, 24);
const QRectF kPbSheetNumber(104, 92, 236, 24);
const QRectF kPbSheetStore(104, 58, 140, 26);
const QRectF kPbSheetSpinner(20, 22, 80, 14);
const QRectF kPbSheetOK(160, 14, 86, 30);
const QRectF kPbSheetCancel(254, 14, 86, 30);

QLabel* pbSheetLabel(QWidget* parent, const QRectF& frame)
{
    auto* label = new QLabel(parent);
    // Plain text keeps Qt from guessing at rich text, so angle brackets in a label show as typed.
    label->setTextFormat(Qt::PlainText);
    CommonFunction::setBottomLeftFrame(label, frame);
    return label;
}

} // namespace

PhoneBookEditSheet::PhoneBookEditSheet(Edition edition) : m_window(new SheetDialog)
{
    m_window->resize(kWidth, kHeight);
    m_window->setFixedSize(kWidth, kHeight);
    _lblTitle = pbSheetLabel(m_window, kPbSheetTitle);
    _lblName = pbSheetLabel(m_window, kPbSheetNameLabel);
    _lblNumber = pbSheetLabel(m_window, kPbSheetNumberLabel);
    _txtName = new CNSTextField(edition, m_window);
    CommonFunction::setBottomLeftFrame(_txtName, kPbSheetName);
    _txtNumber = new CNSTextField(edition, m_window);
    CommonFunction::setBottomLeftFrame(_txtNumber, kPbSheetNumber);
    _popupStorage = new QComboBox(m_window);
    CommonFunction::setBottomLeftFrame(_popupStorage, kPbSheetStore);
    _progress = new QProgressBar(m_window);
    _progress->setRange(0, 0); // Qt's busy indicator
    _progress->setTextVisible(false);
    _progress->hide();
    CommonFunction::setBottomLeftFrame(_progress, kPbSheetSpinner);
    _btnOK = new QPushButton(m_window);
    // With auto-default off on both buttons, moving the focus to Cancel does not make it the Enter
    // button; OK remains the default.
    _btnOK->setAutoDefault(false);
    _btnOK->setDefault(true);
    CommonFunction::setBottomLeftFrame(_btnOK, kPbSheetOK);
    _btnCancel = new QPushButton(m_window);
    _btnCancel->setAutoDefault(false);
    CommonFunction::setBottomLeftFrame(_btnCancel, kPbSheetCancel);
}

PhoneBookEditSheet::~PhoneBookEditSheet()
{
    // Null when a host window has already destroyed the dialog, and deleting null does nothing.
    delete m_window.data();
}

void PhoneBookEditSheet::open(QWidget* window)
{
    if (!m_window || m_window->isVisible())
        return;
    // The flags are passed again because setParent() with a parent alone clears the window flags
    // and would embed the dialog in the host as an ordinary child.
    if (window && m_window->parentWidget() != window)
        m_window->setParent(window, m_window->windowFlags());
    m_window->openAsSheet();
}

void PhoneBookEditSheet::close()
{
    if (m_window && m_window->isVisible())
        m_window->closeSheet();
}

bool PhoneBookEditSheet::isVisible() const
{
    return m_window && m_window->isVisible();
}

void PhoneBookEditSheet::showSpinner(bool running)
{
    _progress->setVisible(running);
}

void PhoneBookEditSheet::beginRequest()
{
    m_busy = true;
    showSpinner(true);
    _btnOK->setEnabled(false);
}

void PhoneBookEditSheet::endRequest()
{
    m_busy = false;
    showSpinner(false);
}

void PhoneBookEditSheet::requestFailed()
{
    endRequest();
    _btnOK->setEnabled(true);
}

// After beginRequest() OK is still off here, so updateOK() has to run before the sheet is used
// again.
void PhoneBookEditSheet::closeIdle()
{
    endRequest();
    close();
}

void PhoneBookEditSheet::updateOK()
{
    // Nothing is trimmed: a single space counts as a filled field.
    _btnOK->setEnabled(!m_busy && !_txtName->text().isEmpty() && !_txtNumber->text().isEmpty());
}
