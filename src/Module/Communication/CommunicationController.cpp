#include "Module/Communication/CommunicationController.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "Module/ModuleBase/PlaceholderPage.h"
#include "Module/ModuleBase/SettingItemAgent.h"
#include "Module/ModuleBase/LocalizedText.h"

CommunicationController::CommunicationController(const ModuleContext& context)
    : m_context(context),
      m_smsSettingsTitle(localizedText(QStringLiteral("IDS_SMS_SETTINGS")))
{
    const QString title = moduleIdentifier();
    _tabItemAgent = std::make_unique<ImageTabItemAgent>(
        new PlaceholderPage(title), BundleImage::named(QStringLiteral("Main_BTN_Communication"), QStringLiteral("PNG")),
        title, title);
    m_smsSettingItemAgent = std::make_unique<SettingItemAgent>(new PlaceholderPage(m_smsSettingsTitle),
                                                               m_smsSettingsTitle, m_smsSettingsTitle);
}

CommunicationController::~CommunicationController() = default;

QString CommunicationController::moduleIdentifier()
{
    return localizedText(QStringLiteral("IDS_COMMUNICATION"));
}

void CommunicationController::initModule() {}

void CommunicationController::reset() {}

SettingItemAgent* CommunicationController::getSettingItemByID(const QString& identifier)
{
    return identifier == m_smsSettingsTitle ? m_smsSettingItemAgent.get() : nullptr;
}
