#pragma once

// What the contacts page of every edition shares: the page view, the edit sheet, the table model
// that holds the rows on show, the store lists the picker and the lookup service read, the store
// sizes and limits, the computer store's file, the selection a delete or copy run consumes, and
// the wiring and steps that are the same in every edition (record buttons and menu, the sheet's
// OK and Cancel, counters, the selection's buttons, Send SMS). Each edition's PhoneBookContoroller
// derives from it and keeps its own start-up chain, store choice and record operations.
// Main thread only.

#include "Core/BusinessMessageParam.h"
#include "Shell/BoundedRetry.h"
#include "Shell/ModuleContext.h"
#include "Module/PB/LocalPhoneBookFile.h"
#include "Module/PB/PBRecord.h"
#include "Module/PB/PhoneBookEditSheet.h"
#include "Module/PB/PhoneBookPageView.h"
#include "Module/PB/PhoneBookRecordEditor.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class CNSProgressBar;
class PhoneBookTableModel;
struct PhoneBookLists;

class PhoneBookPageFlow : public QObject {
public:
    static constexpr int kStoreSim = 0;
    static constexpr int kStoreMe = 1;
    static constexpr int kStoreLocal = 2;

    ~PhoneBookPageFlow() override;
    PhoneBookPageFlow(const PhoneBookPageFlow&) = delete;
    PhoneBookPageFlow& operator=(const PhoneBookPageFlow&) = delete;

    // The list on show.
    virtual const PBRecordList& getCurrentPhoneBookList() const = 0;
    // The counter text of a store: "used/total" for the SIM and the modem.
    QString counterText(int store) const;
    void updateRecordIndication();
    void tableViewSelectionDidChange();
    // Posts "SMS_SEND" with the records of the selected rows.
    void actionSendSMS();

    // The record operations, done by the page's editor.
    void actionNew() { m_recordEditor->actionNew(); }
    void actionEdit() { m_recordEditor->actionEdit(); }
    void actionEditOK() { m_recordEditor->actionEditOK(); }
    void actionEditCancel();
    void actionDelete() { m_recordEditor->actionDelete(); }
    // 0 started (or nothing to copy), 1 refused.
    int copyToStore(int store) { return m_recordEditor->copyToStore(store); }
    int addPhoneBookRecordByName(const QString& name, const QString& number, int store)
    {
        return m_recordEditor->addPhoneBookRecordByName(name, number, store);
    }
    int addLocalPBRecordByName(const QString& name, const QString& number)
    {
        return m_recordEditor->addLocalPBRecordByName(name, number);
    }
    int updatePhoneBookRecordByName(const QString& name, const QString& number, int store)
    {
        return m_recordEditor->updatePhoneBookRecordByName(name, number, store);
    }
    int updateLocalPBRecordByName(const QString& name, const QString& number)
    {
        return m_recordEditor->updateLocalPBRecordByName(name, number);
    }
    // 0 when saved, 1 when the file was not written.
    int saveLocalPhoneBook() { return m_recordEditor->saveLocalPhoneBook(); }
    bool copyRunning() const { return m_recordEditor->copyRunning(); }
    void actionCopyToSIM() { copyToStore(kStoreSim); }
    void actionCopyToME() { copyToStore(kStoreMe); }
    void actionCopyToLOCAL() { copyToStore(kStoreLocal); }

    // For tests, the gallery and the benchmark.
    const PhoneBookPageView& page() const { return m_page; }
    const PhoneBookEditSheet& editSheet() const { return m_sheet; }
    CNSProgressBar* progressBar() const { return _cnsProgressBar.get(); }
    std::shared_ptr<PhoneBookLists> lists() const { return m_lists; }
    PhoneBookTableModel* tableModel() const { return m_model; }

protected:
    // `userDataFolder` holds "LocalPhoneBook.plist".
    PhoneBookPageFlow(const ModuleContext& context, QString userDataFolder);

    // A work request of the page.
    virtual void send(const QString& name, const QVariant& value = QVariant()) = 0;
    // An alert with this text on the window the page is in.
    virtual void alertText(const QString& text) = 0;
    // The computer store's counter.
    virtual QString localCounterText() const = 0;

    // The sizes reply: true when it carried sizes (kept); a failure is asked again, bounded.
    bool acceptStorageInfo(const QVariantMap& reply);
    // Asks the limits (a new bounded run).
    void requestConstraint();
    // The limits reply: true when it carried limits (kept); a failure is asked again, bounded.
    bool acceptConstraint(const QVariantMap& reply);
    template <typename T>
    bool acceptReply(const QVariantMap& reply, BoundedRetry& retry, const QString& request, const char* what, T& kept);
    // The context menu set for the selection; 1 (no menu) while a run or the sheet blocks it.
    int applyRightClickMenu(int currentStore, bool blockedBySheet);

    // The record buttons, the menu, and the sheet's OK, Cancel and Escape.
    void wireRecordActions();
    QList<int> selectedRows() const;
    // The records of the selected rows, ascending, for a run that consumes them from the end.
    void fillSelection();
    // The table follows a change of the list on show, row by row.
    void refreshTable();
    // Reads the computer store; a file that is there but unreadable is never written over. Such a
    // file, or one set aside, is told once, when the page is next on show.
    void loadLocalList();
    void showLoadProblemWhenVisible();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Writes the computer store; false when it was not written.
    bool writeLocalList();
    void closeEditWindow();
    void finishSheetFailure();
    void stopProgress();

    ModuleContext m_context;
    QString m_userDataFolder;
    PhoneBookPageView m_page;
    PhoneBookEditSheet m_sheet;
    PhoneBookTableModel* m_model = nullptr; // owned by the table
    std::unique_ptr<CNSProgressBar> _cnsProgressBar;
    std::shared_ptr<PhoneBookLists> m_lists;
    // The edition's editor, owned by the edition's page (set in its constructor).
    PhoneBookRecordEditor* m_recordEditor = nullptr;
    BoundedRetry m_storageRetry;
    BoundedRetry m_constraintRetry;

    // The store sizes and the name and number limits, as the modem gave them.
    BLPBStorageInfo m_sizes;
    BLPbConstraint m_limits;
    // The records of the selected rows, ascending, at the time (a multi-record run consumes them
    // from the end).
    PBRecordList m_selectedRecords;
    // The record the edit sheet edits (null for a new one).
    PBRecordPtr m_editRecord;
    // The computer list was read; false when the file is present but unreadable, so no save may
    // overwrite it.
    bool m_localLoaded = false;
    bool m_localWritable = true;
    std::optional<LocalPhoneBookFile::LoadProblem> m_pendingLoadProblem;
};
