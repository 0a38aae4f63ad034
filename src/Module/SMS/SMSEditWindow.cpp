/*
 * Builds the sheet for writing a message from fixed frames and keeps its text within what one send
 * can hold. The constructor creates the widgets without captions or signal connections; whoever
 * owns the window reaches them through the public pointers. open() and close() only show and hide
 * the one dialog, so typed text stays in the widgets between them. fitText() trims the text first
 * and then derives the Save button and the counter from what is left.
 */
#include "Module/SMS/SMSEditWindow.h"

#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CNSTextView.h"
#include "GUIUtility/CommonFunction.h"
#include "Module/SMS/SMSTextCounter.h"

#include <QLabel>
#include <QPushButton>
#include <QTextCursor>

namespace {

// Frames count y upward from the lower edge of the 440 x 320 sheet. The title spans 284 to 308,
// which leaves 12 above it, while the buttons start at 14. Each row keeps a margin of 20 on the
// left or right: Cancel ends at 334 + 86 = 420.
const QRectF kSmsEditTitle(20, 284, 400, 24);
const QRectF kSmsEditToLabel(20, 248, 50, 24);
const QRectF kSmsEditRecipients(72, 248, 250, 24);
const QRectF kSmsEditPicker(330, 246, 90, 28);
const QRectF kSmsEditText(20, 82, 400, 156);
const QRectF kSmsEditCharCount(20, 56, 120, 20);
const QRectF kSmsEditPacketCount(150, 56, 60, 20);
const QRectF kSmsEditSave(146, 14, 86, 30);
const QRectF kSmsEditSend(240, 14, 86, 30);
const QRectF kSmsEditCancel(334, 14, 86, 30);

QLabel* smsEditLabel(QWidget* parent, const QString& name, const QRectF& frame)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    CommonFunction::setBottomLeftFrame(label, frame);
    return label;
}

QPushButton* smsEditButton(QWidget* parent, const QString& name, const QRectF& frame)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    // Push buttons in a dialog are auto-default unless told otherwise, and Return would then press
    // the focused one. With this off, Return stays with Send, which the constructor makes the
    // default.
    button->setAutoDefault(false);
    CommonFunction::setBottomLeftFrame(button, frame);
    return button;
}

} // namespace

SMSEditWindow::SMSEditWindow(Edition edition) : m_window(new SheetDialog)
{
    m_window->setObjectName(QStringLiteral("_winEditNewMessage"));
    m_window->resize(kWidth, kHeight);
    m_window->setFixedSize(kWidth, kHeight);
    _lblEditSMS = smsEditLabel(m_window, QStringLiteral("_lblEditSMS"), kSmsEditTitle);
    m_lblTo = smsEditLabel(m_window, QStringLiteral("m_lblTo"), kSmsEditToLabel);
    _txtRecipients = new CNSTextField(edition, m_window);
    _txtRecipients->setObjectName(QStringLiteral("_txtRecipients"));
    CommonFunction::setBottomLeftFrame(_txtRecipients, kSmsEditRecipients);
    _btnPBSelect = smsEditButton(m_window, QStringLiteral("_btnPBSelect"), kSmsEditPicker);
    _textViewSmsEditor = new CNSTextView(edition, m_window);
    _textViewSmsEditor->setObjectName(QStringLiteral("_textViewSmsEditor"));
    CommonFunction::setBottomLeftFrame(_textViewSmsEditor, kSmsEditText);
    _lblSMSCharCount = smsEditLabel(m_window, QStringLiteral("_lblSMSCharCount"), kSmsEditCharCount);
    _lblPacketCount = smsEditLabel(m_window, QStringLiteral("_lblPacketCount"), kSmsEditPacketCount);
    _btnSaveDraft = smsEditButton(m_window, QStringLiteral("_btnSaveDraft"), kSmsEditSave);
    _btnSend = smsEditButton(m_window, QStringLiteral("_btnSend"), kSmsEditSend);
    _btnSend->setDefault(true);
    _btnCancel = smsEditButton(m_window, QStringLiteral("_btnCancel"), kSmsEditCancel);
}

SMSEditWindow::~SMSEditWindow()
{
    // Once open() has given the dialog a parent, that window may destroy it first. The QPointer is
    // null then, and deleting null does nothing.
    delete m_window.data();
}

void SMSEditWindow::open(QWidget* window)
{
    if (!m_window || m_window->isVisible())
        return;
    // The window flags are passed along because setParent() with the parent alone resets them, and
    // the dialog would become a plain child inside the window.
    if (window && m_window->parentWidget() != window)
        m_window->setParent(window, m_window->windowFlags());
    m_window->openAsSheet();
}

void SMSEditWindow::close()
{
    if (m_window && m_window->isVisible())
        m_window->closeSheet();
}

bool SMSEditWindow::isVisible() const
{
    return m_window && m_window->isVisible();
}

int SMSEditWindow::fitText(Edition edition)
{
    QString text = _textViewSmsEditor->string();
    const qsizetype fit = SMSTextCounter::fittingLength(text, edition);
    // With 8 characters typed and room for 5, the cursor is set to 5, selects to the end and
    // removes 3. The local copy is cut to the same length, so the checks below match the document
    // without reading it again.
    if (fit < text.size()) {
        QTextCursor cursor(_textViewSmsEditor->document());
        cursor.setPosition(static_cast<int>(fit));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        _textViewSmsEditor->moveCursor(QTextCursor::End);
        text.truncate(fit);
    }
    // Recipients alone are enough to enable Save. fitText() must therefore also run after the
    // recipients change, or the button keeps its old state.
    _btnSaveDraft->setEnabled(!text.isEmpty() || !_txtRecipients->text().isEmpty());
    const SMSTextFigures figures = SMSTextCounter::figures(text, edition);
    _lblSMSCharCount->setText(QStringLiteral("%1/%2").arg(figures.used).arg(figures.capacity));
    // The part count is only returned; _lblPacketCount is left to the caller.
    return figures.parts;
}
