/*
 * Builds the settings page from widgets at fixed frames and gives them texts, but connects no
 * actions. The constructor creates the widgets with empty texts, and localize() fills them in
 * later, relying on the row order set up here. isOn(), setOn() and deselect() are the shared way
 * to read and change the two on/off groups. All widgets hang below _viewSetting, so deleting that
 * one view frees them all.
 */
#include "Module/SMS/SMSSettingPage.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CNSFrameView.h"
#include "GUIUtility/CNSMatrix.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CommonFunction.h"
#include "Shell/LocalizedText.h"
#include "Module/SMS/SMSValidityCodes.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace {

// Frames in bottom-left numbers of the 480 x 328 page, and of the boxes they sit in.
const QRectF kSmsSettingTitle(20, 298, 440, 20);
// The full-width boxes leave 20 at each side of 480 and stand 8 apart: this one ends at 226 + 64 =
// 290, below the title at 298, and the next ends at 154 + 64 = 218.
const QRectF kSmsSettingCentreBox(20, 226, 440, 64);
const QRectF kSmsSettingValidityBox(20, 154, 440, 64);
const QRectF kSmsSettingReportBox(20, 60, 215, 86);
// Two half boxes share the row: 20 + 215 = 235, a gap of 10, then 245 + 215 = 460, the right edge
// of the wide boxes.
const QRectF kSmsSettingAlertBox(245, 60, 215, 86);
const QRectF kSmsSettingRowLabel(12, 8, 150, 24);
// Starts 8 after the label's end (12 + 150 = 162) and ends at 426, inside the box's 440.
const QRectF kSmsSettingRowControl(170, 8, 256, 24);
const QRectF kSmsSettingMatrix(12, 8, 190, 48);
const QRectF kSmsSettingApply(290, 16, 80, 30);
// Ends at 460, in line with the boxes; Apply ends at 370, 10 before it.
const QRectF kSmsSettingCancel(380, 16, 80, 30);

// The service centre's longest number: 20 digits and a "+".
constexpr int kSmsSettingCentreMax = 21;

QLabel* smsSettingLabel(QWidget* parent, const QRectF& frame)
{
    auto* label = new QLabel(parent);
    // Keeps Qt from reading markup in a translated text as rich text.
    label->setTextFormat(Qt::PlainText);
    CommonFunction::setBottomLeftFrame(label, frame);
    return label;
}

CNSMatrix* smsSettingOnOff(QWidget* parent, const QPixmap& radio)
{
    auto* group = new CNSMatrix(1, parent);
    // The order matters: the first cell is row 0, "on", the second row 1, "off".
    group->addCell(QString());
    group->addCell(QString());
    group->setRadioImage(radio);
    CommonFunction::setBottomLeftFrame(group, kSmsSettingMatrix);
    return group;
}

QPushButton* smsSettingButton(QWidget* parent, const QRectF& frame)
{
    auto* button = new QPushButton(parent);
    // Otherwise Enter could press the button when the page sits in a dialog.
    button->setAutoDefault(false);
    CommonFunction::setBottomLeftFrame(button, frame);
    return button;
}

template <class T>
void smsSettingName(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
}

} // namespace

SMSSettingPage::SMSSettingPage(Edition edition)
{
    auto* view = new QWidget;
    // Sized before the children are placed: their frames count from the bottom, while Qt counts
    // from the top. The title's 298 + 20 = 318 leaves 10 above it in a height of 328.
    view->resize(kWidth, kHeight);
    _viewSetting = view;

    _lblSMSSetting = smsSettingLabel(view, kSmsSettingTitle);
    // Changes a copy of the label's own font, so family and size stay as they are.
    QFont bold = _lblSMSSetting->font();
    bold.setBold(true);
    _lblSMSSetting->setFont(bold);

    _frameViewServiceCenter = new CNSFrameView(kSmsSettingCentreBox, edition, view);
    _lblServiceCenter = smsSettingLabel(_frameViewServiceCenter, kSmsSettingRowLabel);
    _txtServiceCenter = new CNSTextField(edition, _frameViewServiceCenter);
    _txtServiceCenter->setTextFormatType(1);
    _txtServiceCenter->setTextLimitMax(kSmsSettingCentreMax);
    CommonFunction::setBottomLeftFrame(_txtServiceCenter, kSmsSettingRowControl);

    _frameViewValidity = new CNSFrameView(kSmsSettingValidityBox, edition, view);
    _lblValidityPeriod = smsSettingLabel(_frameViewValidity, kSmsSettingRowLabel);
    _popupBtnVP = new QComboBox(_frameViewValidity);
    // One row per validity code, so a row's index is the code itself. The texts come from
    // localize().
    for (int code = 0; code < SMSValidityCodes::kCount; ++code)
        _popupBtnVP->addItem(QString());
    CommonFunction::setBottomLeftFrame(_popupBtnVP, kSmsSettingRowControl);

    const QPixmap radio = BundleImage::named(QStringLiteral("Radio_BTN.PNG"));
    _frameViewSMSReport = new CNSFrameView(kSmsSettingReportBox, edition, view);
    _matrixDeliveryReportCheck = smsSettingOnOff(_frameViewSMSReport, radio);
    _frameViewMSGAlert = new CNSFrameView(kSmsSettingAlertBox, edition, view);
    _matrixMessageAlertCheck = smsSettingOnOff(_frameViewMSGAlert, radio);

    _btnSMSSettingOK = smsSettingButton(view, kSmsSettingApply);
    _btnSMSSettingCancel = smsSettingButton(view, kSmsSettingCancel);

    // Object names equal the member names, so findChild() can look a widget up by them.
    smsSettingName(view, "_viewSetting");
    smsSettingName(_lblSMSSetting.data(), "_lblSMSSetting");
    smsSettingName(_frameViewServiceCenter.data(), "_frameViewServiceCenter");
    smsSettingName(_lblServiceCenter.data(), "_lblServiceCenter");
    smsSettingName(_txtServiceCenter.data(), "_txtServiceCenter");
    smsSettingName(_frameViewValidity.data(), "_frameViewValidity");
    smsSettingName(_lblValidityPeriod.data(), "_lblValidityPeriod");
    smsSettingName(_popupBtnVP.data(), "_popupBtnVP");
    smsSettingName(_frameViewSMSReport.data(), "_frameViewSMSReport");
    smsSettingName(_matrixDeliveryReportCheck.data(), "_matrixDeliveryReportCheck");
    smsSettingName(_frameViewMSGAlert.data(), "_frameViewMSGAlert");
    smsSettingName(_matrixMessageAlertCheck.data(), "_matrixMessageAlertCheck");
    smsSettingName(_btnSMSSettingOK.data(), "_btnSMSSettingOK");
    smsSettingName(_btnSMSSettingCancel.data(), "_btnSMSSettingCancel");
}

SMSSettingPage::~SMSSettingPage()
{
    // If the host has already destroyed the view, the QPointer is null and the delete does
    // nothing. Otherwise the view leaves its parent and takes its children along.
    delete _viewSetting.data();
}

void SMSSettingPage::localize()
{
    const auto text = [](const char* key) { return localizedText(QString::fromLatin1(key)); };
    _lblSMSSetting->setText(text("IDS_SMS_SETTINGS"));
    _lblServiceCenter->setText(text("IDS_SERVICE_CENTER"));
    _lblValidityPeriod->setText(text("IDS_VALIDITY_PERIOD"));
    _frameViewServiceCenter->setTitle(text("IDS_SERVICE_CENTER"));
    _frameViewValidity->setTitle(text("IDS_VALIDITY_PERIOD"));
    _frameViewSMSReport->setTitle(text("IDS_DELIVERY_REPORT"));
    _frameViewMSGAlert->setTitle(text("IDS_MESSAGE_ALERT"));
    for (CNSMatrix* group : { _matrixDeliveryReportCheck.data(), _matrixMessageAlertCheck.data() }) {
        const QList<QAbstractButton*> rows = group->cells();
        rows[0]->setText(text("IDS_TURN_ON"));
        rows[1]->setText(text("IDS_TURN_OFF"));
    }
    const QStringList rows = SMSValidityCodes::rowKeys();
    // Renames the rows in place instead of refilling the list, so the chosen row survives a
    // repeated call.
    for (int code = 0; code < rows.size(); ++code)
        _popupBtnVP->setItemText(code, localizedText(rows.at(code)));
    _btnSMSSettingOK->setText(text("IDS_APPLY"));
    _btnSMSSettingCancel->setText(text("IDS_CANCEL"));
}

bool SMSSettingPage::isOn(const CNSMatrix* group)
{
    // Anything but row 0 reads as off.
    return group->selectedIndex() == 0;
}

bool SMSSettingPage::setOn(CNSMatrix* group, bool on)
{
    const int row = on ? 0 : 1;
    // The false answer lets a caller tell a real change from a value that was already shown.
    if (group->selectedIndex() == row)
        return false;
    group->selectCellAtIndex(row);
    return true;
}

void SMSSettingPage::deselect(CNSMatrix* group)
{
    // An exclusive group keeps one button checked; let go of it for the moment.
    QButtonGroup* buttons = group->buttonGroup();
    buttons->setExclusive(false);
    for (QAbstractButton* cell : group->cells())
        cell->setChecked(false);
    // Turning this back on checks no button by itself: the group stays empty until a row is
    // picked, and then holds one row again.
    buttons->setExclusive(true);
}
