// The status bar of the edition C main controller: signal level, bearer, roaming and the operator
// text of a network report.
#include "editions/c/MainController.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageView.h"
#include "Shell/LocalizedText.h"
#include "SystemUtility/ConvertUtilty.h"
#include "editions/c/MainWindowView.h"

#include <QLabel>

namespace zelmora {

namespace {

// Lives as long as the process: a controller reset keeps it.
int& zelmoraStatusBar_roamCount()
{
    static int count = 0;
    return count;
}

} // namespace

void MainController::loadStatusBarImages()
{
    for (int level = 0; level < 6; ++level)
        _imgSignal[level] = BundleImage::named(QStringLiteral("Status_Bar_Signal_%1").arg(level), QStringLiteral("PNG"));
    m_view->_imageRoam->setImage(BundleImage::named(QStringLiteral("Status_Bar_Roam"), QStringLiteral("PNG")));
    m_view->_imageNetConnect->setImage(BundleImage::named(QStringLiteral("Status_Bar_Connect"), QStringLiteral("PNG")));
    m_view->_imageViewSignal->setImage(_imgSignal[0]);
}

int MainController::signalLevel() const
{
    return m_signalLevel;
}

void MainController::updateSignalBar(int level)
{
    if (level < 0 || level > 5)
        return;
    m_signalLevel = level;
    m_view->_imageViewSignal->setImage(_imgSignal[level]);
}

void MainController::updateNetworkBearerInfo(int bearer)
{
    if (bearer == -1) {
        m_view->_labelBearer->clear();
        return;
    }
    m_view->_labelBearer->setText(ConvertUtilty::BearerStateToString(bearer, Edition::C));
}

void MainController::updateNetworkRoamInfo(int roamState)
{
    m_view->_imageRoam->hide();
    int& count = zelmoraStatusBar_roamCount();
    switch (roamState) {
    case 1:
        m_view->_imageRoam->show();
        break;
    case 2:
    case 4:
        updateStatusInfo(localizedText(QStringLiteral("IDS_MAINDLG_STATUS_NO_SERVICE")));
        count = 0;
        break;
    case 3:
        // One report of 3 between good ones is a blip: only the second one in a row counts.
        if (count++ >= 1) {
            updateStatusInfo(localizedText(QStringLiteral("IDS_MAINDLG_STATUS_NO_SERVICE")));
            count = 0;
        }
        break;
    default:
        break;
    }
}

int MainController::roamNoServiceCount()
{
    return zelmoraStatusBar_roamCount();
}

void MainController::resetRoamNoServiceCount()
{
    zelmoraStatusBar_roamCount() = 0;
}

QString MainController::operatorText(const QString& operatorName, const QString& spn, int displayMask)
{
    const bool wantsOperator = displayMask & 1;
    const bool wantsSpn = displayMask & 2;
    if (wantsOperator && wantsSpn) {
        if (operatorName.isEmpty())
            return spn;
        if (spn.isEmpty())
            return operatorName;
        return QStringLiteral("%1 (%2)").arg(operatorName, spn);
    }
    if (wantsSpn && !spn.isEmpty())
        return spn;
    return operatorName;
}

} // namespace zelmora
