#pragma once

// The "Communication" main tab, which will host the SMS and contacts pages and order their
// start-up. For now it answers the module contract with its tab, a placeholder page, and the SMS
// settings page (a placeholder that the SMS module takes over with the SMS issue).

#include "Module/ModuleBase/ModuleContext.h"
#include "Module/ModuleBase/ModuleContract.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class ImageTabItemAgent;
class SettingItemAgent;

class CommunicationController : public ModuleInitializable,
                                public ModuleResettable,
                                public ModuleTabOwner,
                                public ModuleSettingsOwner {
public:
    explicit CommunicationController(const ModuleContext& context);
    ~CommunicationController() override;
    CommunicationController(const CommunicationController&) = delete;
    CommunicationController& operator=(const CommunicationController&) = delete;

    // The tab is addressed by the localised "IDS_COMMUNICATION", its tool tip.
    static QString moduleIdentifier();

    void initModule() override;
    void reset() override;
    ImageTabItemAgent* imageTabItemAgent() override { return _tabItemAgent.get(); }
    // The SMS page for the localised "IDS_SMS_SETTINGS", else null.
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;

private:
    ModuleContext m_context;
    QString m_smsSettingsTitle;
    std::unique_ptr<ImageTabItemAgent> _tabItemAgent;
    std::unique_ptr<SettingItemAgent> m_smsSettingItemAgent;
};
