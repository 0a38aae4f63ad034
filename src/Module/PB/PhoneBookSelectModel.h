#pragma once

// The picker's table over the shared lists: the records of the store on show (3: the all list),
// with a tick per record. Ticks belong to the record objects, not to rows, so a store switch, the
// all view and a list change never move a tick to another contact.

#include "Module/PB/PhoneBookLists.h"

#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <unordered_map>

class PhoneBookSelectModel : public QAbstractTableModel {
public:
    // Mode 0: one row is chosen (name, number); mode 1: check boxes (tick, name, number).
    static constexpr int kModeSingle = 0;
    static constexpr int kModeCheck = 1;

    explicit PhoneBookSelectModel(QObject* parent = nullptr);

    void setLists(std::shared_ptr<PhoneBookLists> lists);
    void setMode(int mode);
    int mode() const { return m_mode; }
    // 0 SIM, 1 modem, 2 computer, 3 all; anything else is ignored.
    void setStore(int store);
    int store() const { return m_store; }

    // The list on show; nullptr without lists.
    const PBRecordList* currentList() const;
    PBRecordPtr recordAt(int row) const;

    bool isTicked(const PBRecord* record) const;
    // Ticks an unticked row's record, unticks a ticked one; nothing in mode 0 or past the list.
    void toggle(int row);
    void clearTicks();
    // The ticked records still in the lists: SIM, then modem, then computer, each in list order.
    PBRecordList tickedRecords() const;

    // The lists changed: rows again from the lists; ticks of records that left them go.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text keys of the name and number headers.
    void setHeaderKeys(const QString& nameKey, const QString& numberKey)
    {
        m_nameHeaderKey = nameKey;
        m_numberHeaderKey = numberKey;
        headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

    int nameColumn() const { return m_mode == kModeCheck ? 1 : 0; }
    int numberColumn() const { return nameColumn() + 1; }

private:
    std::shared_ptr<PhoneBookLists> m_lists;
    int m_mode = kModeSingle;
    int m_store = PBRecord::kStoreSim;
    QString m_nameHeaderKey = QStringLiteral("IDS_NAME");
    QString m_numberHeaderKey = QStringLiteral("IDS_VOZIRI_NUMBER");
    // Holding the ticked records keeps their addresses from being reused by new records.
    std::unordered_map<const PBRecord*, PBRecordPtr> m_ticked;
};
