#pragma once

// The connection module of editions A and B: the main tab "Connection_Dial" and the
// connection-profile settings page (ConnectSetting). For now the tab is a placeholder page;
// dialling, the status poll and the traffic books come with the connect issue, so initModule and
// reset only start and reset the profiles page.

#include "Module/ModuleBase/ModuleContext.h"
#include "Module/ModuleBase/ModuleContract.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class ConnectSetting;
class ImageTabItemAgent;
class SettingItemAgent;

class ConnectorController : public ModuleInitializable,
                            public ModuleResettable,
                            public ModuleTabOwner,
                            public ModuleSettingsOwner,
                            public ModuleViewOwner {
public:
    // Identifier of the profiles page, which the main window asks for.
    static QString settingsProfileIdentifier() { return QStringLiteral("CONNECTOR_SETTINGS_PROFILE"); }

    explicit ConnectorController(const ModuleContext& context);
    ~ConnectorController() override;
    ConnectorController(const ConnectorController&) = delete;
    ConnectorController& operator=(const ConnectorController&) = delete;

    static QString moduleIdentifier() { return QStringLiteral("Connection_Dial"); }

    void initModule() override;
    void reset() override;
    ImageTabItemAgent* imageTabItemAgent() override { return _tabAgent.get(); }
    // The profiles page for "CONNECTOR_SETTINGS_PROFILE", else null.
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;
    QWidget* view() override { return _viewDial; }

private:
    void localizedUIComponent();

    ModuleContext m_context;
    QString m_tabToolTip;
    QString m_profileTitle;
    QPointer<QWidget> _viewDial; // owned by the tab agent until placed
    std::unique_ptr<ImageTabItemAgent> _tabAgent;
    std::unique_ptr<ConnectSetting> _connectSettingController;
    std::unique_ptr<SettingItemAgent> _settingItemAgent;
};
