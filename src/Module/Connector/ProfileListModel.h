#pragma once

// The profiles page's one-column list: the SIM's operator profiles (when known), then the user's
// own. It holds a copy taken by setProfiles, so asking for rows or cells never reads the store
// and never posts anything.
//
// Rows and the store's indexes: operator row r is 90000 + r, user row r is r minus the operator
// count, no row (-1 or out of range) is -1.

#include "SystemUtility/APNInfo.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

class ProfileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces the whole list (one model reset). No operator list: user profiles only.
    void setProfiles(std::optional<QList<APNInfo>> operators, QList<APNInfo> users);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void setHeaderText(const QString& text);

    int operatorCount() const { return m_operators ? int(m_operators->size()) : 0; }
    bool hasOperatorList() const { return m_operators.has_value(); }
    bool isOperatorRow(int row) const { return row >= 0 && row < operatorCount(); }
    // The store's index of a row (see above).
    int storeIndexOfRow(int row) const;
    // The profile of a row; null outside the list.
    const APNInfo* profileAt(int row) const;
    // Operators then users, as the connect module's pop-up takes them.
    QList<APNInfo> allProfiles() const;

private:
    std::optional<QList<APNInfo>> m_operators;
    QList<APNInfo> m_users;
    QString m_headerText;
};
