#include "Module/Statistics/StatisticsController.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "Module/ModuleBase/PlaceholderPage.h"
#include "Module/ModuleBase/LocalizedText.h"
#include "SystemUtility/CNSLog.h"

StatisticsController::StatisticsController(const ModuleContext& context) : m_context(context)
{
    localizedUIComponent();
    _view = new PlaceholderPage(m_tabToolTip);
    _tabAgent = std::make_unique<ImageTabItemAgent>(
        _view, BundleImage::named(QStringLiteral("Main_BTN_Statistics"), QStringLiteral("PNG")), moduleIdentifier(),
        m_tabToolTip);
}

StatisticsController::~StatisticsController() = default;

void StatisticsController::localizedUIComponent()
{
    m_tabToolTip = localizedText(QStringLiteral("IDS_STATISTICS"));
}

void StatisticsController::reset() {}

void StatisticsController::didFinishLaunching()
{
    CNSLOG(CNSLog::Normal, "statistics: application launched");
}
