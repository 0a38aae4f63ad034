/*
 * Finds the single replacement that turns one text into another, trying the selection first and
 * then comparing both texts from their ends; applyTo replays it with other text.
 */
#include "GUIUtility/TextChange.h"

#include <QStringView>

#include <algorithm>

TextChange TextChange::between(const QString& before, qsizetype selectionStart, qsizetype selectionLength,
                               const QString& after)
{
    // The selection explains the edit when the text around it is unchanged.
    const qsizetype start = std::clamp<qsizetype>(selectionStart, 0, before.size());
    const qsizetype end = std::clamp<qsizetype>(start + std::max<qsizetype>(selectionLength, 0), start, before.size());
    // With "bc" selected in "abcd" and "aXd" as the result, this is 3 - (4 - 2) = 1, the "X". It
    // is negative when more than the selection went, as with a backspace at a cursor.
    const qsizetype insertedLength = after.size() - (before.size() - (end - start));
    if (insertedLength >= 0 && QStringView(after).left(start) == QStringView(before).left(start)
        && QStringView(after).mid(start + insertedLength) == QStringView(before).mid(end))
        return {start, end - start, after.mid(start, insertedLength)};

    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    if (prefix > 0 && before.at(prefix - 1).isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    // Stopping at shorter - prefix keeps the two common parts from overlapping: "aa" to "aaa"
    // gives prefix 2, suffix 0.
    while (suffix < shorter - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    if (suffix > 0 && before.at(before.size() - suffix).isLowSurrogate())
        --suffix;
    return {prefix, before.size() - suffix - prefix, after.mid(prefix, after.size() - suffix - prefix)};
}

QString TextChange::applyTo(const QString& before, const QString& replacement) const
{
    return before.left(start) + replacement + before.mid(start + length);
}
