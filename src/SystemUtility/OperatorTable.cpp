/*
 * Loads the bundle's tab-separated operator tables and turns them into profile and network-name
 * entries. Reading and parsing are separate steps: readTable finds and decodes a resource, and its
 * text is then handed to one of the two parsers. The parsers do not log; they return the indexes
 * of malformed lines beside the entries. They differ in what such a line leaves behind: nothing in
 * the profile list, an invalid placeholder in the network list.
 */
#include "SystemUtility/OperatorTable.h"

#include "Platform/Bundle.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/ConvertUtilty.h"

#include <QFile>

#include <limits>

namespace {

QStringList linesOf(const QString& text)
{
    // Text that ends in "\r\n" yields one more, empty piece, which both parsers report as a bad
    // line. A lone "\n" does not end a line.
    return text.split(QStringLiteral("\r\n"));
}

struct OperatorTableProfileForm {
    int fields;
    QString leftOut; // an account not loaded; empty: none
};

OperatorTableProfileForm operatorTableProfileForm(Edition edition)
{
    switch (edition) {
    case Edition::A:
    case Edition::B:
        return { 11, QString() };
    case Edition::C:
        return { 8, QStringLiteral("Drovanse Rororiz Entreprises VPN") };
    }
    // Reached only for a value outside the enumeration, which is treated like editions A and B.
    return { 11, QString() };
}

} // namespace

QString OperatorTable::decode(const QByteArray& bytes)
{
    return ConvertUtilty::decodeUnicodeText(bytes);
}

QString OperatorTable::readTable(const Bundle& bundle, const QString& name)
{
    const QString path = bundle.pathForResource(name);
    if (path.isEmpty()) {
        CNSLOG(CNSLog::Error, "bundle resource %s missing", qPrintable(name));
        return QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        CNSLOG(CNSLog::Error, "cannot read %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return QString();
    }
    const QByteArray bytes = file.readAll();
    // An empty resource returns a null text without a log entry, unlike the failures around it.
    if (bytes.isEmpty())
        return QString();
    const QString text = decode(bytes);
    if (text.isNull())
        CNSLOG(CNSLog::Error, "bundle resource %s is not UTF-16 text", qPrintable(name));
    return text;
}

OperatorTable::Parsed<APNInfo> OperatorTable::parseProfiles(const QString& text, Edition edition)
{
    const OperatorTableProfileForm form = operatorTableProfileForm(edition);
    Parsed<APNInfo> parsed;
    const QStringList lines = linesOf(text);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        // The count is a minimum: surplus fields are tolerated, and the line is still loaded.
        if (fields.size() < form.fields) {
            parsed.badLines.append(i);
            continue;
        }
        // The left-out account is dropped on purpose, so it does not appear in badLines. The
        // account name must match exactly.
        if (!form.leftOut.isEmpty() && fields.at(0) == form.leftOut)
            continue;
        APNInfo info;
        info.strAccount = fields.at(0);
        info.strMCCMNC = fields.at(1);
        info.strDialNum = fields.at(2);
        info.strUserName = fields.at(3);
        info.strPassword = fields.at(4);
        info.strApn = fields.at(5);
        info.nAuthType = leadingInt(fields.at(6));
        info.strSPN = fields.at(7);
        // Guards the reads of fields 9 and 10, since a line with eight fields is complete in
        // edition C. The test looks at the line, not at the edition.
        if (fields.size() > 10) {
            info.strDNS1 = fields.at(9);
            info.strDNS2 = fields.at(10);
        }
        parsed.entries.append(std::move(info));
    }
    return parsed;
}

OperatorTable::Parsed<OperatorTable::PlmnEntry> OperatorTable::parsePlmn(const QString& text)
{
    Parsed<PlmnEntry> parsed;
    const QStringList lines = linesOf(text);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        if (fields.size() != 2) {
            parsed.badLines.append(i);
            // The placeholder keeps entry i on line i. "a\tb\r\n" gives two entries, the second
            // invalid, and badLines holds 1.
            parsed.entries.append(PlmnEntry{});
            continue;
        }
        parsed.entries.append(PlmnEntry{fields.at(0), fields.at(1), true});
    }
    return parsed;
}

int OperatorTable::leadingInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Checked after each digit, so value is at most 2147483647 before the next multiplication
        // and cannot overflow long long. "-2147483648" also stops here and gives exactly the
        // smallest int.
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    // Anything after the digits is ignored: " -12ab" gives -12. With no digits value is still 0,
    // so "+" and "abc" give 0.
    return int(negative ? -value : value);
}
