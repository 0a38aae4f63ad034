/*
 * Checks the steps between SMS text and modem data from both sides. The parser tests turn list and
 * read answers into entries, the split and date tests cover plain calculations, and the
 * CSmsUtility tests pack or delete messages in several editions. No modem is attached: packed
 * parts are inspected directly or encoded to octets, and the computer store is replaced by
 * callbacks.
 */
#include "AT_Sublayer/Utilities/Sms/SmsListReply.h"
#include "AT_Sublayer/Utilities/Sms/SmsUtility.h"
#include "AT_Sublayer/SmsCodec/SmsCodec.h"

#include <gtest/gtest.h>

// The fields between status and length vary, so the length is taken from the end of the header.
// Commas inside quotes do not separate: "3,1,\"a,b,c\",151" gives 151. When no length can be read
// the call fails with -1 there, yet index and status keep what was parsed.
TEST(SmsListReplyTest, HeaderLengthIsTheLastField)
{
    struct Case {
        const char* header;
        // True for headers that begin with a storage index, false for those that begin with the
        // status.
        bool withIndex;
        bool ok;
        int index, status, length;
    } cases[] = {
        { "3,1,,23", true, true, 3, 1, 23 },
        { "3,1,\"Doe, John\",23", true, true, 3, 1, 23 },
        { "3,1,\"a,b,c\",151", true, true, 3, 1, 151 },
        { "0,,24", false, true, -1, 0, 24 },
        { "x,\"Doe, John\",24", false, true, -1, 4, 24 },   // status does not parse: 4
        { "3,1,\"open,23", true, false, 3, 1, -1 },          // unterminated quote
        { "3,1", true, false, 3, 1, -1 },
        { "3,1,,", true, false, 3, 1, -1 },
        { "3,1,,99999999999", true, false, 3, 1, -1 },
        { "1,0,23", true, true, 1, 0, 23 },                 // alpha left out
        { "1,0,\"\",23", true, true, 1, 0, 23 },
        { "001,00,,023", true, true, 1, 0, 23 },            // leading zeros
        { " 1 , 0 , , 23 ", true, true, 1, 0, 23 },
        { "1,0,\"OK\",x", true, false, 1, 0, -1 },
    };
    for (const Case& c : cases) {
        // A new entry for each case keeps the values of one header from hiding a field the next
        // one fails to set.
        SmsListReply::Entry e;
        EXPECT_EQ(SmsListReply::ParseHeader(c.header, c.withIndex, e), c.ok) << c.header;
        if (c.withIndex) {
            EXPECT_EQ(e.nIndex, c.index) << c.header;
        }
        EXPECT_EQ(e.nStatus, c.status) << c.header;
        EXPECT_EQ(e.nPduLen, c.length) << c.header;
    }
}

TEST(SmsListReplyTest, CmglEntriesKeepTheirOrderAndAMissingPduIsEmpty)
{
    // The second header is followed straight by the third. That line must start a new entry and
    // not be taken as the PDU of the second.
    const auto entries = SmsListReply::ParseCmgl("\r\n+CMGL: 1,0,,5\r\nAABB\r\n+CMGL: 2,1,\"A, B\",7\r\n"
                                                 "+CMGL: 4,1,,6\r\nCCDD\r\n\r\nOK\r\n");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].nIndex, 1);
    EXPECT_EQ(entries[0].strPdu, "AABB");
    EXPECT_EQ(entries[1].nPduLen, 7);
    EXPECT_EQ(entries[1].strPdu, "");
    EXPECT_EQ(entries[2].nIndex, 4);
    EXPECT_EQ(entries[2].strPdu, "CCDD");

    // Entries are lines that begin with "+CMGL:", with or without the blank.
    const auto anchored = SmsListReply::ParseCmgl("\r\n+CMGL:7,1,,5\r\nAABB\r\nX+CMGL: 8,1,,5\r\nCCDD\r\n\r\nOK\r\n");
    // "X+CMGL: 8" does not begin the line, so it opens no entry, and the CCDD after it is not
    // added to entry 7.
    ASSERT_EQ(anchored.size(), 1u);
    EXPECT_EQ(anchored[0].nIndex, 7);
    EXPECT_EQ(anchored[0].strPdu, "AABB");

    SmsListReply::Entry e;
    EXPECT_TRUE(SmsListReply::ParseCmgr("\r\n+CMGR:0,5\r\nAABB\r\n\r\nOK\r\n", e));
    EXPECT_EQ(e.nStatus, 0);
    EXPECT_EQ(e.nPduLen, 5);
    EXPECT_TRUE(SmsListReply::ParseCmgr("\r\n+CMGR: 0,,5\r\nAABB\r\n\r\nOK\r\n", e));
    EXPECT_EQ(e.nPduLen, 5);
    // Reading a single message without a PDU is a failure, whereas a list keeps such an entry with
    // an empty PDU.
    EXPECT_FALSE(SmsListReply::ParseCmgr("\r\n+CMGR: 0,,5\r\n\r\nOK\r\n", e));
    EXPECT_FALSE(SmsListReply::ParseCmgr("\r\nOK\r\n", e));
}

// One message holds 160 septets, a part of a longer one 153. The euro sign and "[" take two
// septets each, an escape and a character. With 152 letters before the euro sign one septet is
// free, so the pair moves on: 152, then 1 + 10 = 11. For 81 brackets, 76 pairs fill 152 septets
// and 5 are left.
TEST(SmsPartsTest, SevenBitSplitsNeverCutAnEscapePair)
{
    struct Case {
        std::wstring text;
        // Counts characters of the text, not septets. An empty text still makes one part, of
        // length 0.
        std::vector<std::size_t> parts;
    } cases[] = {
        { std::wstring(160, L'a'), { 160 } },
        { std::wstring(161, L'a'), { 153, 8 } },
        { std::wstring(152, L'a') + L"\u20ac" + std::wstring(10, L'a'), { 152, 11 } },
        { std::wstring(80, L'['), { 80 } },
        { std::wstring(81, L'['), { 76, 5 } },
        { L"", { 0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmsParts::SplitDefault7Bit(c.text, Edition::A), c.parts) << c.text.size();
    // UCS-2 allows 70 characters in one message but 67 in each part, so 71 splits into 67 + 4. The
    // 134 below are exactly two full parts, with no empty third.
    EXPECT_EQ(SmsParts::SplitUcs2(std::wstring(70, L'\u0416')), std::vector<std::size_t>{ 70 });
    EXPECT_EQ(SmsParts::SplitUcs2(std::wstring(71, L'\u0416')), (std::vector<std::size_t>{ 67, 4 }));
    EXPECT_EQ(SmsParts::SplitUcs2(std::wstring(134, L'\u0416')), (std::vector<std::size_t>{ 67, 67 }));
}

TEST(SmsPartsTest, NewerComparesDatesNotFields)
{
    auto at = [](int y, int mo, int d, int h, int mi, int s) {
        TSmsDateTime t;
        t.wYear = static_cast<std::uint16_t>(y);
        t.bMonth = static_cast<std::uint8_t>(mo);
        t.bDay = static_cast<std::uint8_t>(d);
        t.bHour = static_cast<std::uint8_t>(h);
        t.bMinute = static_cast<std::uint8_t>(mi);
        t.bSecond = static_cast<std::uint8_t>(s);
        return t;
    };
    // The earlier date has the larger month, day and hour, so the year has to decide first. Equal
    // times are not newer, as the last check shows.
    EXPECT_TRUE(SmsParts::IsNewer(at(2024, 1, 1, 0, 0, 0), at(2023, 12, 31, 23, 59, 59)));
    EXPECT_FALSE(SmsParts::IsNewer(at(2023, 12, 31, 23, 59, 59), at(2024, 1, 1, 0, 0, 0)));
    EXPECT_TRUE(SmsParts::IsNewer(at(2024, 5, 1, 10, 0, 1), at(2024, 5, 1, 10, 0, 0)));
    EXPECT_FALSE(SmsParts::IsNewer(at(2024, 5, 1, 10, 0, 0), at(2024, 5, 1, 10, 0, 0)));
}

// The accented letter is not in the 7-bit alphabet, so it is either replaced or forces UCS-2. The
// Cyrillic letter forces UCS-2 in any case, which shows whether the accent was replaced before the
// encoding was chosen.
TEST(SmsUtilityTest, PacketMsgLatinSupportAndEncodingPerEdition)
{
    struct Case {
        Edition edition;
        int latin;
        std::wstring text;
        int encoding;
        std::uint8_t dcs;
        std::uint8_t third; // low octet of the third UCS-2 character
    } cases[] = {
        { Edition::A, 1, L"ol\u00e1", 0, 0x00, 0 },                 // accent replaced, 7-bit
        { Edition::A, 0, L"ol\u00e1", 1, 0x08, 0xE1 },
        { Edition::A, 1, L"ol\u00e1 \u0416", 1, 0x08, 0xE1 },       // UCS-2 keeps the accent
        { Edition::C, 0, L"ol\u00e1", 0, 0x00, 0 },                 // C always replaces
        { Edition::C, 0, L"ol\u00e1 \u0416", 1, 0x08, 'a' },        // even in UCS-2
    };
    for (const Case& c : cases) {
        CSmsUtility sms(c.edition);
        sms.SetLatinSupport(c.latin);
        std::vector<TTpduSubmit> parts;
        int encoding = -1;
        ASSERT_EQ(sms.PacketMsg({ "+123", c.text }, parts, encoding), 0);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(encoding, c.encoding) << editionProgramName(c.edition) << c.latin;
        EXPECT_EQ(parts[0].bDcs, c.dcs);
        // The plus sign is not kept among the digits. It is expressed by type 145, the
        // international number format.
        EXPECT_EQ(parts[0].tDestination.szDigits, "123");
        EXPECT_EQ(parts[0].tDestination.nType, 145);
        // Each UCS-2 character takes two octets, high one first, so the third character is at
        // offsets 4 and 5. A kept accent gives 0xE1 there.
        if (c.encoding == 1) {
            EXPECT_EQ(parts[0].tUserData.data[4], 0x00);
            EXPECT_EQ(parts[0].tUserData.data[5], c.third);
        }
    }
}

// Up to 143 the octet counts steps of five minutes: 0x47 is 71, and (71 + 1) * 5 = 360 minutes.
// From 167 to 196 it is days plus 166, so one day is 167 and a week 173. Above that it is weeks
// plus 192, which ends at 63 weeks, so 255 weeks are cut to 0xFF.
TEST(SmsUtilityTest, ValidityPeriodOctetIsTheSameInEveryEdition)
{
    struct Case {
        TSmsValidPeriod period;
        int octet;
    } cases[] = {
        { { 1, 0, 0, 6 }, 0x47 },   // 6 hours
        { { 1, 0, 1, 0 }, 0xA7 },   // 1 day
        { { 1, 1, 0, 0 }, 0xAD },   // 1 week
        { { 1, 255, 0, 0 }, 0xFF }, // the longest
    };
    for (Edition edition : { Edition::A, Edition::B, Edition::C }) {
        CSmsUtility sms(edition);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << editionProgramName(edition) << " " << int(c.period.bWeek) << "w "
                                            << int(c.period.bDay) << "d " << int(c.period.bHour) << "h");
            sms.SetValidPeriod(c.period);
            std::vector<TTpduSubmit> parts;
            int encoding = -1;
            ASSERT_EQ(sms.PacketMsg({ "+123", L"hi" }, parts, encoding), 0);
            ASSERT_EQ(parts.size(), 1u);
            TProtocalTpduData tpdu;
            std::uint8_t reference = 0;
            ASSERT_EQ(SmsCodec::EncodeTpduSubmit(parts[0], tpdu, reference), 0);
            // First octet, TP-MR, the destination (length, type, 2 octets for "123"), TP-PID,
            // TP-DCS, then TP-VP.
            ASSERT_GT(tpdu.nLength, 8);
            // Bits 3 and 4 of the first octet say which validity format follows. Without the
            // relative format the octet checked next would mean something else.
            EXPECT_EQ(tpdu.data[0] & 0x18, 0x10) << "relative format";
            // The fields before it take 1 + 1 + 4 + 1 + 1 = 8 octets, hence offset 8.
            EXPECT_EQ(tpdu.data[8], c.octet);
        }
    }
}

TEST(SmsUtilityTest, DeletingAComputerStoreRowIsRefusedInEditionC)
{
    struct Removed {
        // The callback has no object of its own. The context pointer is the vector registered
        // below, and it collects the references in the order of removal.
        static int remove(void* ctx, const char*, int reference)
        {
            static_cast<std::vector<int>*>(ctx)->push_back(reference);
            return 0;
        }
        static int list(void*, const char*, std::vector<TSMSRecordInPC>&) { return 0; }
        static int save(void*, const char*, const char*, int, int&) { return 0; }
    };
    struct Case {
        Edition edition;
        // The packets are removed from the last to the first, so the row with 11 and 12 gives 12,
        // 11.
        int result;
        std::vector<int> removed;
    } cases[] = { { Edition::A, 0, { 12, 11 } }, { Edition::B, 0, { 12, 11 } }, { Edition::C, 1, {} } };
    for (const Case& c : cases) {
        SCOPED_TRACE(editionProgramName(c.edition));
        CSmsUtility sms(c.edition);
        std::vector<int> removed;
        sms.RegisterPCCallback(&removed, Removed::list, Removed::save, Removed::remove, 0);
        CMsgListTableItem row;
        row.nStoreIn = kSmsStorePc;
        row.bTotal = row.bPresent = 2;
        row.packets = { { 11, 1, L"a" }, { 12, 2, L"b" } };
        EXPECT_EQ(sms.DeleteMsg(row), c.result);
        EXPECT_EQ(removed, c.removed);
        // A successful delete empties the row as well. The refusal calls no callback and leaves
        // both packets.
        EXPECT_EQ(row.packets.size(), c.removed.empty() ? 2u : 0u);
    }
}
