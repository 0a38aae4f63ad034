#pragma once

#include "AT_Sublayer/Edition.h"
#include "AT_Sublayer/Utilities/AtUtilityBase.h"

#include <string>
#include <string_view>

// One "+CUSD:" answer of the network: its status (0 no further action, 1 further action required,
// 2 terminated by the network, 3 other local client answered, 4 operation not supported,
// 5 network time-out) and its decoded text.
struct TUssdItem {
    int status = 0;
    std::wstring text;
};

// USSD codes and the network's answers. The answer comes later as an unsolicited "+CUSD:" line that
// the core hands to Receive.
class CUssdUility : public CAtUtilityBase {
public:
    // Alphabets of a data coding scheme.
    static constexpr int kGsm7Bit = 0;
    static constexpr int kEightBit = 1;
    static constexpr int kUcs2 = 2;
    static constexpr int kReserved = 3;

    // How a USSD data coding scheme (the cell-broadcast scheme of 3GPP TS 23.038 section 5) lays
    // out its text.
    struct Coding {
        int alphabet = kGsm7Bit;
        bool languagePrefix = false; // 7-bit: "xx\r" before the text; UCS-2: two octets of language
        bool compressed = false;
    };

    explicit CUssdUility(Edition edition);

    int SendUssdCmd(const wchar_t* text);
    int SendUssdCancelCmd();
    int CheckUssdState(int& n);
    int SetUssdState(int& n);
    int Receive(const char* line, TUssdItem& item);
    int getEcodingFormat(int& set);
    int SelectTeCharacterSet(int id, int codePage, int part);

    // Set while the network waits for an answer of the user.
    bool dialogueOpen() const { return m_dialogueOpen != 0; }

    static Coding DecodeDcs(int dcs);
    static int DecodeDcsAlphabet(unsigned char dcs) { return DecodeDcs(dcs).alphabet; }
    // True for a character of the GSM default alphabet or of its extension table.
    static bool IsDefault7BitChar(wchar_t ch);
    // 0 when every character is a GSM character, else 2.
    static int GetEncodeType(std::wstring_view text);
    // The default-alphabet code of a character; false when it has none.
    static bool WCharToDefault7Bit(wchar_t ch, char& code);
    // One default-alphabet code per character; characters without one are dropped.
    static std::string WStringToDefault7Bit(std::wstring_view text);
    // The UCS-2 units of a text, written as 4 upper-case hexadecimal digits each (high byte first).
    static bool WStringToBigEndianUcs2(std::wstring_view text, std::string& hex);
    static int HexCharToInt(char c);
    // The text between the double quote at the start of p and the next one; 1 when p does not
    // start with a double quote or the closing one is missing.
    static int GetQuotationString(std::string_view p, std::string& out);

    // Decodes the quoted hexadecimal text of an answer with its data coding scheme. `teUcs2`: the
    // TE character set was "UCS2", so a 7-bit answer comes as one 16-bit group per code. 1 for
    // text that is not hexadecimal or does not fill its units.
    static int DecodeText(std::string_view hex, int dcs, bool teUcs2, Edition edition, std::wstring& text);
    // Reads one "+CUSD:" line into item. `statusRead` tells whether the line held a status at all
    // (without one, 0 is returned and item is unchanged). The text may be quoted or bare; text that
    // is not whole bytes of hexadecimal is taken as written. 1 for a text field that cannot be
    // read: a quote never closed, or hexadecimal that does not fill the units of its scheme.
    static int DecodeLine(std::string_view line, bool teUcs2, Edition edition, TUssdItem& item, bool& statusRead);

private:
    int sendCode(const std::string& text, int dcs);

    Edition m_edition;
    int m_dialogueOpen = 0;
};
