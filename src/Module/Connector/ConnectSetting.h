#pragma once

// The connection-profiles settings page of editions A and B: the SIM's operator profiles
// (read-only) and the user's own, with add, edit, view, delete and the default profile. Storage is
// the process's configuration store (APPShell::getAppConfig), passwords in its credential store.
//
// The page tells the connect module the whole list ("CONNECTION_UPDATE_PROFILE") once for each
// change: the list shown, a save, a delete, a new default, a reset, the modem ready, a connection
// ended. Asking the table for its rows never posts. Main thread only.

#include "Module/Connector/ConnectSettingView.h"
#include "Module/Connector/ProfileListModel.h"
#include "Shell/ModuleContext.h"
#include "SystemUtility/APNInfo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class AppConfig;
class QCheckBox;
class QMessageBox;
class QWidget;

class ConnectSetting : public QObject {
    Q_OBJECT
public:
    // Edition differences of the selection rules.
    struct Profile {
        // The first user row holding the user default may still be deleted.
        bool defaultUserRowDeletable;
    };
    static Profile profileFor(Edition edition);

    static QString moduleIdentifier() { return QStringLiteral("Connector"); }

    explicit ConnectSetting(const ModuleContext& context);
    ~ConnectSetting() override;

    QWidget* view() const;
    void initModule() { showAPNSetting(); }
    // The settings page was picked: back to the list.
    void gotoListInterface();
    void reset();

    // The list page: operator list fetched again, table reloaded, the list posted.
    void showAPNSetting();
    // Tells the connect module the profiles: operators held, then the store's user list.
    void sendUpdatApnInfoMessage();

    // User actions.
    void actionForAddProfile();
    void actionForEditProfile();
    void actionForDoubleClickTableView();
    void actionForSaveProfile();
    void actionForCancelProfile();
    void actionForAdvancedInterface();
    // Asks first; OK deletes the selected user profile.
    void actionForDelProfile();
    void actionForSetDefaultProfile();
    // Exclusive PAP and CHAP boxes; null turns both off. Nothing calls it.
    void setCheckBox(QCheckBox* box, bool on);

    // Selects a table row (-1: none), as a click does.
    void selectRow(int row);
    int selectedRow() const;
    const ConnectSettingView& widgets() const { return *m_view; }
    const ProfileListModel& model() const { return m_model; }
    int dialingProfileIndex() const { return _nDialingProfileIndex; }
    bool isEditForAddNew() const { return _blEditForAddNew; }

private:
    void localizedUIComponent();
    void connectControls();

    std::shared_ptr<AppConfig> config() const;
    void initOperatorName();
    // Switch, deselect, fetch the operator list, caption; no post.
    void showList();
    // The table from the store's lists (the SIM's list re-read when one is held), deselected.
    void reloadTable();
    void deselectAll();
    void updateDefaultCaption();
    bool hasUserDefault() const;
    bool hasOperatorDefault() const;
    bool deleteAllowed(int row) const;

    void handleConnectionReady();
    void handleConnectState(const QVariantMap& userInfo);
    void handleSelectedProfileIndex(const QVariantMap& userInfo);
    void tableViewSelectionDidChange();
    void newApnInterface();
    void editTextChanged();
    void openEditor(int row, bool readOnly);
    void deleteAPN(int row);
    void setButtonTitle(QWidget* button, const char* key);

    ModuleContext m_context;
    Profile m_profile;
    std::unique_ptr<ConnectSettingView> m_view;
    ProfileListModel m_model;
    std::optional<QList<APNInfo>> _strOperatorArray;
    bool _blEditForAddNew = false;
    int _nLastModifyIndex = -1;
    bool _isReset = true;
    int _nDialingProfileIndex = -1;
    QPointer<QMessageBox> m_deleteSheet;
};
