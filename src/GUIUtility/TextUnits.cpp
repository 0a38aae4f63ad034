/*
 * Cuts UTF-16 text without splitting surrogate pairs; cutLength and lastCharacter test for a
 * position inside a pair, and the other two functions build on them.
 */
#include "GUIUtility/TextUnits.h"

#include <algorithm>

namespace TextUnits {

namespace {

// True when position pos lies between the two units of a surrogate pair.
bool insidePair(const QString& text, qsizetype pos)
{
    return pos > 0 && pos < text.size() && text.at(pos - 1).isHighSurrogate() && text.at(pos).isLowSurrogate();
}

} // namespace

qsizetype cutLength(const QString& text, qsizetype maxUnits)
{
    const qsizetype length = std::clamp<qsizetype>(maxUnits, 0, text.size());
    // For a letter followed by a pair, three units in all, a limit of 2 falls inside the pair and
    // gives 1.
    return insidePair(text, length) ? length - 1 : length;
}

QString cutTo(const QString& text, qsizetype maxUnits)
{
    return text.left(cutLength(text, maxUnits));
}

QString lastCharacter(const QString& text)
{
    if (text.isEmpty())
        return {};
    return text.mid(insidePair(text, text.size() - 1) ? text.size() - 2 : text.size() - 1);
}

QString withoutLastCharacter(const QString& text)
{
    return text.left(text.size() - lastCharacter(text).size());
}

} // namespace TextUnits
