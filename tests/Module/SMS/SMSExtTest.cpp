/*
 * Drives the computer-side SMS store through its callbacks and its own methods, and compares the
 * results with the property list on disk. The fixture makes the store on first use in a temporary
 * folder, so a test can prepare the file or the folder mode beforehand; dropping m_store makes the
 * next call start again from the file. The store's waits go to a function that records them
 * instead of sleeping and can run a hook, which lets a test change conditions between two write
 * attempts. Covered are the choice of references, rollback after failed writes, separation by IMSI
 * and files that cannot be used.
 */
#include "Module/SMS/SMSExt.h"
#include "Platform/PropertyList.h"
#include "support/FileContents.h"
#include "support/FilePermissionsEnforced.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/stat.h>

namespace {

const QString kSmsExtTestImsi = QStringLiteral("262011234567890");

// An invalid QVariant leaves its key out of the record; any other value is stored with its own
// type, so rows can hold references and PDUs of the wrong type.
QVariantMap smsExtTest_record(const QVariant& ref, const QVariant& pdu = QStringLiteral("0791"), int len = 20)
{
    QVariantMap record { { "SMS_PDU_LEN", len } };
    if (ref.isValid())
        record.insert("SMS_REF", ref);
    if (pdu.isValid())
        record.insert("SMS_PDU", pdu);
    return record;
}

class SmsExtTest_Store : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("SmsInBoxPC.plist")); }
    // A failed ASSERT returns from this helper only; the calling test goes on.
    void writeRoot(const QVariantMap& root) { ASSERT_TRUE(PropertyList::writeFile(path(), root)); }
    QVariantMap fileRoot() const
    {
        const auto read = PropertyList::readFile(path(), QMetaType::QVariantMap);
        EXPECT_TRUE(read.ok()) << qPrintable(read.error);
        return read.value.toMap();
    }
    // Creates the store lazily. After m_store.reset() the next call builds a new one on the same
    // folder, with no memory of records or references from before.
    SMSExt& store()
    {
        if (!m_store)
            m_store = std::make_unique<SMSExt>(m_dir.path(), [this](std::chrono::milliseconds wait) {
                m_pauses.push_back(wait);
                // Runs inside the save or delete that is waiting, thus before its next attempt.
                if (m_onPause)
                    m_onPause();
            });
        return *m_store;
    }
    // Keeps the order in which the callback gave the records, so callers can check the sorting
    // too.
    std::vector<int> listedRefs(const QString& imsi = kSmsExtTestImsi)
    {
        std::vector<TSMSRecordInPC> records;
        EXPECT_EQ(ImplGetSMSListInPC(&store(), imsi.toUtf8().constData(), records), 0);
        std::vector<int> refs;
        for (const auto& record : records)
            refs.push_back(record.nRef);
        return refs;
    }
    // Folds both outcomes into one number: the reference on success, -100 - ref on failure. A
    // failed save that tried reference 3 gives -103, and -100 - (-103) gives 3 back. A callback
    // that fails without setting ref leaves the -2 and gives -98.
    int save(const char* pdu = "07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07",
             const QString& imsi = kSmsExtTestImsi)
    {
        int ref = -2;
        const int result = ImplSaveSMSInPC(&store(), imsi.toUtf8().constData(), pdu, 24, ref);
        return result == 0 ? ref : -100 - ref;
    }
    void setFolderMode(mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), mode), 0); }

    QTemporaryDir m_dir;
    std::unique_ptr<SMSExt> m_store;
    std::vector<std::chrono::milliseconds> m_pauses;
    std::function<void()> m_onPause;
};

struct SmsExtTest_RefRow {
    const char* name;
    QVariantList file;             // the IMSI's records as stored
    std::vector<int> listed;       // references the list callback gives
    std::vector<int> nextRefs;     // references of successive saves
};

// Each row states the numbering rule by example. A new reference is one above the highest valid
// one, or 1 in an empty store, until 30000 is reached; from then on it is the smallest free number
// from 0. So 29999 is followed by 30000, 0, 1, and a file with 30002, 0 and 2 by 1, 3, 4.
TEST_F(SmsExtTest_Store, ReferencesComeInOrderWhateverTheFileHolds)
{
    // In the row of unusable entries only the two records with reference 2 count. Text "7", 2.5, a
    // value too large for int, a missing reference, a missing or binary PDU and an entry that is
    // no map are all passed over; had 8 or 9 counted, the next reference would not be 3.
    const SmsExtTest_RefRow rows[] = {
        { "empty store", {}, {}, { 1, 2, 3 } },
        { "any order", { smsExtTest_record(5), smsExtTest_record(1), smsExtTest_record(3) }, { 1, 3, 5 }, { 6 } },
        { "count-up limit reached", { smsExtTest_record(29999) }, { 29999 }, { 30000, 0, 1, 2 } },
        { "gaps past the limit", { smsExtTest_record(30002), smsExtTest_record(0), smsExtTest_record(2) },
          { 0, 2, 30002 }, { 1, 3, 4 } },
        { "negative, duplicate and non-integer references",
          { smsExtTest_record(-4), smsExtTest_record(2), smsExtTest_record(2), smsExtTest_record(QStringLiteral("7")),
            smsExtTest_record(2.5), smsExtTest_record(QVariant()), smsExtTest_record(9, QVariant()),
            smsExtTest_record(8, QByteArray("0791")), smsExtTest_record(qlonglong(1) << 40), QVariant(17) },
          { 2, 2 }, { 3, 4 } },
        { "duplicates past the limit", { smsExtTest_record(30000), smsExtTest_record(0), smsExtTest_record(0) },
          { 0, 0, 30000 }, { 1, 2 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row's store must go before the file is replaced, or its records in memory
        // would answer for this row.
        m_store.reset();
        // The other SIM's 77 must not influence the numbering: an empty store still starts at 1,
        // not 78.
        writeRoot({ { kSmsExtTestImsi, row.file }, { "001010000000001", QVariantList { smsExtTest_record(77) } } });
        EXPECT_EQ(listedRefs(), row.listed);
        std::vector<int> given;
        for (size_t i = 0; i < row.nextRefs.size(); ++i)
            given.push_back(save());
        EXPECT_EQ(given, row.nextRefs);

        // The file keeps what it cannot use, the valid records in order, and the other SIM.
        const QVariantList stored = fileRoot().value(kSmsExtTestImsi).toList();
        // Saving rewrites the file but drops nothing: the row of unusable entries holds 10, and
        // two saves make 12.
        EXPECT_EQ(qsizetype(stored.size()), row.file.size() + qsizetype(row.nextRefs.size()));
        for (const QVariant& kept : row.file)
            EXPECT_TRUE(stored.contains(kept));
        std::vector<int> expected = row.listed;
        expected.insert(expected.end(), row.nextRefs.begin(), row.nextRefs.end());
        std::sort(expected.begin(), expected.end());
        // A new store has to read everything back from disk. Old and new references come out
        // merged, for instance 0, 1, 2, 3, 4, 30002.
        m_store.reset();
        EXPECT_EQ(listedRefs(), expected);
        EXPECT_EQ(fileRoot().value("001010000000001").toList().size(), 1);
    }
}

TEST_F(SmsExtTest_Store, ListGivesEachFieldAndDeleteRewritesTheFile)
{
    // The second record is built by hand because smsExtTest_record always writes a length.
    writeRoot({ { kSmsExtTestImsi,
                  QVariantList { smsExtTest_record(4, QStringLiteral("ABCD"), 2), QVariantMap { { "SMS_REF", 6 }, { "SMS_PDU", "EF" } } } } });
    std::vector<TSMSRecordInPC> records;
    ASSERT_EQ(ImplGetSMSListInPC(&store(), kSmsExtTestImsi.toUtf8().constData(), records), 0);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].strPdu, "ABCD");
    EXPECT_EQ(records[0].nPduLen, 2);
    EXPECT_EQ(records[1].nPduLen, 0) << "missing length reads as zero";
    // The result is a position in the current SIM's list, not a reference: 6 is the second record,
    // hence 1. The listing above made this SIM current.
    EXPECT_EQ(store().findItemByID(6), 1);
    EXPECT_EQ(store().findItemByID(5), -1);

    EXPECT_EQ(ImplDeleteSMSInPC(&store(), kSmsExtTestImsi.toUtf8().constData(), 4), 0);
    EXPECT_EQ(fileRoot().value(kSmsExtTestImsi).toList().size(), 1);
    // With the file gone, its presence after the delete can only come from a new write.
    QFile::remove(path());
    EXPECT_EQ(ImplDeleteSMSInPC(&store(), kSmsExtTestImsi.toUtf8().constData(), 99), 0);
    EXPECT_TRUE(QFile::exists(path())) << "an unknown reference still rewrites the file";
}

TEST_F(SmsExtTest_Store, FailedWritesRollBackAndNeverReuseAReference)
{
    ASSERT_EQ(save(), 1);
    ASSERT_EQ(save(), 2);
    const QByteArray before = readAll(path());
    // Takes the write permission from the folder, not from the file: saving fails because nothing
    // new can be created there, and the old file stays readable for comparison.
    setFolderMode(0500);
    int failedRef = 0;
    {
        FilePermissionsEnforced enforced;
        failedRef = -100 - save();
        EXPECT_EQ(failedRef, 3) << "the reference tried is reported";
        // One failed save waits twice, a second each time. Compared before the failing delete, so
        // the list holds the waits of this save alone.
        EXPECT_EQ(m_pauses, std::vector<std::chrono::milliseconds>(2, std::chrono::milliseconds(1000)));
        EXPECT_EQ(ImplDeleteSMSInPC(&store(), kSmsExtTestImsi.toUtf8().constData(), 1), 1);
    }
    // Needed for the next save to work, and for the temporary folder to be emptied at the end.
    setFolderMode(0700);
    EXPECT_EQ(readAll(path()), before);
    // Covers both failures: the unsaved record is gone from memory and the record that could not
    // be deleted is back.
    EXPECT_EQ(store().getSMSList(), fileRoot().value(kSmsExtTestImsi).toList()) << "memory equals the file";

    // Reference 3 was reported to a caller, so it stays used although no record holds it.
    const int next = save();
    EXPECT_EQ(next, 4);
    std::vector<int> expected { 1, 2, 4 };
    EXPECT_EQ(listedRefs(), expected);

    // Past the count-up limit the rolled-back reference stays spent too.
    m_store.reset();
    m_pauses.clear();
    writeRoot({ { kSmsExtTestImsi, QVariantList { smsExtTest_record(30000) } } });
    setFolderMode(0500);
    {
        FilePermissionsEnforced enforced;
        // With 30000 stored, counting up is over and the smallest free number is 0. Its write
        // fails, so the next save must go on to 1 even though 0 is still free in the file.
        EXPECT_EQ(-100 - save(), 0);
    }
    setFolderMode(0700);
    EXPECT_EQ(save(), 1);
}

TEST_F(SmsExtTest_Store, AWriteThatSucceedsOnRetryCounts)
{
    setFolderMode(0500);
    auto enforced = std::make_unique<FilePermissionsEnforced>();
    // Ends the enforcement during the first wait, which is the only change between the two
    // attempts; the folder keeps mode 0500 until the save has returned.
    m_onPause = [&] { enforced.reset(); };
    EXPECT_EQ(save(), 1);
    // One wait shows that the first attempt failed and the second one succeeded.
    EXPECT_EQ(m_pauses.size(), 1u);
    setFolderMode(0700);
}

TEST_F(SmsExtTest_Store, EachSimSeesItsOwnRecords)
{
    const QString other = QStringLiteral("001010000000001");
    EXPECT_EQ(save(), 1);
    EXPECT_EQ(save(), 2);
    // Numbering is per SIM: the other IMSI starts at 1 although this one has reached 2.
    EXPECT_EQ(save("00", other), 1);
    EXPECT_EQ(listedRefs(other), std::vector<int>({ 1 }));
    EXPECT_EQ(listedRefs(), std::vector<int>({ 1, 2 }));
    // Coming back to the first SIM continues its own count.
    EXPECT_EQ(save(), 3);
    const QVariantMap root = fileRoot();
    EXPECT_EQ(root.value(kSmsExtTestImsi).toList().size(), 3);
    EXPECT_EQ(root.value(other).toList().size(), 1);

    std::vector<TSMSRecordInPC> records;
    // Without an IMSI there is no list to work on, so each callback returns 1, and the listing
    // leaves the caller's vector empty.
    EXPECT_EQ(ImplGetSMSListInPC(&store(), "", records), 1);
    EXPECT_EQ(ImplGetSMSListInPC(&store(), nullptr, records), 1);
    int ref = 0;
    EXPECT_EQ(ImplSaveSMSInPC(&store(), "", "00", 1, ref), 1);
    EXPECT_EQ(ImplDeleteSMSInPC(&store(), "", 1), 1);
    EXPECT_TRUE(records.empty());
}

TEST_F(SmsExtTest_Store, AnUnusableFileIsSetAsideOrMakesTheStoreReadOnly)
{
    // A property list cut off before its closing tags: it can be read but not parsed. The explicit
    // length of 25 covers the text without the terminating zero.
    const QByteArray garbage("<plist><dict><key>x</key>", 25);
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    // The save succeeds as in an empty store, because the damaged file is first renamed. The load
    // problem is reported separately.
    EXPECT_EQ(save(), 1);
    EXPECT_TRUE(store().takeLoadProblem());
    const QStringList aside = QDir(m_dir.path()).entryList({ "SmsInBoxPC.plist.unreadable-*" }, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readAll(m_dir.filePath(aside.first())), garbage);

    // A file that cannot be opened is never written over.
    m_store.reset();
    const QByteArray good = readAll(path());
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0), 0);
    {
        FilePermissionsEnforced enforced;
        QFile probe(path());
        ASSERT_FALSE(probe.open(QIODevice::ReadOnly)) << "the test needs a file that cannot be opened";
        std::vector<TSMSRecordInPC> records;
        EXPECT_EQ(ImplGetSMSListInPC(&store(), kSmsExtTestImsi.toUtf8().constData(), records), 1);
        // Only a failure can be this low: a reference left at -2 gives -98, one set to -1 gives
        // -99.
        EXPECT_LT(save(), -1);
        EXPECT_EQ(ImplDeleteSMSInPC(&store(), kSmsExtTestImsi.toUtf8().constData(), 1), 1);
        EXPECT_TRUE(store().isReadOnly());
    }
    ::chmod(QFile::encodeName(path()).constData(), 0600);
    // Unlike the damaged file, one that cannot be opened is neither renamed nor replaced, since
    // its content may be good.
    EXPECT_EQ(readAll(path()), good);

    // An IMSI whose entry is no list is left as it is; other SIMs still work.
    m_store.reset();
    writeRoot({ { kSmsExtTestImsi, "not a list" } });
    EXPECT_LT(save(), -1);
    EXPECT_EQ(save("00", "001010000000001"), 1);
    // The other SIM's save rewrote the whole file and had to carry this entry along unchanged.
    EXPECT_EQ(fileRoot().value(kSmsExtTestImsi), "not a list");
}

TEST(SmsExtTest, TheProcessInstanceIsMadeOnceAndReleased)
{
    SMSExt* first = SMSExt::getInstance();
    EXPECT_EQ(SMSExt::getInstance(), first);
    // An empty IMSI yields no list, so callers must check for null.
    EXPECT_EQ(first->loadDataByIMSI(QString()), nullptr);
    SMSExt::releaseInstance();
}

} // namespace
