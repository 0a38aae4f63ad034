#pragma once

// The SMS editor's text figures: characters used against the capacity, the part count, and the
// longest start of a text that still fits. Pure functions over the GSM length rules of
// GetMessageInfo, so the editor and the tests count alike.

#include "AT_Sublayer/Edition.h"

#include <QString>

struct SMSTextFigures {
    int used = 0;     // septets of a 7-bit text, UTF-16 units of a UCS-2 text
    int capacity = 0; // 1530 or 670
    int parts = 1;    // at least 1, also for an empty text
};

namespace SMSTextCounter {

SMSTextFigures figures(const QString& text, Edition edition);

// Units of the longest start of text that fits one message, cut at whole characters (an escape
// pair costs its two septets, a surrogate pair is never split). text.size() when it all fits.
// One pass over the text.
qsizetype fittingLength(const QString& text, Edition edition);

// text itself when it fits, else its longest fitting start.
QString cutToFit(const QString& text, Edition edition);

} // namespace SMSTextCounter
