#pragma once

// The contact picker's controls, built in code for every edition's picker (layout only; the
// picker wires them): a title and the store list on top, the table, OK and Cancel at the bottom
// right.

#include <QString>
#include <QStringList>

class CNSTableView;
class PhoneBookSelectModel;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;

namespace PhoneBookPickerLayout {

struct Controls {
    QLabel* title = nullptr;
    QComboBox* stores = nullptr;
    CNSTableView* table = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// Sizes dialog and builds its controls over model. Object names start with namePrefix ("pb":
// "pbPickerStore", "pbPickerTable", "pbPickerOK", "pbPickerCancel"); storeItems fill the store
// list (their texts are set when the picker is localised).
Controls build(QDialog* dialog, PhoneBookSelectModel* model, const QString& namePrefix,
               const QStringList& storeItems);

// The tick column (when shown) keeps its width; name and number share the rest.
void applyColumnWidths(CNSTableView* table, const PhoneBookSelectModel* model);

} // namespace PhoneBookPickerLayout
