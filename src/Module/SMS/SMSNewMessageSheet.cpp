/*
 * Builds a small read-only sheet for one message and refills the same widgets for each later one.
 * The constructor creates and lays out the widgets without captions; setTexts supplies the
 * captions and showMessage the content, so either can be called again while the sheet is open.
 */
#include "Module/SMS/SMSNewMessageSheet.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
QLabel* smsNewSheetLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // QLabel guesses the format by default, so a sender name containing tags would otherwise be
    // rendered as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

SMSNewMessageSheet::SMSNewMessageSheet(QWidget* window) : SheetDialog(window)
{
    setObjectName(QStringLiteral("_winNewSMS"));
    resize(kWidth, kHeight);
    _lblNewSmsFromTitle = smsNewSheetLabel(this, "_lblNewSmsFromTitle");
    _lblNewSmsDateTimeTitle = smsNewSheetLabel(this, "_lblNewSmsDateTimeTitle");
    _lblNewSmsFromNumber = smsNewSheetLabel(this, "_lblNewSmsFromNumber");
    _lblNewSmsDateTime = smsNewSheetLabel(this, "_lblNewSmsDateTime");
    _textViewNewSms = new QPlainTextEdit(this);
    _textViewNewSms->setObjectName(QStringLiteral("_textViewNewSms"));
    _textViewNewSms->setReadOnly(true);
    _btnNewSmsCancel = new QPushButton(this);
    _btnNewSmsCancel->setObjectName(QStringLiteral("_btnNewSmsCancel"));
    // Keeps the button from becoming the one Enter presses merely because it has the focus.
    _btnNewSmsCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(_lblNewSmsFromTitle, 0, 0);
    grid->addWidget(_lblNewSmsFromNumber, 0, 1);
    grid->addWidget(_lblNewSmsDateTimeTitle, 1, 0);
    grid->addWidget(_lblNewSmsDateTime, 1, 1);
    // The text spans both columns.
    grid->addWidget(_textViewNewSms, 2, 0, 1, 2);
    grid->addWidget(_btnNewSmsCancel, 3, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
}

void SMSNewMessageSheet::setTexts(const QString& fromLabel, const QString& dateLabel, const QString& cancel)
{
    _lblNewSmsFromTitle->setText(fromLabel);
    _lblNewSmsDateTimeTitle->setText(dateLabel);
    _btnNewSmsCancel->setText(cancel);
}

void SMSNewMessageSheet::showMessage(const QString& from, const QString& date, const QString& text)
{
    _lblNewSmsFromNumber->setText(from);
    _lblNewSmsDateTime->setText(date);
    _textViewNewSms->setPlainText(text);
    // The fields are filled before opening, and a sheet already visible is not opened a second
    // time.
    if (!isVisible())
        openAsSheet();
}
