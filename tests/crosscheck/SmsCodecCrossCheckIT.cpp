// Cross-check of the SMS codec against python3-gammu, an independent codec from Debian.
//
// sms_crosscheck.py writes a corpus: message parts for our encoder (7-bit with extension
// characters, UCS-2, the 70/71/153/160/161 boundaries, concatenated parts, every relative validity
// choice, status-report requests) and PDUs for our decoder with the fields they must give (encoded
// by gammu as SMS-SUBMIT and SMS-DELIVER, or built by hand where gammu cannot encode them: status
// reports, absolute validity, store records padded with FF, and decoded by gammu). Our TPDUs then
// go back to gammu's decoder.
//
// Rules of the program that differ from the standard on purpose, applied before comparing:
//   - every SMS-SUBMIT sets TP-RD in its first octet;
//   - TP-MR comes from the sender's counter; each corpus part carries its own value;
//   - only IEI 00 concatenation headers are written;
//   - years 80-99 read as 19xx (the program's time-stamp rule); gammu reads 99 as 2089, so lines
//     decoded by gammu leave such a year out of the comparison and compare the rest;
//   - gammu cannot decode an enhanced validity period, so that format is covered by our unit tests.

#include "AT_Sublayer/SmsCodec/SmsCodec.h"
#include "support/Subprocess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace SmsCodec;
namespace fs = std::filesystem;

namespace {

const char* kPython = "/usr/bin/python3";

fs::path script()
{
    return fs::path(__FILE__).parent_path() / "sms_crosscheck.py";
}

// Runs a program with an argument vector (no shell) and returns its exit status and output.
std::vector<std::uint8_t> fromHex(const std::string& hex)
{
    if (hex == "-")
        return {};
    std::vector<std::uint8_t> out(hex.size() / 2);
    HexToOctets(hex, out);
    return out;
}

std::wstring utf16Text(const std::string& hex)
{
    const auto b = fromHex(hex);
    std::wstring text;
    for (std::size_t i = 0; i + 1 < b.size(); i += 2)
        text.push_back(static_cast<wchar_t>((b[i] << 8) | b[i + 1]));
    return text;
}

std::string utf8Text(const std::string& hex)
{
    const auto b = fromHex(hex);
    return std::string(b.begin(), b.end());
}

std::string stampText(const TMsgTimeStamp& stamp)
{
    TSmsDateTime dt;
    TMsgTimeStampToTSmsDateTime(stamp, dt);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", dt.wYear, dt.bMonth, dt.bDay, dt.bHour, dt.bMinute,
                  dt.bSecond);
    return text;
}

// Both stamps as text; a year of the 1980-1999 window is masked when the other side read it.
void expectSameStamp(const TMsgTimeStamp& ours, std::string expected, bool decodedByGammu)
{
    std::string got = stampText(ours);
    if (decodedByGammu && BcdToInt(ours.bYear) >= 80) {
        got.replace(0, 4, "YYYY");
        expected.replace(0, 4, "YYYY");
    }
    EXPECT_EQ(got, expected);
}

int periodMinutes(const TMsgTimeStamp& p)
{
    const int days = BcdToInt(p.bYear) * 365 + BcdToInt(p.bMonth) * 30 + BcdToInt(p.bDay);
    return days * 1440 + BcdToInt(p.bHour) * 60 + BcdToInt(p.bMinute);
}

class SmsCodecCrossCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string out;
        if (runProgram({kPython, "-c", "import gammu"}, out) != 0)
            GTEST_SKIP() << "python3-gammu is not installed (scripts/install-deps.sh installs it): " << out;
        char pattern[] = "/tmp/sms-crosscheck-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(runProgram({kPython, script().string(), "corpus", dir.string()}, out), 0) << out;
    }
    void TearDown() override
    {
        if (!dir.empty())
            fs::remove_all(dir);
    }
    fs::path dir;
};

} // namespace

TEST_F(SmsCodecCrossCheck, OurSubmitTpdusReadTheSameInGammu)
{
    std::ifstream in(dir / "encode.tsv");
    std::ofstream ours(dir / "ours.tsv");
    std::string line;
    int parts = 0;
    while (std::getline(in, line)) {
        const auto f = splitTabs(line);
        ASSERT_EQ(f.size(), 10u) << line;
        TTpduSubmit s;
        s.bRejectDuplicates = 1;
        if (f[2] != "-") {
            TSmsValidPeriod period{1, 0, 0, 0};
            int w = 0, d = 0, h = 0;
            ASSERT_EQ(std::sscanf(f[2].c_str(), "%d,%d,%d", &w, &d, &h), 3);
            period.bWeek = static_cast<std::uint8_t>(w);
            period.bDay = static_cast<std::uint8_t>(d);
            period.bHour = static_cast<std::uint8_t>(h);
            TSmsValidPeriodToTMsgTimeStamp(period, s.tValidPeriod);
            s.bValidPeriodFormat = kVpRelative;
        }
        s.bStatusReportRequest = static_cast<std::uint8_t>(std::stoi(f[3]));
        const bool ucs2 = f[4] == "1";
        ASSERT_EQ(TSmsAddressToTMsgAddress({f[1]}, s.tDestination), 0) << f[1];
        const std::wstring text = utf16Text(f[9]);
        if (ucs2) {
            s.bDcs = 0x08;
            s.tUserData.nLength = 2 * WStringToBigEndianUcs2(text, s.tUserData.data);
        } else {
            s.tUserData.nLength = WStringToDefault7Bit(text, s.tUserData.data, Edition::A);
        }
        if (std::stoi(f[6]) > 0) {
            s.bUserDataHeader = 1;
            s.tUserData.nHeaderPresent = 1;
            s.tUserData.bConcatRef = static_cast<std::uint8_t>(std::stoi(f[5]));
            s.tUserData.bConcatTotal = static_cast<std::uint8_t>(std::stoi(f[6]));
            s.tUserData.bConcatSeq = static_cast<std::uint8_t>(std::stoi(f[7]));
        }
        std::uint8_t mr = static_cast<std::uint8_t>(std::stoi(f[8]));
        TProtocalTpduData tpdu;
        ASSERT_EQ(EncodeTpduSubmit(s, tpdu, mr), 0) << f[0];
        ours << f[0] << '\t' << TpduToHex(tpdu) << '\n';
        ++parts;
    }
    ours.close();
    EXPECT_GT(parts, 40);
    std::string out;
    EXPECT_EQ(runProgram({kPython, script().string(), "verify", dir.string()}, out), 0) << out;
}

TEST_F(SmsCodecCrossCheck, GammuPdusDecodeToTheirFields)
{
    std::ifstream in(dir / "decode.tsv");
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        const auto f = splitTabs(line);
        ASSERT_EQ(f.size(), 15u) << line;
        const std::string& note = f[14];
        SCOPED_TRACE(note);
        const bool decodedByGammu = note.rfind("agree:", 0) == 0;
        TPduData pdu;
        ASSERT_EQ(DecodePduData(f[0], std::stoi(f[1]), pdu, Edition::A), 0) << f[0];
        const TTpduData& t = pdu.tTpdu;
        ASSERT_EQ(t.nType, std::stoi(f[2]));

        const TMsgAddress* address = nullptr;
        const TUserData* userData = nullptr;
        std::uint8_t dcs = 0;
        int mr = -1;
        switch (t.nType) {
        case kSmsKindDeliver:
            address = &t.tDeliver.tOriginator;
            userData = &t.tDeliver.tUserData;
            dcs = t.tDeliver.bDcs;
            expectSameStamp(t.tDeliver.tServiceCentreTime, f[11], decodedByGammu);
            break;
        case kSmsKindSubmit:
            address = &t.tSubmit.tDestination;
            userData = &t.tSubmit.tUserData;
            dcs = t.tSubmit.bDcs;
            mr = t.tSubmit.bMessageRef;
            if (std::stoi(f[10]) >= 0) {
                EXPECT_EQ(t.tSubmit.bValidPeriodFormat, kVpRelative);
                EXPECT_EQ(periodMinutes(t.tSubmit.tValidPeriod), std::stoi(f[10]));
            }
            break;
        case kSmsKindStatusReport:
            address = &t.tStatusReport.tRecipient;
            userData = &t.tStatusReport.tUserData;
            dcs = t.tStatusReport.bDcs;
            mr = t.tStatusReport.bMessageRef;
            EXPECT_EQ(t.tStatusReport.bStatus, std::stoi(f[12]));
            expectSameStamp(t.tStatusReport.tServiceCentreTime, f[11], decodedByGammu);
            expectSameStamp(t.tStatusReport.tDischargeTime, f[13], decodedByGammu);
            break;
        }
        EXPECT_EQ(MsgAddressToText(*address), utf8Text(f[3]));
        std::wstring text;
        GetUserDataContent(DecodeDcsAlphabet(dcs), *userData, text, Edition::A);
        EXPECT_TRUE(text == utf16Text(f[4])) << "text differs";
        EXPECT_EQ(DecodeDcsAlphabet(dcs), f[5] == "1" ? kAlphabetUcs2 : kAlphabet7Bit);
        const int total = std::stoi(f[7]);
        EXPECT_EQ(userData->nHeaderPresent, total > 0 ? 1 : 0);
        if (total > 0) {
            EXPECT_EQ(userData->bConcatRef, std::stoi(f[6]));
            EXPECT_EQ(userData->bConcatTotal, total);
            EXPECT_EQ(userData->bConcatSeq, std::stoi(f[8]));
        }
        if (mr >= 0) {
            EXPECT_EQ(mr, std::stoi(f[9]));
        }
        ++checked;
    }
    EXPECT_GT(checked, 40);
}
