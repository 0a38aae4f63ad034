// Builds the bundle's operator tables from the mobile-broadband provider database
// (serviceproviders.xml):
//   PredefinedProfile  one line per internet access point of each network code: account name,
//                      MCC+MNC, dial number, user name, password, APN, authentication type,
//                      SPN, (unused), DNS 1, DNS 2
//   PLMN               one line per network code: MCC+MNC and the operator's name
// UTF-16 little-endian with a byte-order mark, lines ended by "\r\n", fields separated by "\t".
//
// usage: operator_table_generator <serviceproviders.xml> <output folder>

#include <tinyxml.h>

#include <QDir>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include <cstdio>

namespace {

const QString kDialNumber = QStringLiteral("*99#");

// Tabs and line breaks would split a field or a line.
QString field(const char* text)
{
    // TinyXML returns null for a missing attribute or text, which becomes an empty field here.
    QString value = QString::fromUtf8(text ? text : "");
    for (QChar& c : value)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    // Also trims the ends and reduces runs of white space to one space: "  Foo \n Bar " becomes
    // "Foo Bar".
    return value.simplified();
}

// A missing element and an empty one both give an empty string, so the column stays in the line.
QString childText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent->FirstChildElement(name);
    return child ? field(child->GetText()) : QString();
}

// The untranslated name when there is one, else the first.
QString nameOf(const TiXmlElement* element)
{
    const TiXmlElement* first = element->FirstChildElement("name");
    for (const TiXmlElement* name = first; name; name = name->NextSiblingElement("name"))
        if (!name->Attribute("xml:lang"))
            return field(name->GetText());
    return first ? field(first->GetText()) : QString();
}

bool isInternetAccess(const TiXmlElement* apn)
{
    const TiXmlElement* usage = apn->FirstChildElement("usage");
    if (!usage)
        return true; // the database's default usage
    // An access point may list several usages; one of type "internet" is enough.
    for (; usage; usage = usage->NextSiblingElement("usage")) {
        const char* type = usage->Attribute("type");
        if (type && QByteArray(type) == "internet")
            return true;
    }
    return false;
}

// Gives 0 for none, 1 for PAP and 2 for CHAP. A stated method wins; when it is missing or unknown,
// a user name implies PAP, so user "web" without an authentication element gives 1.
int authTypeOf(const TiXmlElement* apn, const QString& userName)
{
    if (const TiXmlElement* auth = apn->FirstChildElement("authentication")) {
        const QByteArray method = auth->Attribute("method") ? auth->Attribute("method") : "";
        if (method == "chap")
            return 2;
        if (method == "pap")
            return 1;
        if (method == "none")
            return 0;
    }
    return userName.isEmpty() ? 0 : 1;
}

bool writeTable(const QString& path, const QStringList& lines)
{
    // The encoder puts the byte-order mark before its first output, so the whole table goes
    // through a single encode call.
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // join() separates lines but does not end the last one, hence the extra line break. An empty
    // list still yields the mark and one line break.
    QByteArray bytes = encoder.encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // run leaves an existing table as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

// Exit status is 2 for wrong usage, 1 for unreadable input or a failed write, and 0 on success.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <serviceproviders.xml> <output folder>\n", argv[0]);
        return 2;
    }
    TiXmlDocument document(argv[1]);
    // Forcing UTF-8 matches field(), which decodes all text as UTF-8.
    if (!document.LoadFile(TIXML_ENCODING_UTF8)) {
        std::fprintf(stderr, "%s: %s (line %d)\n", argv[1], document.ErrorDesc(), document.ErrorRow());
        return 1;
    }
    const TiXmlElement* root = document.FirstChildElement("serviceproviders");
    if (!root) {
        std::fprintf(stderr, "%s: no <serviceproviders>\n", argv[1]);
        return 1;
    }

    QStringList profiles;
    QStringList plmn;
    QSet<QString> namedCodes;
    // Each network code of a provider is combined with each of its internet access points: two
    // codes and three such points give six profile lines, but at most two PLMN lines.
    for (const TiXmlElement* country = root->FirstChildElement("country"); country;
         country = country->NextSiblingElement("country")) {
        for (const TiXmlElement* provider = country->FirstChildElement("provider"); provider;
             provider = provider->NextSiblingElement("provider")) {
            const QString operatorName = nameOf(provider);
            const TiXmlElement* gsm = provider->FirstChildElement("gsm");
            // Providers without a gsm section have no network codes to list, and a nameless one
            // could not be labelled in either table.
            if (!gsm || operatorName.isEmpty())
                continue;
            for (const TiXmlElement* id = gsm->FirstChildElement("network-id"); id;
                 id = id->NextSiblingElement("network-id")) {
                // "262" and "01" give "26201". With one part missing, the code normally falls
                // below five characters and is skipped; a space left inside by field() also rules
                // it out.
                const QString code = field(id->Attribute("mcc")) + field(id->Attribute("mnc"));
                if (code.size() < 5 || code.contains(QLatin1Char(' ')))
                    continue;
                // A lookup takes the first entry of a code.
                if (!namedCodes.contains(code)) {
                    // The set guards only the PLMN table: the first provider in document order
                    // names a shared code, while later providers still add profiles for it.
                    namedCodes.insert(code);
                    plmn.append(code + QLatin1Char('\t') + operatorName);
                }
                for (const TiXmlElement* apn = gsm->FirstChildElement("apn"); apn;
                     apn = apn->NextSiblingElement("apn")) {
                    const QString accessPoint = field(apn->Attribute("value"));
                    if (accessPoint.isEmpty() || !isInternetAccess(apn))
                        continue;
                    const QString apnName = nameOf(apn);
                    const QString userName = childText(apn, "username");
                    QStringList dns;
                    for (const TiXmlElement* server = apn->FirstChildElement("dns"); server;
                         server = server->NextSiblingElement("dns"))
                        dns.append(field(server->GetText()));
                    // Pads with empty strings or cuts off extra servers, so at(0) and at(1) below
                    // are always valid.
                    dns.resize(2);
                    // Columns are told apart by position alone, so empty values must stay in the
                    // list. The account name reads "Operator (Plan)", or just "Operator" when the
                    // access point has no name or the same one.
                    profiles.append(QStringList{
                        apnName.isEmpty() || apnName == operatorName
                            ? operatorName
                            : operatorName + QStringLiteral(" (") + apnName + QLatin1Char(')'),
                        code,
                        kDialNumber,
                        userName,
                        childText(apn, "password"),
                        accessPoint,
                        QString::number(authTypeOf(apn, userName)),
                        QString(), // SPN: the database has none
                        QString(),
                        dns.at(0),
                        dns.at(1),
                    }.join(QLatin1Char('\t')));
                }
            }
        }
    }

    // The argument arrives in the local 8-bit encoding. mkpath(".") creates the folder itself with
    // any missing parents, and succeeds if it already exists.
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    // The second table is not attempted when the first fails.
    if (!writeTable(out.filePath(QStringLiteral("PredefinedProfile")), profiles)
        || !writeTable(out.filePath(QStringLiteral("PLMN")), plmn))
        return 1;
    // The sizes are cast because the width of Qt's size type depends on the platform, while %lld
    // does not.
    std::printf("%lld profiles, %lld network codes\n", qlonglong(profiles.size()), qlonglong(plmn.size()));
    return 0;
}
