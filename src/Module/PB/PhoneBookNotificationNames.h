#pragma once

// The contacts notifications on the main thread's notification centre and the keys of their user
// info. Records travel to other modules as QVariantMap copies (PBRecord::toMap).

#include <QString>

namespace PhoneBookNotification {

// The page made a lookup service: {"PB_SERVICE": std::shared_ptr<PhoneBookService> in a QVariant}.
inline const QString PB_INIT_COMPLETE = QStringLiteral("PB_INIT_COMPLETE");
inline const QString PB_SERVICE = QStringLiteral("PB_SERVICE");
// A store gained or saved a contact (no user info).
inline const QString PHONEBOOK_UPDATE = QStringLiteral("PHONEBOOK_UPDATE");
// The picker's OK: {"KEY_VALUE_OBJECT": QVariantList of QVariantMap}.
inline const QString PHONEBOOK_SELECTED = QStringLiteral("PHONEBOOK_SELECTED");
// The page's Send SMS: {"KEY_VALUE_OBJECT": QVariantList of QVariantMap}.
inline const QString SMS_SEND = QStringLiteral("SMS_SEND");
// The SMS page asks to store a number: {"VALUE_OBJECT": QVariantMap to pre-fill}.
inline const QString PB_SAVE = QStringLiteral("PB_SAVE");
inline const QString VALUE_OBJECT = QStringLiteral("VALUE_OBJECT");
inline const QString KEY_VALUE_OBJECT = QStringLiteral("KEY_VALUE_OBJECT");

} // namespace PhoneBookNotification
