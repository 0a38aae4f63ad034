/*
 * Checks CSTKCodec on literal texts, with no modem or layer behind it. In one direction "+STGI"
 * answers are decoded into request structs, with 0 for success and 1 for a failure; in the other,
 * response structs become "AT+STGR" command lines. Both directions rest on the same text forms:
 * quoted hex that holds GSM 7-bit characters or, after a leading 80, 81 or 82, the UCS-2 forms.
 * Several tests decode into the same struct again, so they also check that flags and texts of the
 * answer before do not survive.
 */
#include "AT_Sublayer/SAT/STKCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Takes ints so that the tables can list plain hex numbers; a braced list of ints would not
// convert to a vector of octets without the cast for each value.
std::vector<std::uint8_t> bytes(std::initializer_list<int> list)
{
    std::vector<std::uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

TEST(STKCodec, CommandTypeFromTheAnswer)
{
    // A readable number without a known command, such as 21, is a success with type UNKNOWN; an
    // unreadable, missing or overflowing number is a failure. The type is kept as an int, so 258
    // can be given as a bare number.
    struct Case {
        const char* answer;
        int result;
        int type;
    } cases[] = {
        { "\r\n+STGI: 17,0,0,\"4D656E75\",0,2\r\n", 0, STK_CMD_SET_UP_MENU },
        { "+STGI:1", 0, STK_CMD_DISPLAY_TEXT },
        { "+STGI: 6,\"\",1,100,0", 0, STK_CMD_PLAY_TONE },
        { "+STGI: 20", 0, STK_CMD_END_OF_SESSION },
        { "+STGI: 258", 0, 258 },
        { "+STGI: 21", 0, STK_CMD_UNKNOWN },
        { "+STGI: 0", 0, STK_CMD_UNKNOWN },
        { "", 1, STK_CMD_UNKNOWN },
        { "\r\nOK\r\n", 1, STK_CMD_UNKNOWN },
        { "+STGI:", 1, STK_CMD_UNKNOWN },
        { "+STGI: x,1", 1, STK_CMD_UNKNOWN },
        { "+STGI: 99999999999999", 1, STK_CMD_UNKNOWN },
    };
    CSTKCodec codec;
    for (const auto& c : cases) {
        // Starts with a type that no row expects, so UNKNOWN after a failure must have been
        // written by the call.
        ESTKProactiveCommandType type = STK_CMD_REFRESH;
        EXPECT_EQ(codec.GetProactiveCommandType(c.answer, type), c.result) << c.answer;
        EXPECT_EQ(type, c.type) << c.answer;
    }
}

TEST(STKCodec, AlphaIdentifierForms)
{
    // Form 81 holds a count, a base and the characters. Base 08 shifted left by 7 is 0x0400; 9F
    // has its top bit set and adds 1F, giving U+041F, while 41 is the GSM letter A. Form 82 gives
    // the base in full: 0x0410 plus 0F from 8F is again U+041F. A count beyond the data reads what
    // is there, and a smaller one stops early.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        std::wstring text;
    } cases[] = {
        { "Gsm", bytes({ 0x48, 0x65, 0x6C, 0x6C, 0x6F }), L"Hello" },
        { "GsmStopsAtFF", bytes({ 0x41, 0x42, 0xFF, 0x43 }), L"AB" },
        { "GsmEscapePair", bytes({ 0x1B, 0x65, 0x31 }), L"\u20AC1" },
        { "GsmEscapeWithoutExtensionIsBlank", bytes({ 0x1B, 0x41 }), L" A" },
        { "GsmEscapeAtEnd", bytes({ 0x41, 0x1B }), L"A " },
        { "Ucs2", bytes({ 0x80, 0x04, 0x1F, 0x04, 0x40 }), L"\u041F\u0440" },
        { "Ucs2StopsAtFFFF", bytes({ 0x80, 0x00, 0x41, 0xFF, 0xFF, 0x00, 0x42 }), L"A" },
        { "Ucs2OddByteDropped", bytes({ 0x80, 0x00, 0x41, 0x00 }), L"A" },
        { "Ucs2Empty", bytes({ 0x80 }), L"" },
        { "HalfPage81", bytes({ 0x81, 0x03, 0x08, 0x9F, 0x41, 0x80 }), L"\u041FA\u0400" },
        { "HalfPage81CountBeyondData", bytes({ 0x81, 0xFF, 0x08, 0x9F }), L"\u041F" },
        { "HalfPage81CountShort", bytes({ 0x81, 0x01, 0x08, 0x9F, 0x9F }), L"\u041F" },
        { "HalfPage81NoBase", bytes({ 0x81, 0x05 }), L"" },
        { "HalfPage81Alone", bytes({ 0x81 }), L"" },
        { "Base82", bytes({ 0x82, 0x02, 0x04, 0x10, 0x8F, 0x41 }), L"\u041FA" },
        { "Base82Truncated", bytes({ 0x82, 0x02, 0x04 }), L"" },
        { "Base82CountBeyondData", bytes({ 0x82, 0x40, 0x04, 0x10, 0x81 }), L"\u0411" },
        { "Empty", {}, L"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSTKCodec::AlphaIdentifierToWstring(c.data), c.text) << c.name;
}

TEST(STKCodec, QuotedFieldsMustBeQuotedHex)
{
    // The old text shows that a success replaces it, also when the field is an empty pair of
    // quotes. Blanks around the quotes are allowed.
    std::wstring text = L"old";
    EXPECT_EQ(CSTKCodec::GetQuotationWString("\"4869\"", text), 0);
    EXPECT_EQ(text, L"Hi");
    EXPECT_EQ(CSTKCodec::GetQuotationWString(" \"\" ", text), 0);
    EXPECT_EQ(text, L"");
    // Refused are a missing quote on either side, an odd number of digits, a digit that is not
    // hex, a lone quote and an empty field. The last differs from "\"\"", which is a valid empty
    // text.
    for (const char* field : { "4869", "\"4869", "4869\"", "\"486\"", "\"48G9\"", "\"", "" })
        EXPECT_EQ(CSTKCodec::GetQuotationWString(field, text), 1) << field;
}

TEST(STKCodec, DisplayText)
{
    CSTKCodec codec;
    TSTKDisplayTextReq req;
    // After the command number come priority, clearing, text, immediate response, icon and
    // duration. The line ends and the final "OK" around the answer must not get into the last
    // field.
    ASSERT_EQ(codec.DecodeDisplayTextReq("\r\n+STGI: 1,1,0,\"48656C6C6F\",1,0,10\r\n\r\nOK\r\n", req), 0);
    EXPECT_TRUE(req.highPriority);
    EXPECT_FALSE(req.clearAfterDelay);
    EXPECT_TRUE(req.textPresent);
    EXPECT_EQ(req.text, L"Hello");
    EXPECT_TRUE(req.immediateResponsePresent);
    EXPECT_TRUE(req.immediateResponse);
    EXPECT_FALSE(req.icon);
    EXPECT_TRUE(req.durationPresent);
    EXPECT_EQ(req.duration, 10);

    // Empty fields are allowed but have to be there: the comma at the end stands for an empty
    // duration. The struct still holds the values from above, so the false flags show that the
    // decoder reset them.
    ASSERT_EQ(codec.DecodeDisplayTextReq("+STGI: 1,0,1,,,1,", req), 0);
    EXPECT_FALSE(req.highPriority);
    EXPECT_TRUE(req.clearAfterDelay);
    EXPECT_FALSE(req.textPresent);
    EXPECT_FALSE(req.immediateResponsePresent);
    EXPECT_TRUE(req.icon);
    EXPECT_FALSE(req.durationPresent);

    // An optional field may be empty, but one with content has to be readable: "x" is no number,
    // and "4" is half an octet.
    EXPECT_EQ(codec.DecodeDisplayTextReq("+STGI: 1,x,0,,,1,", req), 1);
    EXPECT_EQ(codec.DecodeDisplayTextReq("+STGI: 1,0,0,\"4\",,1,", req), 1);
}

TEST(STKCodec, InkeyInputAndTone)
{
    CSTKCodec codec;
    TSTKGetInkeyReq inkey;
    ASSERT_EQ(codec.DecodeGetInkeyReq("+STGI: 2,2,1,\"5965733F\",0,0", inkey), 0);
    EXPECT_EQ(inkey.format, 2);
    EXPECT_TRUE(inkey.help);
    EXPECT_EQ(inkey.text, L"Yes?");
    EXPECT_FALSE(inkey.durationPresent); // 0 is no duration
    // An empty format is told as -1, since 0 could be a value sent by the card. The duration of 30
    // sets the flag that the 0 above left clear.
    ASSERT_EQ(codec.DecodeGetInkeyReq("+STGI: 2,,0,,0,30", inkey), 0);
    EXPECT_EQ(inkey.format, -1);
    EXPECT_TRUE(inkey.durationPresent);
    EXPECT_EQ(inkey.duration, 30);

    TSTKGetInputReq input;
    // The two lengths, 4 and 8, stand between the prompt and the default text, so a decoder that
    // is off by one field would mix up numbers and quoted texts.
    ASSERT_EQ(codec.DecodeGetInputReq("+STGI: 3,1,0,,1,\"50494E\",4,8,\"31323334\",0", input), 0);
    EXPECT_EQ(input.format, 1);
    EXPECT_TRUE(input.echo); // echo is on when the value is 0
    EXPECT_TRUE(input.help);
    EXPECT_EQ(input.text, L"PIN");
    EXPECT_EQ(input.minLength, 4);
    EXPECT_EQ(input.maxLength, 8);
    EXPECT_TRUE(input.defaultTextPresent);
    EXPECT_EQ(input.defaultText, L"1234");
    // All fields from the text on are empty, yet the answer is valid. Echo is off here because its
    // field is 1.
    ASSERT_EQ(codec.DecodeGetInputReq("+STGI: 3,,1,,0,,,,,", input), 0);
    EXPECT_FALSE(input.echo);
    EXPECT_EQ(input.format, -1);
    EXPECT_FALSE(input.minLengthPresent);

    TSTKPlayToneReq tone;
    ASSERT_EQ(codec.DecodePlayToneReq("+STGI: 6,\"52696E67\",1,500,0", tone), 0);
    EXPECT_EQ(tone.text, L"Ring");
    EXPECT_EQ(tone.tone, 1);
    EXPECT_EQ(tone.duration, 500);
}

TEST(STKCodec, MenusAndItemLists)
{
    CSTKCodec codec;
    // Shared by the menu and the item list. The second name is UCS-2 behind its 80 marker, and the
    // third line repeats the "+STGI: " prefix, which has to be skipped for the line to count as an
    // item.
    const std::string items = "1,0,0,\"4E657773\"\r\n2,1,0,\"8000530070006F00720074\"\r\n+STGI: 3,0,1,\"48656C70\"\r\n";
    TSTKSetupMenuReq menu;
    ASSERT_EQ(codec.DecodeSetupMenuReq("\r\n+STGI: 17,1,0,\"4D656E75\",0,3\r\n" + items + "\r\nOK\r\n", menu), 0);
    EXPECT_TRUE(menu.help);
    EXPECT_EQ(menu.title, L"Menu");
    EXPECT_EQ(menu.itemCount, 3);
    ASSERT_EQ(menu.items.size(), 3u);
    EXPECT_EQ(menu.items[0].name, L"News");
    EXPECT_EQ(menu.items[1].item, 2);
    EXPECT_EQ(menu.items[1].name, L"Sport");
    EXPECT_TRUE(menu.items[1].nextAction);
    // Holds here although the second item alone has its own flag set.
    EXPECT_TRUE(menu.nextAction);
    EXPECT_TRUE(menu.items[2].icon);

    // Three announced, two there.
    ASSERT_EQ(codec.DecodeSetupMenuReq("+STGI: 17,0,0,\"4D656E75\",0,3\r\n1,0,0,\"41\"\r\n2,0,0,\"42\"\r\n\r\nOK\r\n", menu),
              1);
    // A short list is a failure, but the items read up to that point stay in the struct.
    EXPECT_EQ(menu.items.size(), 2u);
    // A huge count reads what is there.
    ASSERT_EQ(codec.DecodeSetupMenuReq("+STGI: 17,0,0,,0,2147483647\r\n1,0,0,\"41\"", menu), 1);
    // The announced number must not be used to reserve memory or as a count to trust; the lines
    // that are there end the reading.
    EXPECT_EQ(menu.items.size(), 1u);
    // The count is required.
    EXPECT_EQ(codec.DecodeSetupMenuReq("+STGI: 17,0,0,\"4D656E75\",0,\r\n1,0,0,\"41\"", menu), 1);
    // A line without its fields ends the list.
    ASSERT_EQ(codec.DecodeSetupMenuReq("+STGI: 17,0,0,,0,2\r\n1\r\n2,0,0,\"42\"", menu), 1);
    // The good second line is not read either: the reading stops at the broken line and does not
    // skip it.
    EXPECT_TRUE(menu.items.empty());

    TSTKSelectItemReq select;
    // The last header field announces 2, while the shared text has three lines; the third is left
    // unread.
    ASSERT_EQ(codec.DecodeSelectItemReq("+STGI: 11,0,0,1,\"5069636B\",2,0,2\r\n" + items, select), 0);
    EXPECT_TRUE(select.presentation);
    EXPECT_EQ(select.title, L"Pick");
    EXPECT_TRUE(select.defaultItemPresent);
    EXPECT_EQ(select.defaultItem, 2);
    ASSERT_EQ(select.items.size(), 2u);
    // The header stops before the count, and without the count the answer fails, as it does for
    // the menu.
    EXPECT_EQ(codec.DecodeSelectItemReq("+STGI: 11,0,0,1,\"5069636B\",2,0", select), 1);
}

TEST(STKCodec, ShortCommands)
{
    CSTKCodec codec;
    TSTKSendUSSDReq ussd;
    ASSERT_EQ(codec.DecodeSendUSSDReq("+STGI: 14,\"42616C616E6365\"", ussd), 0);
    EXPECT_EQ(ussd.text, L"Balance");
    // A comma with nothing behind it is an empty text and succeeds; without the comma the field is
    // missing and the decoding fails.
    ASSERT_EQ(codec.DecodeSendUSSDReq("+STGI: 14,", ussd), 0);
    EXPECT_FALSE(ussd.textPresent);
    EXPECT_EQ(codec.DecodeSendUSSDReq("+STGI: 14", ussd), 1);

    TSTKSendSSReq ss;
    EXPECT_EQ(codec.DecodeSendSSReq("+STGI: 13,\"41\"", ss), 0);
    TSTKSendSMSReq sms;
    // The text is just the UCS-2 marker without characters. It counts as present because the field
    // had content, even though no character comes out of it.
    EXPECT_EQ(codec.DecodeSendSMSReq("+STGI: 12,\"80\"", sms), 0);
    EXPECT_TRUE(sms.textPresent);

    TSTKSendDTMFReq dtmf;
    // The digits are taken as they stand between the quotes and not as hex, since '#' has to pass.
    // The quotes are still required, as the next call shows.
    ASSERT_EQ(codec.DecodeSendDTMFReq("+STGI: 23,,\"12#\"", dtmf), 0);
    EXPECT_FALSE(dtmf.textPresent);
    EXPECT_EQ(dtmf.dtmf, "12#");
    EXPECT_EQ(codec.DecodeSendDTMFReq("+STGI: 23,,12#", dtmf), 1);

    TSTKSetupIdleModeTextReq idle;
    ASSERT_EQ(codec.DecodeSetupIdleModeTextReq("+STGI: 18,\"4F70\",1", idle), 0);
    EXPECT_EQ(idle.text, L"Op");
    EXPECT_TRUE(idle.icon);

    TSTKSetupEventListReq events;
    // Two hex digits an event: "0405" gives 4 and 5. The quotes may be left out here, so 0A alone
    // gives 10, but "040" leaves half an octet and fails.
    ASSERT_EQ(codec.DecodeSetupEventListReq("+STGI: 16,\"0405\"\r\n\r\nOK\r\n", events), 0);
    EXPECT_EQ(events.events, (std::vector<int> { 4, 5 }));
    ASSERT_EQ(codec.DecodeSetupEventListReq("+STGI: 16,0A", events), 0);
    EXPECT_EQ(events.events, (std::vector<int> { 10 }));
    EXPECT_EQ(codec.DecodeSetupEventListReq("+STGI: 16,\"040\"", events), 1);
    EXPECT_EQ(codec.DecodeSetupEventListReq("+STGI: 16", events), 1);

    TSTKRefreshReq refresh;
    ASSERT_EQ(codec.DecodeRefreshReq("+STGI: 9,4", refresh), 0);
    EXPECT_EQ(refresh.type, 4);

    TSTKLanguageNotificationReq language;
    ASSERT_EQ(codec.DecodeLanguageNotificationReq("+STGI: 24,1,\"de\"", language), 0);
    EXPECT_TRUE(language.specific);
    EXPECT_EQ(language.language, "de");

    TSTKIdleScreenNotification idleScreen;
    ASSERT_EQ(codec.DecodeIdleScreenNotification("+STGI: 256,1", idleScreen), 0);
    EXPECT_TRUE(idleScreen.enabled);
    TSTKUserActivityNotification activity;
    ASSERT_EQ(codec.DecodeUserActivityNotification("+STGI: 257,0", activity), 0);
    EXPECT_FALSE(activity.enabled);

    TSTKSetupCallReq call;
    // Set beforehand so that the check below can see that the call emptied the struct although it
    // reports 1.
    call.number = "123";
    EXPECT_EQ(codec.DecodeSetupCallReq("+STGI: 15,\"41\",\"123\"", call), 1);
    EXPECT_TRUE(call.number.empty());
}

// Every decoder on every cut of a valid answer: a cut before the last field's comma is a missing
// field (1), and no cut reads past what is there (checked by the sanitizer build).
TEST(STKCodec, TruncatedAnswers)
{
    CSTKCodec codec;
    using Decode = std::function<int(std::string_view)>;
    // The requests differ in type, so each lambda makes its own and passes on just the result; one
    // loop can then serve them all, and nothing is carried over from one cut to the next.
    struct Case {
        const char* name;
        std::string answer;
        Decode decode;
    } cases[] = {
        { "DisplayText", "+STGI: 1,1,0,\"48656C6C6F\",1,0,10",
          [&](std::string_view a) { TSTKDisplayTextReq r; return codec.DecodeDisplayTextReq(a, r); } },
        { "GetInkey", "+STGI: 2,2,1,\"59\",0,5",
          [&](std::string_view a) { TSTKGetInkeyReq r; return codec.DecodeGetInkeyReq(a, r); } },
        { "GetInput", "+STGI: 3,1,0,,1,\"50\",4,8,\"31\",0",
          [&](std::string_view a) { TSTKGetInputReq r; return codec.DecodeGetInputReq(a, r); } },
        { "PlayTone", "+STGI: 6,\"52\",1,500,0",
          [&](std::string_view a) { TSTKPlayToneReq r; return codec.DecodePlayToneReq(a, r); } },
        { "SelectItem", "+STGI: 11,0,0,1,\"50\",2,0,1\r\n1,0,0,\"41\"",
          [&](std::string_view a) { TSTKSelectItemReq r; return codec.DecodeSelectItemReq(a, r); } },
        { "SetupMenu", "+STGI: 17,1,0,\"4D\",0,1\r\n1,0,0,\"8000410042\"",
          [&](std::string_view a) { TSTKSetupMenuReq r; return codec.DecodeSetupMenuReq(a, r); } },
        { "IdleModeText", "+STGI: 18,\"820204108F41\",1",
          [&](std::string_view a) { TSTKSetupIdleModeTextReq r; return codec.DecodeSetupIdleModeTextReq(a, r); } },
        { "SendDTMF", "+STGI: 23,\"8103089F4180\",\"12\"",
          [&](std::string_view a) { TSTKSendDTMFReq r; return codec.DecodeSendDTMFReq(a, r); } },
        { "SendUSSD", "+STGI: 14,\"81FF089F\"",
          [&](std::string_view a) { TSTKSendUSSDReq r; return codec.DecodeSendUSSDReq(a, r); } },
        { "EventList", "+STGI: 16,\"0405\"",
          [&](std::string_view a) { TSTKSetupEventListReq r; return codec.DecodeSetupEventListReq(a, r); } },
        { "Language", "+STGI: 24,1,\"de\"",
          [&](std::string_view a) { TSTKLanguageNotificationReq r; return codec.DecodeLanguageNotificationReq(a, r); } },
    };
    for (const auto& c : cases) {
        // Looks in the header line alone: the menu and the item list have commas in their item
        // lines too, and one of those would move the limit past the required fields.
        const std::size_t lastComma = c.answer.substr(0, c.answer.find('\r')).rfind(',');
        for (std::size_t cut = 0; cut < c.answer.size(); ++cut) {
            // A copy that ends at the cut. A view into the full answer would have the remaining
            // characters right behind it, and reading too far would go unnoticed.
            const std::string prefix = c.answer.substr(0, cut);
            const int result = c.decode(prefix);
            // A cut at the comma's own position leaves the comma out. In the language answer it
            // stands at 11, so a cut of 11 gives "+STGI: 24,1" and must fail. Longer cuts may
            // succeed or fail, depending on the last field, and are run without a check of the
            // result.
            if (cut <= lastComma) {
                EXPECT_EQ(result, 1) << c.name << " cut at " << cut;
            }
        }
    }
}

TEST(STKCodec, QuotedTextForResponses)
{
    // The GSM alphabet is used when the text fits: the euro sign becomes the pair 1B65. One
    // character outside it turns the whole text into UCS-2 behind 80, so "A" is then sent as 0041.
    // U+1F600 needs the surrogates D83D and DE00. Asking for UCS-2 gives that form even for "Hi".
    struct Case {
        std::wstring text;
        int format;
        std::string quoted;
    } cases[] = {
        { L"Hi", STK_FORMAT_SMS_ALPHABET, "\"4869\"" },
        { L"@\u20AC", STK_FORMAT_DIGITS, "\"001B65\"" },
        { L"\u00E9", STK_FORMAT_SMS_ALPHABET, "\"05\"" },
        { L"Hi", STK_FORMAT_UCS2, "\"8000480069\"" },
        { L"A\u041F", STK_FORMAT_SMS_ALPHABET, "\"800041041F\"" },
        { L"\U0001F600", STK_FORMAT_SMS_ALPHABET, "\"80D83DDE00\"" },
        { L"", STK_FORMAT_SMS_ALPHABET, "\"\"" },
    };
    for (const auto& c : cases) {
        // Filled beforehand to show that the result replaces the old content and is not appended
        // to it.
        std::string out = "stale";
        CSTKCodec::WStringToQuotationString(c.text, out, c.format);
        EXPECT_EQ(out, c.quoted);
    }
}

TEST(STKCodec, Responses)
{
    CSTKCodec codec;
    std::string cmd;
    // The encoder runs while the argument is worked out, so cmd is already written when the body
    // reads it. A failing encoder gives "failed" and not the line left over from the call before.
    auto built = [&](int result) { return result == 0 ? cmd : "failed"; };

    // The result is written in decimal and the additional information as two hex digits: 0x2B
    // gives 2B, and further down 1 gives 01. When it is absent, its comma stays and the field is
    // empty.
    EXPECT_EQ(built(codec.EncodeDisplayTextResponse({ 0, true, 0x2B }, cmd)), "AT+STGR=1,0,2B\r");
    EXPECT_EQ(built(codec.EncodeDisplayTextResponse({ 16, false, 0 }, cmd)), "AT+STGR=1,16,\r");
    // The yes is sent as the letter Y, 59 in hex, and with the same format number 2 as the digit
    // answer below. The 5 is the duration, whose place stays empty when there is none.
    EXPECT_EQ(built(codec.EncodeGetInkeyResponse({ 0, true, 5, STK_FORMAT_YES_NO, true, L"" }, cmd)),
              "AT+STGR=2,0,,2,5,\"59\"\r");
    EXPECT_EQ(built(codec.EncodeGetInkeyResponse({ 0, false, 0, STK_FORMAT_DIGITS, false, L"7" }, cmd)),
              "AT+STGR=2,0,,2,,\"37\"\r");
    EXPECT_EQ(built(codec.EncodeGetInputResponse({ 0, true, STK_FORMAT_SMS_ALPHABET, L"1234" }, cmd)),
              "AT+STGR=3,0,,\"31323334\"\r");
    // The Cyrillic letter is not in the GSM alphabet, so both characters go out as UCS-2, although
    // the response asks for the SMS alphabet.
    EXPECT_EQ(built(codec.EncodeGetInputResponse({ 0, true, STK_FORMAT_SMS_ALPHABET, L"\u0416a" }, cmd)),
              "AT+STGR=3,0,,\"8004160061\"\r");
    // Without a text the field stays empty; it does not become a pair of quotes, which would stand
    // for an empty text.
    EXPECT_EQ(built(codec.EncodeGetInputResponse({ 17, false, STK_FORMAT_SMS_ALPHABET, L"" }, cmd)),
              "AT+STGR=3,17,,\r");
    EXPECT_EQ(built(codec.EncodePlayToneResponse({ 0 }, cmd)), "AT+STGR=6,0,\r");
    EXPECT_EQ(built(codec.EncodeSelectItemResponse({ 0, true, 3 }, cmd)), "AT+STGR=11,0,,3\r");
    EXPECT_EQ(built(codec.EncodeSelectItemResponse({ 16, false, 0 }, cmd)), "AT+STGR=11,16,,\r");
    EXPECT_EQ(built(codec.EncodeSetupIdleModeTextResponse({ 0 }, cmd)), "AT+STGR=18,0,\r");
    EXPECT_EQ(built(codec.EncodeLanguageNotificationResponse({ 0, true, 1 }, cmd)), "AT+STGR=24,0,01\r");
    EXPECT_EQ(built(codec.EncodeSetupCallResponse({ 34, true, 0xA0 }, cmd)), "AT+STGR=15,34,A0\r");
    EXPECT_EQ(built(codec.EncodeSendDTMFResponse({ 0, false, 0 }, cmd)), "AT+STGR=23,0,\r");
    // A menu selection uses 0 in the place of the command number, followed by the item. The help
    // request is 1 when set and an empty field otherwise.
    EXPECT_EQ(built(codec.EncodeMenuSelectionEnvelope({ 2, true }, cmd)), "AT+STGR=0,2,1\r");
    EXPECT_EQ(built(codec.EncodeMenuSelectionEnvelope({ 2, false }, cmd)), "AT+STGR=0,2,\r");
    EXPECT_EQ(built(codec.EncodeIdleScreenAvailableEnvelope(cmd)), "AT+STGR=256\r");
    EXPECT_EQ(built(codec.EncodeUserActivityEnvelope(cmd)), "AT+STGR=257\r");
    EXPECT_EQ(codec.EncodeProvideLocalInfoResponse({ 0 }, cmd), 1);

    // PLAY TONE answers with the number the map gives PLAY TONE.
    EXPECT_EQ(CSTKCodec::CommandTypeOfNumber(CSTKCodec::kPlayToneNumber), STK_CMD_PLAY_TONE);
}

} // namespace
