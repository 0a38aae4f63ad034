#pragma once

// The computer's SMS boxes (outbox, sent, drafts and, except in edition C, the archive) in one
// property-list file of the user-data folder. One record list per box; the file is written whole
// from them, atomically, after every change. The inbox lives in the modem and is never written.
// Main thread only.

#include "AT_Sublayer/Edition.h"
#include "Module/SMS/MessageItem.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <span>

class SMSStorage {
public:
    // Results of the add, remove and save operations.
    enum Result { Saved = 0, NotSaved = 1, NoSuchBox = 3 };

    struct Profile {
        bool archive = true; // the fourth box
        bool imsi = true;    // a per-SIM file name
    };
    static Profile profileFor(Edition edition);

    // folder: the user-data folder (AppConfig::getUserDataPath() in the program).
    SMSStorage(Edition edition, QString folder);

    // "LocalSMS.plist", then loadSMS.
    void init();
    // A SIM's own file "SMSInBox_<imsi>" when the IMSI is 1 to 15 digits (and the edition keeps
    // per-SIM files); any other text uses "LocalSMS.plist".
    void initByIMSI(const QString& imsi);
    void loadSMS();

    // Adds the record to its box (once: a record already there is not added again) and saves.
    int saveMessageItem(const MessageItem& item);
    // Adds each record as saveMessageItem does and writes the file once. NoSuchBox (nothing added)
    // when any record is null or has no box here.
    int saveMessageItems(const QList<MessageItem>& items);
    // Removes that very record (not others with equal contents) and saves. A record that is not in
    // its box changes nothing and writes nothing: Saved.
    int deletMessageItem(const MessageItem& item);
    // Removes each record as deletMessageItem does and writes the file once (not at all when none
    // was in its box). NoSuchBox (nothing removed) when any record is null or has no box here.
    int deletMessageItems(const QList<MessageItem>& items);
    // Writes the boxes. NotSaved when the write failed or the store is read-only; memory keeps the
    // change for the next write.
    int saveMessageData();

    const QList<MessageItem>& getOutBoxList() const { return m_outBox; }
    const QList<MessageItem>& getSendBoxList() const { return m_sendBox; }
    const QList<MessageItem>& getDarftList() const { return m_draftBox; }
    // Empty in edition C.
    const QList<MessageItem>& getAchieveBoxList() const { return m_archiveBox; }
    // Null for an id that has no list ("INBOX", unknown ids, the archive in edition C).
    const QList<MessageItem>* getMessageListByBoxType(const QString& boxType) const;
    // The stored dictionaries of a box, in order; nullopt like getMessageListByBoxType.
    std::optional<QVariantList> getMessageDictListByBoxType(const QString& boxType) const;

    QString path() const { return m_path; }
    // A file that could not be opened or moved aside: nothing is written this session.
    bool isReadOnly() const { return m_readOnly; }
    // Why the last load found no usable file where there was one (moved aside or left read-only);
    // handed out once, for the page's alert. nullopt when there is nothing to report.
    std::optional<QString> takeLoadProblem();

private:
    struct Box {
        QString id;
        QString fileKey;
        QList<MessageItem> SMSStorage::*list;
    };
    std::span<const Box> boxes() const;
    const Box* boxFor(const QString& boxType) const;
    QList<MessageItem>* listFor(const QString& boxType);
    void resetLists();
    void fail(const QString& why, bool readOnly);

    Edition m_edition;
    Profile m_profile;
    QString m_folder;
    QString m_path;
    QString m_imsi;
    // The whole file as read: keys the edition does not use are written back as they were.
    QVariantMap m_fileData;
    QList<MessageItem> m_outBox;
    QList<MessageItem> m_sendBox;
    QList<MessageItem> m_draftBox;
    QList<MessageItem> m_archiveBox;
    bool m_readOnly = false;
    std::optional<QString> m_loadProblem;
};
