/*
 * Declares a read-only table model whose row n is entry n of the list last given to reload.
 */
#pragma once

// The rows of the choice sheet: each profile's name and APN.

#include "SystemUtility/APNInfo.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace zelmora {

class SelectProfileModel : public QAbstractTableModel {
public:
    explicit SelectProfileModel(QObject* parent = nullptr);

    // Replaces the rows as a model reset, so attached views drop their selection and indexes.
    void reload(QList<APNInfo> profiles);
    // A reference to the model's own list: the next reload changes what it shows.
    const QList<APNInfo>& profiles() const { return m_profiles; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<APNInfo> m_profiles;
    QString m_nameHeader;
    QString m_apnHeader;
};

} // namespace zelmora
