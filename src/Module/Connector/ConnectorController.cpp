#include "Module/Connector/ConnectorController.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "Module/Connector/ConnectSetting.h"
#include "Module/ModuleBase/PlaceholderPage.h"
#include "Module/ModuleBase/SettingItemAgent.h"
#include "Module/ModuleBase/LocalizedText.h"

ConnectorController::ConnectorController(const ModuleContext& context) : m_context(context)
{
    localizedUIComponent();
    _viewDial = new PlaceholderPage(m_tabToolTip);
    _tabAgent = std::make_unique<ImageTabItemAgent>(_viewDial, BundleImage::named(QStringLiteral("Main_BTN_Connect"),
                                                                                  QStringLiteral("PNG")),
                                                    moduleIdentifier(), m_tabToolTip);
    _connectSettingController = std::make_unique<ConnectSetting>(m_context);
    ConnectSetting* page = _connectSettingController.get();
    _settingItemAgent = std::make_unique<SettingItemAgent>(page->view(), settingsProfileIdentifier(), m_profileTitle,
                                                           [page] { page->gotoListInterface(); }, page);
}

ConnectorController::~ConnectorController()
{
    // The agent may still own the page's view: it goes before the page that fills it.
    _settingItemAgent.reset();
}

void ConnectorController::localizedUIComponent()
{
    m_tabToolTip = localizedText(QStringLiteral("IDS_CONNECTION"));
    m_profileTitle = localizedText(QStringLiteral("IDS_CONNECTION_PROFILE"));
}

void ConnectorController::initModule()
{
    _connectSettingController->initModule();
}

void ConnectorController::reset()
{
    _connectSettingController->reset();
}

SettingItemAgent* ConnectorController::getSettingItemByID(const QString& identifier)
{
    return identifier == settingsProfileIdentifier() ? _settingItemAgent.get() : nullptr;
}
