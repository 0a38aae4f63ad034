/*
 * Keeps SMS PDUs on the computer in one property list that maps each IMSI to its list of records.
 * loadDataByIMSI() reads the file on first use and makes one IMSI current; saving, deleting and
 * looking up then work on that list. A change is made in m_list first, written by saveData() with
 * the records of the other IMSIs, and undone when the write fails. The Impl functions at the end
 * offer this as callbacks that take the store as ctx and return 0 for success and 1 for failure.
 */
#include "Module/SMS/SMSExt.h"

#include "Platform/PropertyList.h"
#include "SystemUtility/AppConfig.h"

#include <QDir>
#include <QLoggingCategory>

#include <algorithm>
#include <climits>
#include <memory>
#include <thread>

Q_LOGGING_CATEGORY(lcSmsExt, "cm.sms.pcstore")

static const QString kSmsExtRef = QStringLiteral("SMS_REF");
static const QString kSmsExtPdu = QStringLiteral("SMS_PDU");
static const QString kSmsExtPduLen = QStringLiteral("SMS_PDU_LEN");

static std::unique_ptr<SMSExt>& smsExt_instance()
{
    static std::unique_ptr<SMSExt> instance;
    return instance;
}

// The record's reference, or nullopt for a record that is neither listed nor counted.
static std::optional<int> smsExt_validRef(const QVariant& entry)
{
    if (entry.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap record = entry.toMap();
    const QVariant ref = record.value(kSmsExtRef);
    const QVariant pdu = record.value(kSmsExtPdu);
    if (pdu.typeId() != QMetaType::QString)
        return std::nullopt;
    // Only integer types count as a reference; a number stored as text or as a real is refused.
    // The range checks come before the cast, so 2147483648 is rejected rather than wrapped to a
    // negative int.
    switch (ref.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qlonglong value = ref.toLongLong();
        if (value < 0 || value > INT_MAX)
            return std::nullopt;
        return int(value);
    }
    case QMetaType::ULongLong: {
        const qulonglong value = ref.toULongLong();
        if (value > qulonglong(INT_MAX))
            return std::nullopt;
        return int(value);
    }
    default:
        return std::nullopt;
    }
}

SMSExt::SMSExt(QString folder, Pause pause)
    : m_path(QDir(folder).filePath(QStringLiteral("SmsInBoxPC.plist"))), m_pause(std::move(pause))
{
}

SMSExt* SMSExt::getInstance()
{
    std::unique_ptr<SMSExt>& instance = smsExt_instance();
    if (!instance) {
        // The pause sleeps on the calling thread, so a save that has to retry holds up its caller.
        instance = std::make_unique<SMSExt>(AppConfig::getUserDataPath(),
                                            [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); });
    }
    return instance.get();
}

// Pointers obtained from getInstance() dangle after this. The next getInstance() builds a new
// store, which reads the file again and has forgotten the spent references.
void SMSExt::releaseInstance()
{
    smsExt_instance().reset();
}

void SMSExt::loadFile()
{
    // Set before reading, so a failed read is not repeated on each call. Statuses other than
    // Unreadable leave the map empty without recording a problem.
    m_loaded = true;
    const PropertyList::ReadResult read = PropertyList::readFile(m_path, QMetaType::QVariantMap);
    if (read.ok()) {
        m_root = read.value.toMap();
        return;
    }
    if (read.status == PropertyList::ReadResult::Status::Unreadable) {
        // Set aside (or, when that failed, left alone and never written): every SIM's PDUs are
        // in it.
        qCWarning(lcSmsExt, "computer SMS store unusable: %s", qPrintable(read.error));
        m_loadProblem = read.error;
        m_fileReadOnly = !read.writable();
    }
}

std::optional<QString> SMSExt::takeLoadProblem()
{
    std::optional<QString> problem = std::move(m_loadProblem);
    // A moved-from optional still holds a value, so without the reset a second call would report a
    // problem again.
    m_loadProblem.reset();
    return problem;
}

void SMSExt::sortList()
{
    // Valid records by reference (stable: duplicates keep their order), the others after them.
    const auto invalidFrom = std::stable_partition(m_list.begin(), m_list.end(), [](const QVariant& entry) {
        return smsExt_validRef(entry).has_value();
    });
    // Only the valid front part is sorted, which makes the dereferences below sound. References 5,
    // invalid, 2, 5 become 2, 5, 5, invalid, with the two fives in their old order.
    std::stable_sort(m_list.begin(), invalidFrom, [](const QVariant& a, const QVariant& b) {
        return *smsExt_validRef(a) < *smsExt_validRef(b);
    });
}

// Makes imsi current and returns its list, or null for an empty IMSI. The pointer is to m_list
// itself, so a later save, delete or change of IMSI alters what the caller sees.
const QVariantList* SMSExt::loadDataByIMSI(const QString& imsi)
{
    if (imsi.isEmpty()) {
        qCWarning(lcSmsExt, "IMSI is empty!!!");
        return nullptr;
    }
    if (!m_loaded)
        loadFile();
    // The list in memory already reflects the saves and deletes made since it was loaded.
    if (imsi == m_imsi)
        return &m_list;
    m_imsi = imsi;
    m_list.clear();
    m_highest = 0;
    m_listReadOnly = false;
    const QVariant stored = m_root.value(imsi);
    if (stored.isValid() && stored.typeId() != QMetaType::QVariantList) {
        qCWarning(lcSmsExt, "the records of an IMSI are no list; left as they are");
        m_listReadOnly = true;
        return &m_list;
    }
    m_list = stored.toList();
    sortList();
    for (const QVariant& entry : m_list) {
        if (const auto ref = smsExt_validRef(entry))
            m_highest = std::max(m_highest, *ref);
    }
    // References used up by failed writes are in no stored list, so they are added to the highest
    // value here. The set is ordered, and its last element is the largest.
    const std::set<int>& spent = m_spent[m_imsi];
    if (!spent.empty())
        m_highest = std::max(m_highest, *spent.rbegin());
    return &m_list;
}

// Normally one above the highest reference, so an empty list starts at 1 and deleting the newest
// record does not free its number while the IMSI stays current. Once the limit is reached, the
// lowest free number from 0 is taken: with 0, 1 and 3 in use the result is 2. Gives -1 when no
// number is left.
int SMSExt::getSMSRef() const
{
    if (m_highest < kRefCountUpLimit)
        return m_highest + 1;
    std::set<int> taken;
    if (const auto it = m_spent.find(m_imsi); it != m_spent.end())
        taken = it->second;
    for (const QVariant& entry : m_list) {
        if (const auto ref = smsExt_validRef(entry))
            taken.insert(*ref);
    }
    int candidate = 0;
    for (int ref : taken) {
        if (ref > candidate)
            break;
        if (ref == candidate) {
            // Checked before the increment, which would overflow.
            if (candidate == INT_MAX)
                return -1;
            ++candidate;
        }
    }
    return candidate;
}

int SMSExt::findItemByID(int ref) const
{
    for (qsizetype i = 0; i < m_list.size(); ++i) {
        // An invalid record yields nullopt, which equals no int. Of duplicates, the first is
        // found.
        if (smsExt_validRef(m_list.at(i)) == ref)
            return int(i);
    }
    return -1;
}

// ref is -1 when nothing was attempted, but after a failed write it still holds the number tried,
// so callers must go by the return value.
bool SMSExt::saveSMSByID(const QString& pdu, int pduLen, int& ref)
{
    ref = -1;
    if (m_imsi.isEmpty() || isReadOnly())
        return false;
    ref = getSMSRef();
    if (ref < 0)
        return false;
    const QVariantMap record = {
        { kSmsExtPdu, pdu },
        { kSmsExtRef, qlonglong(ref) },
        { kSmsExtPduLen, qlonglong(pduLen) },
    };
    // After the last valid record with a reference not above ref.
    qsizetype at = 0;
    // Relies on the order made by sortList(). Reference 3 goes to index 2 among 1, 2, 4, and
    // stopping at the first invalid record keeps the valid ones in front.
    while (at < m_list.size()) {
        const auto existing = smsExt_validRef(m_list.at(at));
        if (!existing || *existing > ref)
            break;
        ++at;
    }
    m_list.insert(at, record);
    if (!saveData()) {
        qCWarning(lcSmsExt, "Save Error !!!");
        m_list.removeAt(at);
        // The record is taken back but its number stays used, so the next save gets a different
        // one.
        m_spent[m_imsi].insert(ref);
        m_highest = std::max(m_highest, ref);
        return false;
    }
    m_highest = std::max(m_highest, ref);
    return true;
}

// A reference that is not listed still causes a write and counts as success if that write
// succeeds.
bool SMSExt::deleteSMSByID(int ref)
{
    if (m_imsi.isEmpty() || isReadOnly())
        return false;
    const int at = findItemByID(ref);
    QVariant removed;
    if (at >= 0)
        removed = m_list.takeAt(at);
    if (saveData())
        return true;
    // Back at its old index, so the list stays sorted.
    if (at >= 0)
        m_list.insert(at, removed);
    return false;
}

bool SMSExt::saveData()
{
    if (m_imsi.isEmpty() || isReadOnly())
        return false;
    // The change goes into a copy, and m_root takes it over only after the write succeeded. m_root
    // thus never holds records that a failed write left out of the file.
    QVariantMap root = m_root;
    root.insert(m_imsi, m_list);
    for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
        QString error;
        if (PropertyList::writeFile(m_path, root, &error)) {
            m_root = std::move(root);
            return true;
        }
        qCWarning(lcSmsExt, "write %d of %d failed: %s", attempt, kWriteAttempts, qPrintable(error));
        // Pauses fall only between attempts: three attempts would mean two pauses.
        if (attempt < kWriteAttempts && m_pause)
            m_pause(kRetryPause);
    }
    return false;
}

int ImplGetSMSListInPC(void* ctx, const char* imsi, std::vector<TSMSRecordInPC>& records)
{
    auto* store = static_cast<SMSExt*>(ctx);
    const QVariantList* list = store ? store->loadDataByIMSI(QString::fromUtf8(imsi ? imsi : "")) : nullptr;
    // A read-only store is reported as a failure, not as an empty list.
    if (!list || store->isReadOnly())
        return 1;
    for (const QVariant& entry : *list) {
        const auto ref = smsExt_validRef(entry);
        // Skips the same records that numbering and lookup ignore, so each reference handed out
        // can be found again. The results are appended; records is not cleared first.
        if (!ref)
            continue;
        const QVariantMap record = entry.toMap();
        TSMSRecordInPC out;
        out.nRef = *ref;
        out.nPduLen = record.value(kSmsExtPduLen).toInt();
        out.strPdu = PropertyList::storableString(record.value(kSmsExtPdu)).toStdString();
        records.push_back(std::move(out));
    }
    return 0;
}

int ImplSaveSMSInPC(void* ctx, const char* imsi, const char* pdu, int pduLength, int& reference)
{
    auto* store = static_cast<SMSExt*>(ctx);
    // Loading comes first because saveSMSByID() writes to whichever IMSI is current.
    if (!store || !store->loadDataByIMSI(QString::fromUtf8(imsi ? imsi : "")))
        return 1;
    return store->saveSMSByID(QString::fromUtf8(pdu ? pdu : ""), pduLength, reference) ? 0 : 1;
}

int ImplDeleteSMSInPC(void* ctx, const char* imsi, int reference)
{
    auto* store = static_cast<SMSExt*>(ctx);
    // Here too the IMSI is made current first; otherwise the same reference could be deleted from
    // another SIM's list.
    if (!store || !store->loadDataByIMSI(QString::fromUtf8(imsi ? imsi : "")))
        return 1;
    return store->deleteSMSByID(reference) ? 0 : 1;
}
