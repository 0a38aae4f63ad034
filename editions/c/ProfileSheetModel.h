#pragma once

// The rows of the profile sheet: operator profiles, then the user's, each with its name and
// whether it carries the default marker. The markers are worked out by the owner when it reloads
// (finding the SIM's default may write a file), so painting asks the store nothing.

#include "SystemUtility/APNInfo.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPixmap>
#include <QString>

namespace zelmora {

class ProfileSheetModel : public QAbstractTableModel {
public:
    struct Row {
        QString account;
        bool isDefault = false;
        bool operator==(const Row&) const = default;
    };

    explicit ProfileSheetModel(QObject* parent = nullptr);

    // Operator rows then user rows. The operator row named `simDefaultName` (empty: none) and,
    // while `userDefault`, the first user row carry the marker.
    static QList<Row> rowsFor(const QList<APNInfo>& operators, const QList<APNInfo>& users,
                              const QString& simDefaultName, bool userDefault);

    void reload(QList<Row> rows);
    const QList<Row>& rows() const { return m_rows; }
    void setDefaultImage(const QPixmap& image) { m_imageDefault = image; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Column 0: the default image on a marked row; column 1: the profile name.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<Row> m_rows;
    QPixmap m_imageDefault;
    QString m_accountHeader;
};

} // namespace zelmora
