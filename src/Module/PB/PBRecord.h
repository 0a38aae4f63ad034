#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

// One contact: a shared object over its dictionary, so unknown file keys survive a save and every
// list holding it sees a change.
class PBRecord {
public:
    explicit PBRecord(QVariantMap fields = {});
    PBRecord(const PBRecord& other) = default;
    PBRecord& operator=(const PBRecord& other);
    static std::shared_ptr<PBRecord> create(const QString& name, const QString& number, int store,
                                            std::optional<int> index = std::nullopt);

    // Store numbers as the worker and the file carry them.
    static constexpr int kStoreSim = 0;
    static constexpr int kStoreMe = 1;
    static constexpr int kStoreLocal = 2;

    QString name() const;             // "PB_NAME" ("" when missing)
    QString number() const;           // "PB_NUMBER" ("" when missing)
    int store() const;                // "PB_STORE" (-1 when missing or not a number)
    std::optional<int> index() const; // "PB_INDEX" (nullopt when missing or not a number)
    void setName(const QString& name);
    void setNumber(const QString& number);
    void setStore(int store);
    void setIndex(std::optional<int> index);

    const QVariantMap& fields() const { return m_fields; } // the whole dictionary
    QVariantMap toMap() const { return m_fields; }         // a copy for payloads to other modules

    // Counts every change to any record (setters and assignment), so a reader that keeps what it
    // derived from records knows when it must look again. Main thread only, as the records.
    static quint64 revision() { return s_revision; }

private:
    QVariantMap m_fields;
    static quint64 s_revision;
};

using PBRecordPtr = std::shared_ptr<PBRecord>;
using PBRecordList = QList<PBRecordPtr>;
