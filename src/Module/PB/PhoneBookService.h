#pragma once

// The SMS page's questions about contacts: the name behind a number (also for numbers written with
// and without a prefix), the number behind a typed name, and the contact picker. It reads the
// page's shared lists on every question, so it always sees the current contacts.

#include "AT_Sublayer/Edition.h"
#include "Module/PB/CPBSearcher.h"
#include "Module/PB/PhoneBookLists.h"

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class PhoneBookSelectWindow;
class QWidget;

class PhoneBookService {
public:
    // The picker's OK: copies of the ticked records (PBRecord::toMap each), in list order.
    using SelectedCallback = std::function<void(const QVariantList& records)>;

    explicit PhoneBookService(Edition edition);
    ~PhoneBookService();
    PhoneBookService(const PhoneBookService&) = delete;
    PhoneBookService& operator=(const PhoneBookService&) = delete;

    // Keeps the page's lists and makes the searcher read their all list.
    void setSimList(std::shared_ptr<PhoneBookLists> lists);
    void setSelectWindow(PhoneBookSelectWindow* picker);
    // Shows the picker over window; OK calls onSelected. Nothing without a picker or a window.
    void showSelectWindow(QWidget* window, SelectedCallback onSelected = {});
    PhoneBookSelectWindow* selectWindow() const;

    // 0 SIM, 1 modem, 2 computer; any other store, or no lists yet: nullptr.
    const PBRecordList* getPhoenBookListByStore(int store) const;
    // Appends the number of each record of the store whose name, trimmed, equals name.
    void addMatchingNameByStore(int store, const QString& name, QStringList& matches) const;
    // Appends the name of each record of the store whose number equals number.
    void addMatchingNumberByStore(int store, const QString& number, QStringList& matches) const;
    // Over SIM, modem and computer in that order; nullopt when nothing matched.
    std::optional<QStringList> findNumberByName(const QString& name) const;
    std::optional<QStringList> findNameByNumber(const QString& number) const;
    // Exactly one record of the three stores has value as text under key.
    bool isUniquePBField(const QString& key, const QString& value) const;

    // The name for number without the ambiguity check, else number itself.
    QString findFristRecordNameByNumber(const QString& number) const;
    // The name for number, empty when none; isQueryAllItem rejects ambiguous numbers (not in
    // edition B). equalGetFirst is not read.
    QString fuzzyQueryNameByNumber(const QString& number, bool equalGetFirst, bool isQueryAllItem) const;
    // Edition B's form, without the check: the first contact's name for a shared number.
    QString fuzzyQueryNameByNumber(const QString& number, bool equalGetFirst) const;
    // The number of the first record named name, else name itself.
    QString findFristRecordNumberByName(const QString& name) const;

    // The searcher's record source: the pairs of the all list's records that have a name and a
    // number. Converted again only when the all list holds other records or a record changed.
    std::shared_ptr<const CPBSearcher::RecordList> initRecordList() const;

private:
    std::unique_ptr<CPBSearcher> m_pbSearcher;
    std::shared_ptr<PhoneBookLists> m_lists;
    QPointer<PhoneBookSelectWindow> m_winSelect;

    // What the pairs were made from. Holding the records keeps their addresses from being reused
    // by new records, so an equal list of pointers is the same records.
    mutable PBRecordList m_pairsFrom;
    mutable quint64 m_pairsRevision = 0;
    mutable std::shared_ptr<const CPBSearcher::RecordList> m_pairs;
};

Q_DECLARE_METATYPE(std::shared_ptr<PhoneBookService>)
