#pragma once

// Small conversions shared by the business facade and the modules: C, UTF-16 and wide strings to
// QString and back, "TRUE"/"FALSE" flags, durations, byte counts, network and bearer names, a
// telephone-number check, substring replacement and date texts. Stateless.

#include "AT_Sublayer/Edition.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class ConvertUtilty {
public:
    ConvertUtilty() = delete;

    // Null QString for a null pointer. Bytes are taken one to one (bytes above 0x7F as Latin-1).
    // The length cuts the text when 0 <= length <= its length; otherwise the whole text.
    static QString stringWithCStringLength(const char* text, int length);
    static QString stringWithCString(const char* text);

    // Null QString for an empty path, an unreadable file or contents that are not in the encoding.
    // The UTF-16 reader follows a byte-order mark and reads big-endian without one.
    static QString stringWithContentsOfFileUTF8Encoding(const QString& path);
    static QString stringWithContentsOfFileASCIIEncoding(const QString& path);
    static QString stringWithContentsOfFileUnicodeEncoding(const QString& path);
    // The UTF-16 reading of bytes, as the file reader above does it; null when they are not UTF-16.
    static QString decodeUnicodeText(const QByteArray& bytes);

    // The UTF-16 units of a string; nullopt for a null QString.
    static std::optional<std::u16string> NstringtoUnistr(const QString& text);
    // Null QString for a null pointer.
    static QString UnistrtoNstring(const char16_t* text);
    // Each UTF-16 unit widened.
    static std::wstring NSStringToWCharString(const QString& text);
    // The low 16 bits of each wide character; null QString for a null pointer.
    static QString wcStringtoNstring(const wchar_t* text);
    // The same over the whole string, zero characters included: a text that crosses with its
    // length is never cut short.
    static QString wcStringtoNstring(const std::wstring& text);

    static bool NSStringBOOLToBOOL(const QString& text); // true exactly for "TRUE"
    static QString BOOLToNSStringBOOL(bool value);       // "TRUE" or "FALSE"

    // "hh:mm:ss"; the hours take as many digits as they need from 99 on.
    static QString secondToTimeFormat(std::uint32_t seconds);

    static double byte2KB(std::uint64_t bytes); // whole kilobytes
    // "1.500 G", "1.0 M", "1.0 K", "1023 ": the caller appends the unit ("B", "B/S").
    static QString byte2String(std::uint64_t bytes, Edition edition);
    // The same size classes, printed in bits.
    static QString byte2bString(std::uint64_t bytes);

    static QString NetworkServiceToString(int accessTechnology);
    // The localized state of an operator in the network list: 1 available, 2 current, 3 forbidden.
    static QString NetworkStateToString(int state, Edition edition);
    static QString BearerStateToString(int bearer, Edition edition);

    // Digits only, at least one, with an optional leading "+"; at most 40 characters (edition C 20).
    static bool isTelNumerString(const QString& text, Edition edition);

    // Every occurrence of search replaced, left to right; the inserted text is not searched again.
    static QString stringReplaceTO(const QString& text, const QString& search, const QString& replacement);
    static QString stringReplaceFristTO(const QString& text, const QString& search, const QString& replacement);

    // "dd/MM/yyyy hh:mm:ss" in the current time zone; empty for an invalid date.
    static QString DateStringWithoutHMS(const QDateTime& date);
    // Edition B writes "yyyy/MM/dd hh:mm:ss " (with its trailing blank), the others as above.
    static QString DateStringWithoutZone(const QDateTime& date, Edition edition);
};
