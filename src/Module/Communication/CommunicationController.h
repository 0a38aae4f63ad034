#pragma once

// The "Communication" main tab (editions A and B): one type-2 frame with two inner pages, the
// messages page ("IDS_SMS") and the contacts page ("IDS_CONTACTS"), and the order of their start:
// contacts first, messages once the contacts have loaded ("PB_INIT_COMPLETE"). The messages page is
// the SMS module's page; its settings page is the SMS module's too.
//
// Observes "PB_INIT_COMPLETE" only between initModule and reset, once; an initModule on a started
// tab resets it first, so one contacts load starts the messages once. Main thread only.

#include "Shell/ModuleContext.h"
#include "Shell/ModuleContract.h"
#include "Platform/NotificationCenter.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>

class ImageTabItemAgent;
class PhoneBookContoroller;
class SMSController;
class SettingItemAgent;
class TabViewFrame;

class CommunicationController : public ModuleInitializable,
                                public ModuleResettable,
                                public ModuleTabOwner,
                                public ModuleSettingsOwner {
public:
    // `userDataFolder` holds the computer contacts (AppConfig::getUserDataPath() in the program).
    CommunicationController(const ModuleContext& context, QString userDataFolder);
    ~CommunicationController() override;
    CommunicationController(const CommunicationController&) = delete;
    CommunicationController& operator=(const CommunicationController&) = delete;

    // The tab is addressed by the localised "IDS_COMMUNICATION", its tool tip.
    static QString moduleIdentifier();

    void initModule() override;
    void reset() override;
    ImageTabItemAgent* imageTabItemAgent() override { return _tabItemAgent.get(); }
    // The SMS module's settings page for its identifier (a placeholder for "IDS_SMS_SETTINGS" while
    // the module answers none), else null.
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;

    // The contacts finished loading: the messages page may start.
    void handlePBInitComplete(const QVariantMap& userInfo);

    // For tests and the gallery.
    TabViewFrame& tabViewFrame() const { return *_tabViewFrame; }
    PhoneBookContoroller& phoneBook() const { return *_pbController; }
    SMSController& sms() const { return *_smsController; }
    QWidget* smsView() const;
    bool started() const { return m_observer.has_value(); }
    // How often the SMS module was started.
    int smsStartCount() const { return m_smsStarts; }

private:
    // The single place the SMS module is started and reset.
    void startSMSModule(const QVariantMap& userInfo);
    void resetSMSModule();

    ModuleContext m_context;
    std::unique_ptr<TabViewFrame> _tabViewFrame;
    std::unique_ptr<ImageTabItemAgent> _tabItemAgent;
    std::unique_ptr<PhoneBookContoroller> _pbController;
    std::unique_ptr<SMSController> _smsController;
    std::unique_ptr<SettingItemAgent> m_smsSettingPlaceholder; // while the SMS module has no page
    std::optional<NotificationCenter::ObserverId> m_observer;
    int m_smsStarts = 0;
};
