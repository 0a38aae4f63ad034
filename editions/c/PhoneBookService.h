#pragma once

// Edition C's contact lookups for the SMS module: exact lookups by name or number over the SIM,
// modem and computer lists (in that order), the fuzzy name for a number, and the picker. It reads
// the page's shared lists on every question. The exact lookups are the shared service's; the fuzzy
// one is edition C's own tail match (no searcher). A record without a number relates to no number.
//
// The contacts page posts "PB_INIT_COMPLETE" with {kPhoneBookServiceKey: QVariant holding a
// std::shared_ptr<zelmora::PhoneBookService>} once its first list arrived.

#include "Module/PB/PBRecord.h"
#include "Module/PB/PhoneBookLists.h"

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class PhoneBookService;
class QWidget;

namespace zelmora {

class PhoneBookSelectWindow;

// The user-info key of "PB_INIT_COMPLETE" that carries the service.
inline const QString kPhoneBookServiceKey = QStringLiteral("PB_SERVICE");

class PhoneBookService {
public:
    // The picker's OK: copies of the ticked records (QVariantMap each, PBRecord::toMap), in list
    // order. The picker also posts them as "PHONEBOOK_SELECTED" {"KEY_VALUE_OBJECT": the same list}.
    using SelectedCallback = std::function<void(const QVariantList& records)>;

    // The fuzzy lookup's start distance: records longer than the query by 7 or more never match.
    static constexpr int kFuzzyStartDistance = 7;
    // Queries this short end at their first related record.
    static constexpr int kFuzzyShortQuery = 6;

    PhoneBookService();
    ~PhoneBookService();
    PhoneBookService(const PhoneBookService&) = delete;
    PhoneBookService& operator=(const PhoneBookService&) = delete;

    // The page's three lists (the all list is not read).
    void setSimList(std::shared_ptr<PhoneBookLists> lists);
    void setSelectWindow(PhoneBookSelectWindow* picker);
    // Opens the picker window-modal over `over` (the SMS editor); OK calls onSelected. Nothing
    // without a picker or a window.
    void showSelectWindow(QWidget* over, SelectedCallback onSelected);

    // 0 SIM, 1 modem, 2 computer; any other store, or no lists yet: nullptr.
    const PBRecordList* getPhoenBookListByStore(int store) const;
    // Appends the number of each record of the store whose trimmed name equals name.
    void addMatchingNameByStore(int store, const QString& name, QStringList& matches) const;
    // Appends the name of each record of the store whose number equals number (an empty number
    // matches nothing).
    void addMatchingNumberByStore(int store, const QString& number, QStringList& matches) const;
    std::optional<QStringList> findNumberByName(const QString& name) const;
    std::optional<QStringList> findNameByNumber(const QString& number) const;
    // Exactly one record of the three stores has value as text under key ("PB_NAME", "PB_NUMBER").
    bool isUniquePBField(const QString& key, const QString& value) const;

    // The first name for the number, empty when none.
    QString findFristRecordNameByNumber(const QString& number) const;
    // The first number for the name, empty when none (the SMS editor refuses such a typed name).
    QString findFristRecordNumberByName(const QString& name) const;
    // The name for a number written with or without a prefix, empty when none: a record relates
    // when either number ends with the other; an exact number wins unless its name is shared (then
    // none); else the record whose length is closest (under 7 apart, numbers of 7 or more
    // characters). A query of 6 characters or fewer ends at its first related record.
    // equalGetFrist: stop at the first exact record.
    QString fuzzyQueryNameByNumber(const QString& number, bool equalGetFrist) const;

    PhoneBookSelectWindow* selectWindow() const;

private:
    std::unique_ptr<::PhoneBookService> m_exact;
    std::shared_ptr<PhoneBookLists> m_lists;
    QPointer<PhoneBookSelectWindow> m_winSelect;
};

} // namespace zelmora

Q_DECLARE_METATYPE(std::shared_ptr<zelmora::PhoneBookService>)
