#pragma once

// The connect pop-up's rows, one per profile in the order the profiles page posts them.

#include <QStringList>

namespace ProfilePopupRows {

// Each title unique: a name already shown becomes "<name>_<n>" with the smallest n from 1 whose
// title is not shown yet, so two profiles never look alike, whatever names the user gave them.
QStringList uniqueTitles(const QStringList& names);

// The row chosen after an update: with a user default, the first user profile (it follows the
// SIM's operator profiles); else row 0. The store's SIM list can differ from the list posted, so a
// row outside the pop-up gives row 0.
int defaultRow(bool userDefault, int operatorCount, int rowCount);

} // namespace ProfilePopupRows
