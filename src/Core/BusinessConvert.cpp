/*
 * Copies records between the AT layer's types and the values used by the work messages, in both
 * directions. Incoming text passes through a few helpers that find its end, pick a decoding and
 * cut it to a limit; the record converters then assign field by field. The profile decides which
 * optional fields are filled, how long some texts may be and how dates get their zone. A field
 * that is not valid or not enabled keeps the default of its output type. No state is kept between
 * calls.
 */
#include "Core/BusinessConvert.h"

#include "Platform/PropertyList.h"
#include "SystemUtility/CNSLog.h"
#include "SystemUtility/ConvertUtilty.h"

#include <QDate>
#include <QStringDecoder>
#include <QTime>

#include <cstring>

namespace BusinessConvert {

namespace {

// These limits count UTF-16 units of the decoded text, not bytes of the source buffer.
constexpr int kTextLimit = 2048;
constexpr int kImsiLimit = 15;
constexpr int kShortLimit = 21;
constexpr int kShortAlphaLimit = 8;
constexpr int kNumericAlphaLimit = 6;

// The capacity is deduced from the array type, so it cannot disagree with the buffer when a field
// changes size.
template <std::size_t N>
QString arrayText(const char (&buffer)[N], int maxLength)
{
    return fixedText(buffer, N, maxLength);
}

template <std::size_t N>
QString arrayText(const std::array<char, N>& buffer, int maxLength)
{
    return fixedText(buffer.data(), N, maxLength);
}

// A negative limit means no cut. With limit 8 and a high surrogate at index 7, the result has 7
// units, because the pair would otherwise lose its second half. The test for a limit above 0 keeps
// the index from becoming -1.
QString cut(QString text, int maxLength)
{
    if (maxLength >= 0 && text.size() > maxLength) {
        // Never keep half of a surrogate pair.
        const bool splitsPair = maxLength > 0 && text.at(maxLength - 1).isHighSurrogate();
        text.truncate(splitsPair ? maxLength - 1 : maxLength);
    }
    return text;
}

// ASCII only: a name with any other byte is not readable as ASCII and stays empty.
QString asciiText(const QString& latin1)
{
    // Works after either decoding of fixedText: a non-ASCII byte gives a character above 0x7F as
    // UTF-8 and as Latin-1 alike.
    for (QChar c : latin1) {
        if (c.unicode() > 0x7F)
            return QString();
    }
    return latin1;
}

} // namespace

QString fixedText(const char* text, std::size_t capacity, int maxLength)
{
    if (!text || capacity == 0)
        return QString();
    // A name that fills the whole buffer has no terminator, so the search stops at the capacity.
    const std::size_t length = strnlen(text, capacity);
    // The layer keeps names it decoded (UCS-2 operator names) as UTF-8; other text is read as
    // Latin-1, which never fails.
    const QByteArray bytes(text, static_cast<qsizetype>(length));
    // Stateless makes a sequence broken off at the end count as an error instead of being held for
    // a next call. A lone byte 0xE9, for example, is not valid UTF-8 and becomes "é" through the
    // Latin-1 branch.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in this assignment to a QString, so hasError has a meaning only after
    // it.
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        decoded = QString::fromLatin1(bytes);
    return cut(std::move(decoded), maxLength);
}

QString utf8Text(const std::string& text, int maxLength)
{
    // Unlike fixedText there is no Latin-1 fallback: invalid bytes become U+FFFD. The size is
    // passed along, so a zero byte does not end the text.
    return cut(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), maxLength);
}

QString wideText(const std::wstring& wide)
{
    int replaced = 0;
    QString text = PropertyList::storableString(ConvertUtilty::wcStringtoNstring(wide), &replaced);
    if (replaced > 0)
        CNSLOG(CNSLog::Warnning, "a text held %d character(s) that cannot be stored (NUL or lone surrogate): replaced by U+FFFD",
               replaced);
    return text;
}

std::string narrow(const QString& text)
{
    // Gives UTF-8, so a character outside ASCII takes more than one byte.
    return text.toStdString();
}

QDateTime dateTime(const TSmsDateTime& t, BusinessProfile::DateZone zone)
{
    const QDate date(t.wYear, t.bMonth, t.bDay);
    const QTime time(t.bHour, t.bMinute, t.bSecond);
    // Fields such as month 0 or hour 24 give an invalid QDateTime, which callers can test with
    // isValid.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    // Applies today's UTC offset to the message, whatever its date. Where winter is UTC+1 and
    // summer UTC+2, a July message at 12:00 converted in January becomes 12:00+01:00; the
    // local-time branch below would give it +02:00.
    if (zone == BusinessProfile::DateZone::Current) {
        const int offset = QDateTime::currentDateTime().offsetFromUtc();
        return QDateTime(date, time, Qt::OffsetFromUTC, offset);
    }
    return QDateTime(date, time, Qt::LocalTime);
}

BLEquipmentInfo equipmentInfo(const TEquipmentInfo& info, const BusinessProfile& profile)
{
    BLEquipmentInfo out;
    // Each bit vouches for one buffer; a text without its bit is not read and stays empty.
    const int valid = info.validity;
    if (valid & TEquipmentInfo::kManufacturer)
        out.strManufacturer = arrayText(info.manufacturer, kTextLimit);
    if (valid & TEquipmentInfo::kModel)
        out.strModel = arrayText(info.model, kTextLimit);
    if (valid & TEquipmentInfo::kRevision)
        out.strRevision = arrayText(info.revision, kTextLimit);
    if (valid & TEquipmentInfo::kSerialNumber)
        out.strSerialNumber = arrayText(info.serialNumber, kTextLimit);
    if (valid & TEquipmentInfo::kImsi)
        out.strImsi = arrayText(info.imsi, kImsiLimit);
    // These two need both the profile's consent and their own validity bit.
    if (profile.msisdnAndHardwareVersion) {
        if (valid & TEquipmentInfo::kMsisdn)
            out.strMsisdn = arrayText(info.msisdn, kShortLimit);
        if (valid & TEquipmentInfo::kHardwareVersion)
            out.strHardwareVersion = arrayText(info.hardwareVersion, kShortLimit);
    }
    return out;
}

BLNetworkInfo networkInfo(const TNetworkInfo& info, const BusinessProfile& profile)
{
    BLNetworkInfo out;
    out.nMode = info.base.mode;
    out.nFormat = info.base.format;
    // Taken whole, as -1 means no cut; the ASCII test below may then empty it.
    out.strOperator = arrayText(info.base.name, -1);
    if (profile.asciiOperatorName)
        out.strOperator = asciiText(out.strOperator);
    out.nAcT = info.base.accessTechnology;
    // Copied even when the provider name is not valid, so a set mask does not promise a name.
    out.nDisplayMask = info.serviceProvider.display;
    if (info.serviceProvider.valid) {
        // Never past the array, even when the name fills it without a terminator.
        const auto& name = info.serviceProvider.name;
        std::size_t length = 0;
        while (length < name.size() && name[length] != 0)
            ++length;
        out.strSpName = QString::fromUtf16(name.data(), static_cast<qsizetype>(length));
    }
    out.nRssi = info.signalLevel;
    out.nRoamState = info.roamingState;
    out.nBearer = info.bearer;
    if (profile.gprsState)
        out.nGprsState = info.packetRegState;
    return out;
}

BLNetworkListItem networkListItem(const TNetworkListItem& item, const BusinessProfile& profile)
{
    BLNetworkListItem out;
    out.nState = item.status;
    out.nAcT = item.accessTechnology;
    // The long name's limit comes from the profile, while the short and numeric names have fixed
    // ones.
    out.strLongAlpha = arrayText(item.longName, profile.networkLongNameLimit);
    out.strShortAlpha = arrayText(item.shortName, kShortAlphaLimit);
    out.strNumericAlpha = arrayText(item.numericName, kNumericAlphaLimit);
    return out;
}

BLPbItem pbItem(const TPbItem& item, const BusinessProfile& profile)
{
    BLPbItem out;
    out.nStore = item.store;
    out.nIndex = item.item.index;
    out.strName = wideText(item.item.info.name);
    // Reading through c_str ends the number at its first zero character. The limit applies in this
    // direction only; the reverse overload passes the number on uncut.
    out.strNumber = cut(QString::fromLatin1(item.item.info.number.c_str()), profile.pbNumberLimit);
    return out;
}

TPbItem pbItem(const BLPbItem& item)
{
    TPbItem out;
    out.store = item.nStore;
    out.item.index = item.nIndex;
    out.item.info.name = ConvertUtilty::NSStringToWCharString(item.strName);
    out.item.info.number = narrow(item.strNumber);
    return out;
}

TPbNewItem pbNewItem(const BLPBNewItem& item)
{
    TPbNewItem out;
    out.index = item.nStoreIn; // a new item carries its store here
    out.info.name = ConvertUtilty::NSStringToWCharString(item.strName);
    out.info.number = narrow(item.strNumber);
    return out;
}

BLSmsListItem listedSms(const TSmsListItem& item, const BusinessProfile& profile)
{
    BLSmsListItem out;
    out.nRef = item.nRef;
    out.nStoreIn = item.nStoreIn;
    out.nTag = item.nTag;
    out.nType = item.nType;
    out.strAddress = utf8Text(item.szAddress, kShortLimit);
    out.dateTime = dateTime(item.tDateTime, profile.dateZone);
    out.strContent = wideText(item.strContent);
    return out;
}

BLSmsListItem receivedSms(const TSmsListItem& item, int packetType, const BusinessProfile& profile)
{
    // Starts from the listed form, so both kinds of message share the same address cut and date
    // rule.
    BLSmsListItem out = listedSms(item, profile);
    out.nPacketType = packetType;
    out.nClass = item.nClass;
    out.nCompleted = item.nCompleted;
    // Only the part count and the report status depend on the profile; class and completeness are
    // copied regardless.
    if (profile.partAndReportFields) {
        out.nTotalPacket = item.nTotalPacket;
        out.nStatusReportStatus = item.nStatusReportStatus;
    }
    return out;
}

TSmsSendItem smsSendItem(const BLSmsSendItem& item)
{
    TSmsSendItem out;
    // Cut before the conversion, so the limit counts characters of the QString and not UTF-8
    // bytes. The message text is not cut here.
    out.szNumber = narrow(item.strNumber.left(kShortLimit));
    out.strContent = ConvertUtilty::NSStringToWCharString(item.strContent);
    return out;
}

} // namespace BusinessConvert
