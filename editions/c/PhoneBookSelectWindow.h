#pragma once

// Edition C's contact picker: a window-modal dialog over the SMS editor listing one store at a
// time (SIM, modem, computer) with a tick per record. It opens on the modem store; switching the
// store drops every tick. OK hands over the ticked records still in the list on show, in list
// order, and posts them as "PHONEBOOK_SELECTED". Ticks belong to records, never to rows, so a list
// emptied by a reset cannot make OK read past it; a reset closes the picker.

#include "GUIUtility/SheetDialog.h"
#include "Module/PB/PhoneBookLists.h"

#include <QPointer>
#include <QVariantList>

#include <functional>
#include <memory>

class CNSTableView;
class NotificationCenter;
class PhoneBookSelectModel;
class QComboBox;
class QLabel;
class QPushButton;

namespace zelmora {

class PhoneBookSelectWindow : public SheetDialog {
public:
    using SelectedCallback = std::function<void(const QVariantList& records)>;

    explicit PhoneBookSelectWindow(NotificationCenter& center, QWidget* parent = nullptr);
    ~PhoneBookSelectWindow() override;

    // The page's three lists; the picker follows their changes.
    void setSimList(std::shared_ptr<PhoneBookLists> lists);
    // Opens over window's window on the modem store, nothing ticked. Nothing without lists or a
    // window. onSelected gets OK's records.
    void showMeFor(QWidget* window, SelectedCallback onSelected = {});
    // Shows store 0–2 and drops every tick; other values are ignored.
    void setCurrentStorage(int store);
    void actionStoreSelected();
    // Flips the tick of a row of the list on show.
    void checkCellChecked(int row);
    void actionOK();
    void actionCancel();
    // The page was reset: closes without handing anything over.
    void closeForReset();

    int currentStorage() const;
    const PBRecordList* getCurrentSelectList() const;
    PhoneBookSelectModel* model() const { return m_model; }
    CNSTableView* tableView() const { return m_tableView; }
    QComboBox* storePopup() const { return m_popupBtnStore; }
    QPushButton* okButton() const { return m_btnOK; }
    QPushButton* cancelButton() const { return m_btnCancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void localLizedUIComponent();
    void applyColumnWidths();
    void finish();

    NotificationCenter& m_center;
    QPointer<QWidget> m_home;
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

} // namespace zelmora
