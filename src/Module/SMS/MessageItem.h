#pragma once

// One message, wherever it lies (SIM, modem memory or computer): a handle over a shared
// string-keyed dictionary. Copies of the handle share the dictionary with each other and with the
// store's list, so a setter's change is what the store's next save writes. copyMe makes an
// independent dictionary.

#include "AT_Sublayer/Edition.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace SmsKeys {
inline const QString kNumbers = QStringLiteral("NUMBERS");
inline const QString kContent = QStringLiteral("CONTENT");
inline const QString kTag = QStringLiteral("TAG");
inline const QString kStorage = QStringLiteral("STORAGE");
inline const QString kCreateTime = QStringLiteral("CREATE_TIME");
inline const QString kMsgRef = QStringLiteral("MSG_REF");
inline const QString kBox = QStringLiteral("BOX");
inline const QString kSegment = QStringLiteral("SEGMENT");

inline const QString kTagRead = QStringLiteral("READ");
inline const QString kTagUnread = QStringLiteral("UNREAD");
inline const QString kStorageSim = QStringLiteral("SIM");
inline const QString kStorageMe = QStringLiteral("ME");
inline const QString kStorageLocal = QStringLiteral("LOCAL");

inline const QString kBoxInbox = QStringLiteral("INBOX");
inline const QString kBoxOutbox = QStringLiteral("OUTBOX");
inline const QString kBoxSent = QStringLiteral("SENDBOX");
inline const QString kBoxDraft = QStringLiteral("DRAFTDBOX");
inline const QString kBoxArchive = QStringLiteral("ACHIVEBOX");
} // namespace SmsKeys

class MessageItem {
public:
    // What differs by edition: only A keeps the part count in the record.
    struct Profile {
        bool segment = false;
    };
    static Profile profileFor(Edition edition);

    // A record without a dictionary: readers give empty values, writers do nothing.
    MessageItem() = default;

    // Every unset (null) argument takes its default: no numbers, "", "READ", "LOCAL", now, 0,
    // "OUTBOX". Edition A also stores the text's part count.
    static MessageItem createMessageItem(Edition edition, const QStringList* numbers, const QString& content,
                                         const QString& readTag, const QString& storage, const QDateTime& time,
                                         int msgRef, const QString& boxType);
    // A computer outbox record: "LOCAL", "OUTBOX", "READ", now, reference 0.
    static MessageItem createMessageItemByNumbers(Edition edition, const QStringList& numbers, const QString& content);
    // Wraps the given dictionary itself (shared, not copied).
    static MessageItem initWithDictionary(Edition edition, std::shared_ptr<QVariantMap> dictionary);

    // A new dictionary with the same entries.
    MessageItem copyMe() const;

    bool isNull() const { return !m_dict; }
    Edition edition() const { return m_edition; }

    QStringList getNumbers() const;
    QString getContent() const;
    QString getReadTag() const;
    QString getStore() const;
    QDateTime getDateTime() const;
    int getMessageRef() const;
    QString getBoxType() const;
    // 1 when absent (and always in the editions that keep no part count).
    int getSegment() const;
    // The dictionary itself; null for a record without one.
    std::shared_ptr<QVariantMap> getMessageDictionary() const { return m_dict; }
    // Empty when there are no numbers.
    QString getFristNumber() const;

    // An empty list stores one empty string, as the stored records have it.
    void setNumbers(const QStringList& numbers);
    void setContent(const QString& content);
    void setReadTag(const QString& tag);
    void setStore(const QString& storage);
    void setDateTime(const QDateTime& time);
    void setBoxType(const QString& box);
    void setMessageRef(int ref);
    // Ignored by the editions that keep no part count.
    void setSegment(int segment);

    // Same dictionary (identity, not equal contents).
    bool sameRecord(const MessageItem& other) const { return m_dict && m_dict == other.m_dict; }

private:
    MessageItem(Edition edition, std::shared_ptr<QVariantMap> dict) : m_edition(edition), m_dict(std::move(dict)) {}
    QVariant value(const QString& key) const;
    void set(const QString& key, const QVariant& value);

    Edition m_edition = Edition::A;
    std::shared_ptr<QVariantMap> m_dict;
};
