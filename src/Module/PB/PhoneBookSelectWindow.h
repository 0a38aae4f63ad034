#pragma once

// The contact picker of every edition: a sheet over the SMS editor in which the user ticks
// recipients. OK posts "PHONEBOOK_SELECTED" with copies of the ticked records that are still in
// the lists. It reads the page's shared lists and reloads whenever the page reports a change.
// What differs by edition (texts, the stores offered, the store it opens on, whether ticks belong
// to the store on show) is its Profile; ticks belong to records, never to rows.

#include "AT_Sublayer/Edition.h"
#include "GUIUtility/SheetDialog.h"
#include "Module/PB/PhoneBookLists.h"
#include "Module/PB/PhoneBookSelectModel.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class CNSTableView;
class NotificationCenter;
class QComboBox;
class QLabel;
class QPushButton;

class PhoneBookSelectWindow : public SheetDialog {
    Q_OBJECT
public:
    using SelectedCallback = std::function<void(const QVariantList& records)>;

    struct Profile {
        QString objectName;
        QString layoutPrefix;    // object names of the controls
        QStringList storeItems;  // the store pop-up's items before their texts are set
        QStringList storeKeys;   // their string-table keys
        QString titleKey;
        QString okKey;
        QString cancelKey;
        QString nameHeaderKey;   // empty: the model's own
        QString numberHeaderKey;
        int firstStore = PBRecord::kStoreSim; // on show when the picker opens
        int lastStore = PhoneBookLists::kStoreAll;
        // Ticks belong to the store on show: a switch drops them, OK hands over that store's.
        bool ticksPerStore = false;
    };
    // Editions A and B share one picker; edition C's is the smaller one.
    static Profile profileFor(Edition edition);

    // center: where OK posts. home: the owner the picker goes back to after each showing.
    explicit PhoneBookSelectWindow(NotificationCenter& center, QWidget* home = nullptr);
    PhoneBookSelectWindow(NotificationCenter& center, Profile profile, QWidget* home);
    ~PhoneBookSelectWindow() override;

    void localLizedUIComponent();
    // Keeps the page's lists and follows their changes.
    void setSimList(std::shared_ptr<PhoneBookLists> lists);
    // Shows the picker as a sheet over window: check boxes, no ticks, the profile's first store on
    // show. Nothing without lists or a window. onSelected gets OK's records.
    void showMeFor(QWidget* window, SelectedCallback onSelected = {});
    void setCurrentStorage(int store);
    void actionStoreSelected();
    const PBRecordList* getCurrentSelectList() const;
    // Toggles the tick of a row of the list on show (mode 1 only).
    void checkCellChecked(int row);
    // Appends a copy of each ticked record of records.
    void updateSelected(QVariantList& result, const PBRecordList& records) const;
    void actionOK();
    void actionCancel();
    // The page was reset: closes without handing anything over.
    void closeForReset();

    // Mode 0 (one row, no check boxes) holds only until the first showing.
    void setMode(int mode);
    int mode() const { return m_model->mode(); }
    int currentStorage() const { return m_model->store(); }

    PhoneBookSelectModel* model() const { return m_model; }
    CNSTableView* tableView() const { return m_tableView; }
    QComboBox* storePopup() const { return m_popupBtnStore; }
    QPushButton* okButton() const { return m_btnOK; }
    QPushButton* cancelButton() const { return m_btnCancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listsChanged();
    void finishSheet();
    void goHome();
    void applyColumnWidths();

    NotificationCenter& m_center;
    Profile m_profile;
    QPointer<QWidget> m_home;
    bool m_hasHome = false;
    std::shared_ptr<PhoneBookLists> m_lists;
    int m_listsObserver = 0;
    SelectedCallback m_onSelected;
    PhoneBookSelectModel* m_model = nullptr;
    QLabel* m_lblSelectContacts = nullptr;
    QComboBox* m_popupBtnStore = nullptr;
    CNSTableView* m_tableView = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QMetaObject::Connection m_windowGone;
};
