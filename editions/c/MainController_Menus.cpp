// The menu items of the edition C main controller that open the modules' windows, the help and the
// about box, the Edit menu and the PIN lock's marks.
#include "editions/c/MainController.h"

#include "Shell/APPShell.h"
#include "Shell/LocalizedText.h"
#include "Platform/Bundle.h"
#include "Platform/DesktopOpener.h"
#include "SystemUtility/CNSLog.h"
#include "editions/c/ConnectContoroller.h"
#include "editions/c/MainWindowView.h"
#include "editions/c/NetworkController.h"
#include "editions/c/PINController.h"
#include "editions/c/SMSController.h"
#include "editions/c/ZelmoraAlerts.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QMetaObject>
#include <QWidget>

namespace zelmora {

void MainController::actionNetworkSelectManual()
{
    // The item is checkable: its mark follows the modem, not the click.
    setMenuUIStateNetworkSelect(m_markedSelection);
    _networkController->showNetworkSerachWindow();
}

void MainController::actionSmsSetting()
{
    _smsContoroller->showSMSSetting();
}

void MainController::actionConnectionProfile()
{
    _connectContoroller->showApnSettingWindow();
}

void MainController::actionRequestPINEnable()
{
    // The lock's marks move with the PIN module's report, not with the click.
    restorePINLockMarks();
    _pinController->enablePin(true);
}

void MainController::actionRequestPINDisable()
{
    restorePINLockMarks();
    _pinController->enablePin(false);
}

void MainController::actionChangePIN()
{
    _pinController->ShowModifyPinWindow();
}

void MainController::actionUnlockSIM()
{
    _pinController->checkPin();
}

void MainController::actionHelp()
{
    // The programs share one bundle; each has its own guide in a folder named after it.
    const QString folder = QString::fromLatin1(editionProgramName(Edition::C));
    const QString path = Bundle::main()->pathForResource(QStringLiteral("Help"), QStringLiteral("pdf"), folder);
    if (path.isEmpty()) {
        CNSLOG(CNSLog::Error, "the help document %s/Help.pdf is missing from the bundle", qPrintable(folder));
        return;
    }
    if (!m_opener) {
        CNSLOG(CNSLog::Warnning, "no desktop to open %s", qPrintable(path));
        return;
    }
    if (!m_opener->openFile(path))
        CNSLOG(CNSLog::Error, "the help document %s could not be opened", qPrintable(path));
}

void MainController::actionAbout()
{
    if (m_aboutBox) {
        m_aboutBox->raise();
        return;
    }
    const QString name = getAppName();
    auto* box = new QMessageBox(m_view->window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(name);
    box->setText(name);
    box->setInformativeText(getVersion() + QLatin1Char('\n') + localizedText("IDS_ZELMORA_ABOUT_DESCRIPTION"));
    box->setStandardButtons(QMessageBox::Ok);
    box->setWindowModality(Qt::WindowModal);
    m_aboutBox = box;
    box->open();
}

QMessageBox* MainController::aboutBox() const
{
    return m_aboutBox.data();
}

void MainController::editFocusWidget(const char* slot)
{
    // Text fields and text views have these slots; other widgets have nothing to edit.
    if (QWidget* focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, slot);
}

void MainController::restorePINLockMarks()
{
    m_view->_menuRequestPINEnable->setChecked(m_markedPinLock == 1);
    m_view->_menuRequestPINDisable->setChecked(m_markedPinLock == 0);
}

void MainController::setMenuUIStatePINEnable(int b)
{
    m_markedPinLock = b;
    m_view->_menuRequestPINEnable->setChecked(b == 1);
    m_view->_menuRequestPINDisable->setChecked(b == 0);
    m_view->_menuRequestPINEnable->setEnabled(b == 0);
    m_view->_menuRequestPINDisable->setEnabled(b == 1);
    m_view->_menuChangePIN->setEnabled(b == 1);
}

} // namespace zelmora
