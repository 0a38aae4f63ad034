/*
 * Saves, loads and deletes messages in a property list inside a temporary folder, and compares the
 * store's answers with its lists in memory and with the file. A store gets an edition and a
 * folder, then init or initByIMSI chooses and loads the file, and only then do the save and delete
 * calls follow. Persistence is proved by reading the file directly or by loading a second store
 * from it. Box ids and file keys are different names: DRAFTDBOX is kept under DRAFT, and ACHIVEBOX
 * under ACHIEVEBOX. Damaged, locked and foreign files are prepared by hand to see what the store
 * keeps.
 */
#include "Module/SMS/SMSStorage.h"
#include "Platform/PropertyList.h"
#include "support/BinaryPlist.h"
#include "support/Editions.h"
#include "support/FileContents.h"
#include "support/FilePermissionsEnforced.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// GoogleTest builds a new fixture for each test, so each one begins with an empty folder. Tests
// that loop over editions share that folder between passes and remove the file themselves.
class SmsStorageTest_Folder : public ::testing::Test {
protected:
    QString folder() const { return m_dir.path(); }
    QString local() const { return m_dir.filePath(QStringLiteral("LocalSMS.plist")); }
    void write(const QString& path, const QByteArray& bytes)
    {
        // A failed assertion in this helper leaves only the helper, not the calling test. The
        // bytes are flushed when the file object is destroyed on return.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void writePlist(const QVariantMap& root) { ASSERT_TRUE(PropertyList::writeFile(local(), root)); }
    QVariantMap readPlist() const
    {
        // A root that is not a dictionary counts as an error here. EXPECT is used because a fatal
        // assertion cannot stand in a function that returns a value.
        const auto read = PropertyList::readFile(local(), QMetaType::QVariantMap);
        EXPECT_TRUE(read.ok()) << qPrintable(read.error);
        return read.value.toMap();
    }
    QStringList asideFiles() const
    {
        // The store renames a file it cannot use to this prefix and a varying ending, so the tests
        // search by pattern.
        return QDir(folder()).entryList({ QStringLiteral("LocalSMS.plist.unreadable-*") }, QDir::Files);
    }

    QTemporaryDir m_dir;
};

// A record with all eight keys, used both as input and as the expected result. The segment is 2 so
// that it differs from the 1 that edition C reports.
QVariantMap smsStorageTest_record(const QString& box, const QString& content, const QDateTime& when)
{
    return {
        { SmsKeys::kNumbers, QVariantList { "+4930123", "0170555" } },
        { SmsKeys::kContent, content },
        { SmsKeys::kTag, "UNREAD" },
        { SmsKeys::kStorage, "LOCAL" },
        { SmsKeys::kCreateTime, when },
        { SmsKeys::kMsgRef, qlonglong(7) },
        { SmsKeys::kBox, box },
        { SmsKeys::kSegment, qlonglong(2) },
    };
}

struct SmsStorageTest_BoxesColumn {
    Edition edition;
    QStringList boxIds;
    // In ascending order, because QMap returns its keys sorted; the order in which the boxes were
    // saved does not matter.
    QStringList fileKeys;
    int segment; // as read back
};

TEST_F(SmsStorageTest_Folder, EveryKeyOfEveryBoxSurvivesSaveAndLoad)
{
    // Whole seconds in UTC, since a date in an XML property list holds nothing finer and a
    // fraction would be lost on the way.
    const QDateTime when(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);
    const SmsStorageTest_BoxesColumn columns[] = {
        { Edition::A, { "OUTBOX", "SENDBOX", "DRAFTDBOX", "ACHIVEBOX" }, { "ACHIEVEBOX", "DRAFT", "OUTBOX", "SENDBOX" }, 2 },
        { Edition::C, { "OUTBOX", "SENDBOX", "DRAFTDBOX" }, { "DRAFT", "OUTBOX", "SENDBOX" }, 1 },
    };
    for (const auto& column : columns) {
        SCOPED_TRACE(editionLabel(column.edition));
        // Edition C keeps an archive it finds in the file. With edition A's file left in place,
        // ACHIEVEBOX would turn up in edition C's keys and make four instead of three.
        QFile::remove(local());
        {
            SMSStorage store(column.edition, folder());
            store.init();
            for (const QString& box : column.boxIds) {
                auto dict = std::make_shared<QVariantMap>(smsStorageTest_record(box, "text of " + box, when));
                ASSERT_EQ(store.saveMessageItem(MessageItem::initWithDictionary(column.edition, dict)),
                          SMSStorage::Saved);
            }
        }
        const QVariantMap file = readPlist();
        // An exact comparison: edition C must not create an archive key of its own.
        EXPECT_EQ(QStringList(file.keys()), column.fileKeys);

        // A second store with no memory of the first, so what it shows can only come from the
        // file.
        SMSStorage again(column.edition, folder());
        again.init();
        for (const QString& box : column.boxIds) {
            SCOPED_TRACE(qPrintable(box));
            const QList<MessageItem>* list = again.getMessageListByBoxType(box);
            ASSERT_TRUE(list);
            ASSERT_EQ(list->size(), 1);
            const MessageItem& item = list->first();
            // The whole record is compared, so edition C also has to keep "SEGMENT" at 2 in the
            // dictionary, although getSegment answers 1 for the same item.
            EXPECT_EQ(*item.getMessageDictionary(), smsStorageTest_record(box, "text of " + box, when));
            EXPECT_EQ(item.getDateTime(), when);
            EXPECT_EQ(item.getNumbers(), QStringList({ "+4930123", "0170555" }));
            EXPECT_EQ(item.getSegment(), column.segment);
            EXPECT_EQ(again.getMessageDictListByBoxType(box)->size(), 1);
        }
        // Addresses are compared: the named getter and the lookup by box id have to give the same
        // list, not two copies that could drift apart.
        EXPECT_EQ(&again.getDarftList(), again.getMessageListByBoxType("DRAFTDBOX"));
        EXPECT_FALSE(again.takeLoadProblem());
    }
    SMSStorage archive(Edition::A, folder());
    // The file on disk is edition C's, without an archive. That is enough, as only the identity of
    // the two lists is checked.
    archive.init();
    EXPECT_EQ(&archive.getAchieveBoxList(), archive.getMessageListByBoxType("ACHIVEBOX"));
}

TEST_F(SmsStorageTest_Folder, AMissingBoxLoadsEmptyAndIsWrittenBack)
{
    const QDateTime when(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
    writePlist({ { "OUTBOX", QVariantList { smsStorageTest_record("OUTBOX", "kept", when) } } });
    SMSStorage store(Edition::A, folder());
    store.init();
    EXPECT_EQ(store.getOutBoxList().size(), 1);
    EXPECT_TRUE(store.getDarftList().isEmpty());
    EXPECT_FALSE(store.takeLoadProblem()) << "a missing key is no fault";
    // The save writes all boxes of the edition, not only those that were in the file.
    ASSERT_EQ(store.saveMessageData(), SMSStorage::Saved);
    const QVariantMap file = readPlist();
    // The box has to be there as an empty array; an absent key would give an invalid QVariant
    // instead.
    EXPECT_EQ(file.value("DRAFT"), QVariantList());
    EXPECT_EQ(file.value("SENDBOX"), QVariantList());
    EXPECT_EQ(file.value("OUTBOX").toList().size(), 1);
}

struct SmsStorageTest_NoBoxColumn {
    Edition edition;
    QStringList boxes;
};

TEST_F(SmsStorageTest_Folder, InboxAndUnknownBoxesAnswerThreeAndLeaveTheFileAlone)
{
    // DRAFT is the key used in the file, not a box id, so it is refused like an unknown name.
    // Edition C refuses ACHIVEBOX in addition.
    const SmsStorageTest_NoBoxColumn columns[] = {
        { Edition::A, { "INBOX", "DRAFT", "" } },
        { Edition::C, { "INBOX", "DRAFT", "", "ACHIVEBOX" } }, // no archive
    };
    for (const auto& column : columns) {
        SCOPED_TRACE(editionLabel(column.edition));
        QFile::remove(local());
        SMSStorage store(column.edition, folder());
        store.init();
        // One good save first, so there is a file with content that the refused calls could
        // damage. An item without a box set goes to the outbox.
        ASSERT_EQ(store.saveMessageItem(MessageItem::createMessageItemByNumbers(column.edition, { "1" }, "first")), 0);
        const QByteArray before = readAll(local());
        for (const QString& box : column.boxes) {
            SCOPED_TRACE(qPrintable(box));
            MessageItem item = MessageItem::createMessageItemByNumbers(column.edition, { "2" }, "x");
            item.setBoxType(box);
            EXPECT_EQ(store.saveMessageItem(item), SMSStorage::NoSuchBox);
            EXPECT_EQ(store.deletMessageItem(item), SMSStorage::NoSuchBox);
            // The call for several items has to refuse in the same way as the one for a single
            // item.
            EXPECT_EQ(store.saveMessageItems({ item }), SMSStorage::NoSuchBox);
            EXPECT_EQ(store.getMessageListByBoxType(box), nullptr);
            EXPECT_FALSE(store.getMessageDictListByBoxType(box));
        }
        // Compared byte by byte, so even a rewrite with an equivalent but different layout would
        // show.
        EXPECT_EQ(readAll(local()), before);
    }
}

TEST_F(SmsStorageTest_Folder, IdenticalRecordsAreDeletedOneAtATime)
{
    const QDateTime when(QDate(2025, 6, 1), QTime(12, 0, 0), Qt::UTC);
    // Two records with equal content. The store has to tell them apart as records; deleting by
    // content would remove both or the wrong one.
    writePlist({ { "DRAFT",
                   QVariantList { smsStorageTest_record("DRAFTDBOX", "same", when),
                                  smsStorageTest_record("DRAFTDBOX", "same", when) } } });
    SMSStorage store(Edition::A, folder());
    store.init();
    ASSERT_EQ(store.getDarftList().size(), 2);
    // A copy, not a reference: the entry leaves the list with the delete below, and the item is
    // still needed for the checks after it.
    const MessageItem second = store.getDarftList().at(1);
    EXPECT_EQ(store.deletMessageItem(second), SMSStorage::Saved);
    ASSERT_EQ(store.getDarftList().size(), 1);
    // The survivor is the other record, although its content is the same.
    EXPECT_FALSE(store.getDarftList().first().sameRecord(second));
    EXPECT_EQ(readPlist().value("DRAFT").toList().size(), 1);

    // Deleting it again, or adding the survivor again, changes nothing.
    EXPECT_EQ(store.deletMessageItem(second), SMSStorage::Saved);
    // Saving a record that is already in the list must not add it twice. Deleting one that is gone
    // still answers Saved.
    EXPECT_EQ(store.saveMessageItem(store.getDarftList().first()), SMSStorage::Saved);
    EXPECT_EQ(store.getDarftList().size(), 1);
    SMSStorage reloaded(Edition::A, folder());
    reloaded.init();
    EXPECT_EQ(reloaded.getDarftList().size(), 1);
}

TEST_F(SmsStorageTest_Folder, ASetterChangeReachesTheFileWithTheNextSave)
{
    SMSStorage store(Edition::A, folder());
    store.init();
    MessageItem item = MessageItem::createMessageItemByNumbers(Edition::A, { "1" }, "draft");
    item.setBoxType("DRAFTDBOX");
    ASSERT_EQ(store.saveMessageItem(item), 0);
    // The item and the store's entry share one dictionary, so the setter changes the stored record
    // too, but only in memory. The file says "draft" until saveMessageData, which is given no
    // item, writes "edited".
    item.setContent("edited");
    EXPECT_EQ(readPlist().value("DRAFT").toList().first().toMap().value("CONTENT"), "draft");
    ASSERT_EQ(store.saveMessageData(), 0);
    EXPECT_EQ(readPlist().value("DRAFT").toList().first().toMap().value("CONTENT"), "edited");
}

struct SmsStorageTest_ImsiRow {
    Edition edition;
    const char* imsi;
    const char* fileName;
};

TEST_F(SmsStorageTest_Folder, OnlyAnImsiOfDigitsNamesItsOwnFile)
{
    // One to fifteen digits give a file of their own in editions A and B: the first row has
    // exactly 15, and the row with 16 falls back to LocalSMS.plist. A letter, a blank or a slash
    // falls back as well, as a slash would turn the name into a path to another folder. Edition C
    // uses the common file whatever the IMSI is.
    const SmsStorageTest_ImsiRow rows[] = {
        { Edition::A, "262011234567890", "SMSInBox_262011234567890" },
        { Edition::B, "1", "SMSInBox_1" },
        { Edition::A, "", "LocalSMS.plist" },
        { Edition::A, "../../etc/passwd", "LocalSMS.plist" },
        { Edition::A, "26201123456789a", "LocalSMS.plist" },
        { Edition::A, "2620112345678901", "LocalSMS.plist" },
        { Edition::A, " 262011234567890", "LocalSMS.plist" },
        { Edition::A, "26201/12345", "LocalSMS.plist" },
        { Edition::C, "262011234567890", "LocalSMS.plist" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(editionLabel(row.edition) + " IMSI \"" + row.imsi + "\"");
        SMSStorage store(row.edition, folder());
        store.initByIMSI(QString::fromUtf8(row.imsi));
        EXPECT_EQ(store.path(), QDir(folder()).filePath(row.fileName));
        // A store without messages still writes its file, so the name can be checked on disk too.
        ASSERT_EQ(store.saveMessageData(), 0);
        EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(row.fileName)));
    }
}

struct SmsStorageTest_BadFile {
    const char* name;
    QByteArray bytes;
};

TEST_F(SmsStorageTest_Folder, AnUnusableFileIsSetAsideUntouchedAndReportedOnce)
{
    // This and the next two are valid property lists with the wrong shape, at the root, at a box
    // and at an entry. Parsing alone does not reject them.
    const QByteArray arrayRoot = *PropertyList::toXml(QVariantList { 1, 2 });
    const QByteArray boxNotArray = *PropertyList::toXml(QVariantMap { { "OUTBOX", "oops" } });
    const QByteArray entryNotDict = *PropertyList::toXml(QVariantMap { { "SENDBOX", QVariantList { 42 } } });
    const SmsStorageTest_BadFile files[] = {
        { "garbage", QByteArray("\x00\xffnot a plist<<", 15) },
        { "array root", arrayRoot },
        { "box not an array", boxNotArray },
        { "entry not a dictionary", entryNotDict },
    };
    for (const auto& bad : files) {
        SCOPED_TRACE(bad.name);
        // A folder for each case, so the count of files set aside below belongs to this case
        // alone.
        QTemporaryDir dir;
        const QString path = dir.filePath("LocalSMS.plist");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bad.bytes);
        }
        SMSStorage store(Edition::A, dir.path());
        store.init();
        // The file could be read but not used, so it can be moved out of the way and the store
        // stays writable. A file that cannot even be opened is treated differently, as the next
        // test shows.
        EXPECT_FALSE(store.isReadOnly());
        EXPECT_TRUE(store.getOutBoxList().isEmpty());
        // takeLoadProblem clears the report as it returns it, so the caller can warn once without
        // keeping a flag.
        EXPECT_TRUE(store.takeLoadProblem()) << "reported";
        EXPECT_FALSE(store.takeLoadProblem()) << "once";

        ASSERT_EQ(store.saveMessageItem(MessageItem::createMessageItemByNumbers(Edition::A, { "1" }, "new")), 0);
        const QStringList aside =
            QDir(dir.path()).entryList({ QStringLiteral("LocalSMS.plist.unreadable-*") }, QDir::Files);
        // Checked after a save, when both files have to exist: the old bytes under the new name,
        // and the new list under the usual name.
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readAll(dir.filePath(aside.first())), bad.bytes);
        EXPECT_NE(readAll(path), bad.bytes);
    }
}

TEST_F(SmsStorageTest_Folder, AFileThatCannotBeOpenedMakesTheStoreReadOnly)
{
    const QDateTime when(QDate(2025, 6, 1), QTime(12, 0, 0), Qt::UTC);
    writePlist({ { "OUTBOX", QVariantList { smsStorageTest_record("OUTBOX", "precious", when) } } });
    const QByteArray before = readAll(local());
    ASSERT_EQ(::chmod(QFile::encodeName(local()).constData(), 0), 0);
    {
        FilePermissionsEnforced enforced;
        // The superuser can open a file whatever its mode says. The probe makes sure that the mode
        // really takes effect here, as otherwise the checks below would mean nothing.
        QFile probe(local());
        ASSERT_FALSE(probe.open(QIODevice::ReadOnly)) << "the test needs a file that cannot be opened";
        SMSStorage store(Edition::A, folder());
        store.init();
        // What is in the file is unknown, so the store refuses each save instead of replacing
        // messages it could not read.
        EXPECT_TRUE(store.isReadOnly());
        EXPECT_TRUE(store.takeLoadProblem());
        EXPECT_EQ(store.saveMessageItem(MessageItem::createMessageItemByNumbers(Edition::A, { "1" }, "new")),
                  SMSStorage::NotSaved);
        EXPECT_EQ(store.saveMessageData(), SMSStorage::NotSaved);
    }
    ::chmod(QFile::encodeName(local()).constData(), 0600);
    // The content is unchanged and nothing was set aside: a file that cannot be opened stays where
    // it is and can be loaded again once access is back.
    EXPECT_EQ(readAll(local()), before);
    EXPECT_TRUE(asideFiles().isEmpty());
}

// The file is replaced whole or not at all: a folder that takes no new file keeps the old one,
// although the file itself could still be written over.
TEST_F(SmsStorageTest_Folder, AReadOnlyFolderKeepsTheOldFileAndTheChangeInMemory)
{
    for (Edition edition : { Edition::A, Edition::C }) {
        SCOPED_TRACE(editionLabel(edition));
        QFile::remove(local());
        SMSStorage store(edition, folder());
        store.init();
        ASSERT_EQ(store.saveMessageItem(MessageItem::createMessageItemByNumbers(edition, { "1" }, "old")), 0);
        const QByteArray before = readAll(local());
        // Mode 0500 allows reading and entering the folder but not creating, renaming or removing
        // entries. The file's own mode is left alone, so writing into it directly would still
        // work.
        ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0500), 0);
        {
            FilePermissionsEnforced enforced;
            // NotSaved concerns the file only; the message has already joined the list in memory.
            EXPECT_EQ(store.saveMessageItem(MessageItem::createMessageItemByNumbers(edition, { "2" }, "new")),
                      SMSStorage::NotSaved);
        }
        ::chmod(QFile::encodeName(folder()).constData(), 0700);
        // The folder's mode is restored before this point, because the next pass has to remove the
        // file and the temporary folder has to be deleted at the end.
        EXPECT_EQ(readAll(local()), before);
        EXPECT_EQ(store.getOutBoxList().size(), 2);
        // The save without an item is the way to try again: the list of two is written, including
        // the message whose own save failed.
        ASSERT_EQ(store.saveMessageData(), SMSStorage::Saved);
        EXPECT_EQ(readPlist().value("OUTBOX").toList().size(), 2) << "the next write carries the change";
    }
}

TEST_F(SmsStorageTest_Folder, EditionCWritesBackTheArchiveAndPartCountsItDoesNotUse)
{
    const QDateTime when(QDate(2025, 6, 1), QTime(12, 0, 0), Qt::UTC);
    const QVariantMap archived = smsStorageTest_record("ACHIVEBOX", "archived", when);
    const QVariantMap outbox = smsStorageTest_record("OUTBOX", "queued", when);
    // A file from another edition or a newer program: an archive box that edition C does not use
    // and a key it does not know.
    writePlist({ { "OUTBOX", QVariantList { outbox } },
                 { "ACHIEVEBOX", QVariantList { archived } },
                 { "LATER", "a key of a newer program" } });

    SMSStorage store(Edition::C, folder());
    store.init();
    EXPECT_EQ(store.getMessageListByBoxType("ACHIVEBOX"), nullptr);
    // The box lookup answers null while the named getter gives an empty list, so edition C does
    // not show the archived message by either way, although it is carried along to the next save.
    EXPECT_TRUE(store.getAchieveBoxList().isEmpty());
    MessageItem item = store.getOutBoxList().first();
    EXPECT_EQ(item.getSegment(), 1);
    // Edition C does not use part counts, so this change must not reach the record: the file still
    // holds the original 2, not 9.
    item.setSegment(9);
    MessageItem draft = MessageItem::createMessageItemByNumbers(Edition::C, { "1" }, "c draft");
    draft.setBoxType("DRAFTDBOX");
    // Saving the draft rewrites the whole file, which puts the untouched boxes and keys to the
    // test too.
    ASSERT_EQ(store.saveMessageItem(draft), 0);

    const QVariantMap file = readPlist();
    EXPECT_EQ(file.value("ACHIEVEBOX"), QVariantList { archived });
    EXPECT_EQ(file.value("OUTBOX"), QVariantList { outbox }) << "\"SEGMENT\" kept as read";
    EXPECT_EQ(file.value("LATER"), "a key of a newer program");
    // A record made by edition C itself gets no part count at all; only one that was read is kept.
    EXPECT_FALSE(file.value("DRAFT").toList().first().toMap().contains("SEGMENT"));
}

// A boxes file from elsewhere may hold a text with a NUL, which the writer cannot store. It is read
// as U+FFFD, so a draft saved afterwards is written and is there after a restart.
TEST_F(SmsStorageTest_Folder, ARecordWithANulNeverStopsTheFileBeingWritten)
{
    // The zero character is joined in as a QChar of its own, with text after it, so a cut at that
    // place would be noticed.
    const QString withNul = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    // Written in the binary format, because XML has no way to hold a NUL character.
    write(local(), binaryPlist::bytesOf(QVariantMap {
                       { "SENDBOX", QVariantList { QVariantMap { { SmsKeys::kContent, withNul },
                                                                 { SmsKeys::kBox, "SENDBOX" },
                                                                 { SmsKeys::kNumbers, QVariantList { "+4930123" } } } } } }));
    {
        SMSStorage store(Edition::A, folder());
        store.init();
        ASSERT_EQ(store.getSendBoxList().size(), 1);
        // Exactly one character is replaced and the text on both sides stays.
        EXPECT_EQ(store.getSendBoxList().first().getContent(),
                  QStringLiteral("before") + QChar::ReplacementCharacter + QStringLiteral("after"));
        MessageItem draft = MessageItem::createMessageItemByNumbers(Edition::A, { "+4930999" }, "saved later");
        draft.setBoxType("DRAFTDBOX");
        // The draft and the foreign record share one file, so this save succeeds only if that
        // record can be written as well.
        ASSERT_EQ(store.saveMessageItem(draft), SMSStorage::Saved);
    }
    // Stands for a restart: the first store is gone, and both messages have to come from the file.
    SMSStorage restarted(Edition::A, folder());
    restarted.init();
    ASSERT_EQ(restarted.getDarftList().size(), 1);
    EXPECT_EQ(restarted.getDarftList().first().getContent(), "saved later");
    ASSERT_EQ(restarted.getSendBoxList().size(), 1);
    EXPECT_EQ(restarted.getSendBoxList().first().getContent(),
              QStringLiteral("before") + QChar::ReplacementCharacter + QStringLiteral("after"))
        << "nothing after the NUL is lost";
    // Replacing a character counts as a normal load, so the foreign file was not treated as
    // unusable.
    EXPECT_TRUE(asideFiles().isEmpty());
}

} // namespace
