#include "Module/SMS/SMSTextCounter.h"

#include "AT_Sublayer/SmsCodec/GsmAlphabet.h"
#include "SystemUtility/CStringUtility.h"

namespace SMSTextCounter {

SMSTextFigures figures(const QString& text, Edition edition)
{
    const SmsLengthInfo info =
        GetMessageInfo(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(text.size()), edition);
    SMSTextFigures result;
    result.used = info.used;
    result.capacity = info.capacity;
    result.parts = info.used < 1 ? 1 : info.parts;
    return result;
}

qsizetype fittingLength(const QString& text, Edition edition)
{
    const qsizetype length = text.size();
    if (GetMessageInfo(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(length), edition).remaining >= 0)
        return length;

    // As a 7-bit text, with GetMessageInfo's part rule (an escape pair never straddles two parts),
    // up to the first unit that only UCS-2 can carry.
    int total = 0;
    int fullParts = 0;
    int current = 0;
    qsizetype k = 0;
    for (; k < length; ++k) {
        char32_t ch = text.at(k).unicode();
        if (edition != Edition::C)
            ch = gsmLatamReplacement(ch);
        const int cost = gsmSeptetCost(ch, edition);
        if (cost == 0)
            break;
        total += cost;
        current += cost;
        if (current > kSms7BitPerPart) {
            ++fullParts;
            current = cost;
        }
        const int used = total <= kSms7BitSinglePart ? total : fullParts * kSms7BitPerPart + current;
        if (used > kSms7BitMaxLength)
            return k; // the 7-bit start is longer than any UCS-2 text can be
    }

    // Unit k makes every longer start a UCS-2 text, which fits up to its unit capacity.
    const qsizetype firstUcs2 = k;
    qsizetype ucs2Fit = std::min<qsizetype>(length, kSmsUcs2MaxLength);
    if (ucs2Fit < length && text.at(ucs2Fit - 1).isHighSurrogate())
        --ucs2Fit;
    return ucs2Fit > firstUcs2 ? ucs2Fit : firstUcs2;
}

QString cutToFit(const QString& text, Edition edition)
{
    const qsizetype fit = fittingLength(text, edition);
    return fit == text.size() ? text : text.left(fit);
}

} // namespace SMSTextCounter
