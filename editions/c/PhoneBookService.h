#pragma once

// Edition C's contact lookups for the SMS module: the shared service's exact lookups over the SIM,
// modem and computer lists (in that order) and its picker, with edition C's answers where they
// differ: the first name or number found, or empty; the fuzzy name for a number is edition C's own
// tail match (no searcher); a record without a number relates to no number.
//
// The contacts page posts "PB_INIT_COMPLETE" with {kPhoneBookServiceKey: QVariant holding a
// std::shared_ptr<zelmora::PhoneBookService>} once its first list arrived.

#include "Module/PB/PhoneBookService.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace zelmora {

class PhoneBookSelectWindow;

// The user-info key of "PB_INIT_COMPLETE" that carries the service.
inline const QString kPhoneBookServiceKey = QStringLiteral("PB_SERVICE");

class PhoneBookService : public ::PhoneBookService {
public:
    // The fuzzy lookup's start distance: records longer than the query by 7 or more never match.
    static constexpr int kFuzzyStartDistance = 7;
    // Queries this short end at their first related record.
    static constexpr int kFuzzyShortQuery = 6;

    PhoneBookService();

    void setSelectWindow(PhoneBookSelectWindow* picker);
    PhoneBookSelectWindow* selectWindow() const;

    // An empty number matches nothing.
    void addMatchingNumberByStore(int store, const QString& number, QStringList& matches) const;
    std::optional<QStringList> findNameByNumber(const QString& number) const;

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
};

} // namespace zelmora

Q_DECLARE_METATYPE(std::shared_ptr<zelmora::PhoneBookService>)
