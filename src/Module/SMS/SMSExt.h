#pragma once

// Raw SMS PDUs kept on the computer, per SIM (keyed by IMSI), in "SmsInBoxPC.plist" of the
// user-data folder: the store behind the SMS utility's computer-store callbacks
// (CSmsUtility::RegisterPCCallback, with the instance as context). Runs on the worker thread that
// owns the modem; QtCore only.
//
// Memory always equals the file: a failed write rolls the change back, and a reference once handed
// out is not handed out again in this session. Records without a non-negative integer "SMS_REF" or
// a string "SMS_PDU" are neither listed nor counted, and are written back as they were.

#include "AT_Sublayer/SmsCodec/SmsRecords.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class SMSExt {
public:
    // Waits between write attempts; the program sleeps, tests record.
    using Pause = std::function<void(std::chrono::milliseconds)>;

    static constexpr int kWriteAttempts = 3;
    static constexpr std::chrono::milliseconds kRetryPause { 1000 };
    // Below it references count up; from it on, the smallest free one is taken.
    static constexpr int kRefCountUpLimit = 30000;

    SMSExt(QString folder, Pause pause);
    SMSExt(const SMSExt&) = delete;
    SMSExt& operator=(const SMSExt&) = delete;

    // The process's instance over AppConfig::getUserDataPath(), created on first use.
    static SMSExt* getInstance();
    static void releaseInstance();

    // Switches to the IMSI's records (reading the file on the first call); the other SIMs' records
    // are kept. Null for an empty IMSI.
    const QVariantList* loadDataByIMSI(const QString& imsi);
    QVariantList getSMSList() const { return m_list; }
    // The next reference to hand out; -1 when none is free.
    int getSMSRef() const;
    // Position in getSMSList of the record with that reference, or -1.
    int findItemByID(int ref) const;
    // Adds a record at its sorted place and saves; ref receives the reference (-1 when none could
    // be given). On a failed write the record is taken out again.
    bool saveSMSByID(const QString& pdu, int pduLen, int& ref);
    // Removes the record if present, then saves; on a failed write the record is put back.
    bool deleteSMSByID(int ref);
    // Writes the whole file atomically, up to kWriteAttempts times with a pause between.
    bool saveData();

    // The file could not be opened or set aside, or the IMSI's entry is no list: nothing is written.
    bool isReadOnly() const { return m_fileReadOnly || m_listReadOnly; }
    // Why the file was not used, once.
    std::optional<QString> takeLoadProblem();
    QString path() const { return m_path; }

private:
    void loadFile();
    void sortList();

    QString m_path;
    Pause m_pause;
    bool m_loaded = false;
    bool m_fileReadOnly = false;
    bool m_listReadOnly = false;
    std::optional<QString> m_loadProblem;
    QVariantMap m_root; // the file as last read or written
    QString m_imsi;
    QVariantList m_list; // the loaded IMSI's records: valid ones by reference, then the others
    int m_highest = 0;
    // Per IMSI: references handed out, then rolled back.
    std::map<QString, std::set<int>> m_spent;
};

// The utility's computer-store callbacks; ctx is the SMSExt. 0 on success, 1 on failure (also for
// an empty IMSI and while the store is read-only).
int ImplGetSMSListInPC(void* ctx, const char* imsi, std::vector<TSMSRecordInPC>& records);
int ImplSaveSMSInPC(void* ctx, const char* imsi, const char* pdu, int pduLength, int& reference);
int ImplDeleteSMSInPC(void* ctx, const char* imsi, int reference);
