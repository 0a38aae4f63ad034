#include "Module/Connector/ConnectorController.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItemAgent.h"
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
    _settingItemAgent = std::make_unique<SettingItemAgent>(new PlaceholderPage(m_profileTitle),
                                                           settingsProfileIdentifier(), m_profileTitle);
}

ConnectorController::~ConnectorController() = default;

void ConnectorController::localizedUIComponent()
{
    m_tabToolTip = localizedText(QStringLiteral("IDS_CONNECTION"));
    m_profileTitle = localizedText(QStringLiteral("IDS_CONNECTION_PROFILE"));
}

void ConnectorController::initModule() {}

void ConnectorController::reset() {}

SettingItemAgent* ConnectorController::getSettingItemByID(const QString& identifier)
{
    return identifier == settingsProfileIdentifier() ? _settingItemAgent.get() : nullptr;
}
