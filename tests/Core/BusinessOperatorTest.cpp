// The business facade over a mocked AT layer and a fake dialer: each handler's main path, its
// missing-request answer, the conversions and the edition differences.
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/PbUtility.h"
#include "Core/BusinessConvert.h"
#include "Core/BusinessOperator.h"
#include "Core/WorkMessageNames.h"
#include "support/Editions.h"
#include "support/MockAtSublayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using ::testing::_;
using ::testing::DoAll;
using ::testing::Eq;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::SetArgReferee;
using ::testing::StrEq;
using ::testing::StrictMock;
using ::testing::IsNull;
using ::testing::Field;
using ::testing::AllOf;
namespace WM = WorkMessage;

namespace {



// Stands in for the real dialer: a test sets the result fields before a call, and the two dial
// methods count their calls and keep their last arguments. That lets a test see which dial path an
// edition took, and that a failed earlier step kept it from dialing at all. The result fields
// start at 0, so a test only sets what it wants to fail.
struct FakeDialer : BusinessDialer {
    int initResult = 0;
    QString device = QStringLiteral("ttyUSB0");
    int dialResult = 0;
    int disconnectResult = 0;
    // The two states start at different non-zero values, so a handler that mixed them up or
    // answered a default int of 0 would be noticed. A test sets either to -1 to see how its
    // handler treats a negative state.
    int status = 2;
    int ppp = 8;
    int statisticsResult = 0;
    BLConnectStatistics statistics;
    int dialInfoCalls = 0;
    int dialNumberCalls = 0;
    BLConnectDialinfo lastInfo;
    QStringList lastNumberDial;

    int initModem() override { return initResult; }
    QString getModemDeviceName() const override { return device; }
    // The path editions A and B take; edition C goes through dialByNumber. Both answer the same
    // dialResult, so one setting fails the dial in whichever edition a test runs.
    int dialByDialInfo(const BLConnectDialinfo& info) override
    {
        ++dialInfoCalls;
        lastInfo = info;
        return dialResult;
    }
    int dialByNumber(const QString& number, const QString& account, const QString& password, int auth) override
    {
        ++dialNumberCalls;
        // The auth number is turned into text so that all four arguments compare as one list, for
        // example { "*99#", "user", "secret", "1" }.
        lastNumberDial = { number, account, password, QString::number(auth) };
        return dialResult;
    }
    int disconnectNetwork() override { return disconnectResult; }
    int connectStatus() override { return status; }
    int pppStatus() override { return ppp; }
    // The sample is filled whatever the result is. A handler that answered the sample without
    // looking at the result would therefore still put a value in the reply, and the failure check
    // on statistics would catch it.
    int getConnectStaticstics(BLConnectStatistics& sample) override
    {
        sample = statistics;
        return statisticsResult;
    }
};

// Puts a value under the key the handlers read, stored as exactly the type passed in. Text
// therefore has to be passed as a QString and not as a plain literal, and a bare number such as 3
// travels as an int.
template <typename T>
QVariantMap request(const T& value)
{
    return { { WM::VALUE_OBJECT, QVariant::fromValue(value) } };
}

// Reads the reply's value as T, which the caller has to name. The type is checked first because
// value<T>() would otherwise convert, or hand back a default T without a word. A reply with no
// value has an invalid type and fails the same check. It is an EXPECT because the ASSERT macros
// only work in functions that return void.
template <typename T>
T replyValue(const QVariantMap& reply)
{
    const QVariant v = reply.value(WM::VALUE_OBJECT);
    EXPECT_EQ(v.metaType(), QMetaType::fromType<T>());
    return v.value<T>();
}

// Copies what fits and terminates, as the AT layer fills its buffers.
void put(char* buffer, std::size_t capacity, const char* text)
{
    // One place is kept for the terminator: with a capacity of 4, "ACME" is stored as "ACM" and a
    // zero. The capacity must be at least 1, since 0 - 1 wraps around to a huge unsigned number.
    const std::size_t n = std::min(std::strlen(text), capacity - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

// Takes the capacity from the array's own type, so a test cannot pass a size that disagrees with
// the field. It binds to real arrays only; a plain pointer needs the overload with an explicit
// capacity.
template <std::size_t N>
void put(char (&buffer)[N], const char* text)
{
    put(buffer, N, text);
}

// The same for fields held as std::array, which do not turn into a pointer by themselves.
template <std::size_t N>
void put(std::array<char, N>& buffer, const char* text)
{
    put(buffer.data(), N, text);
}

// One facade of an edition over its own mock and dialer.
struct Facade {
    // The facade keeps working with the addresses of the mock and the dialer, so both are declared
    // before it: members are built in declaration order and destroyed in reverse, and the facade
    // goes first. Moving op above them would break that.
    explicit Facade(Edition edition) : op(nullptr, &at, &dialer, edition) {}
    int run(const QString& name, const QVariantMap& req = {})
    {
        // Cleared before each message so that a check sees only this answer. Otherwise the value
        // of an earlier message would still be there when a handler answers none, and the checks
        // for an absent value would fail or mislead.
        reply.clear();
        return op.handle(name, req, reply);
    }
    // Tries the message as the worker does, recording the pauses it would post the tries after.
    int runWithRetries(const QString& name, const QVariantMap& req)
    {
        // Only the pauses of this call are kept, so a test can compare the whole list with what it
        // expects.
        pauses.clear();
        int code = run(name, req);
        // The first try is already done when the loop starts, so tries counts the tries made so
        // far, from 1. The loop has no limit of its own: it ends only when retryPause gives no
        // pause, which is what the tests of the try limits rely on.
        for (int tries = 1;; ++tries) {
            const auto pause = op.retryPause(name, code, tries);
            // Only an empty answer ends the tries. A pause of 0 is still a retry, one without
            // waiting, as after a store that gave no answer.
            if (!pause)
                return BusinessOperator::answerCode(code);
            // The pause is written down and not waited for, so a case with 29 pauses of 1000 takes
            // no real time.
            pauses.push_back(*pause);
            code = run(name, req);
        }
    }
    // A nice mock answers a call nobody planned with 0, which the handlers take as success. A test
    // that has to rule a call out must therefore say so with Times(0), or use a strict mock
    // instead.
    NiceMock<MockAtSublayer> at;
    FakeDialer dialer;
    BusinessOperator op;
    QVariantMap reply;
    std::vector<int> pauses;
};

// Builds a message whose part counts, class and completed flag are all non-zero, so a test can
// tell a field that was copied from one left at 0. Tests that need another kind or an incomplete
// message change those fields afterwards.
TSmsListItem smsItem(int ref, const std::string& address, const std::wstring& text)
{
    TSmsListItem item;
    item.nRef = ref;
    item.nStoreIn = kSmsStoreSim;
    item.nTag = kSmsTagReceivedUnread;
    item.nType = kSmsKindDeliver;
    item.nClass = 1;
    item.nCompleted = 1;
    item.nTotalPacket = 2;
    item.nPresentPacket = 2;
    item.nStatusReportStatus = 0;
    item.szAddress = address;
    // Year, month, day, hour, minute and second in that order, with the month counted from 1: this
    // one is expected back as QDate(2023, 7, 14) and QTime(9, 30, 5).
    item.tDateTime = { 2023, 7, 14, 9, 30, 5, 1 };
    item.strContent = text;
    return item;
}

} // namespace

// ---- Dispatch and requests -------------------------------------------------------------------------

TEST(BusinessOperatorTest, MissingOrMistypedRequestAnswers3WithoutTouchingTheModem)
{
    // The messages that cannot work without a request. Those that accept a missing one, such as
    // USSD_SETSTATE, belong to the next test and would answer 0 here, not 3.
    const QString names[] = {
        WM::CONNECT_DIALUP, WM::NETWORK_SET, WM::NETWORK_SET_BAND, WM::NETWORK_SET_MODE, WM::PB_ADD_ITEM,
        WM::PB_DELETE_ITEM, WM::PB_UPDATE_ITEM, WM::PIN_CHANGE, WM::PIN_ENABLE, WM::PIN_GET_INFO,
        WM::PIN_VERIFY, WM::PIN_VERIFY_PUK, WM::SMS_SEND, WM::SMS_DELETE, WM::SMS_SET_PREFERRED_STORAGE,
        WM::SMS_SET_SC, WM::SMS_SET_VALID_PERIOD, WM::SMS_SET_UNREAD_STATUS, WM::USSD_SENDCMD,
    };
    // A value of the wrong kind is no request either (a list where a text or record belongs).
    const QVariantMap wrongKind { { WM::VALUE_OBJECT, QVariantList { 1, 2 } } };
    for (Edition edition : kAllEditions) {
        // With a strict mock any call to the AT layer fails the test, which shows that the modem
        // stays untouched without naming each method.
        StrictMock<MockAtSublayer> at;
        FakeDialer dialer;
        BusinessOperator op(nullptr, &at, &dialer, edition);
        for (const QString& name : names) {
            // An edition answers 35 to a message it does not handle, so such names are skipped.
            // Edition C, for instance, passes over SMS_SET_UNREAD_STATUS and USSD_SENDCMD.
            if (!op.handles(name))
                continue;
            SCOPED_TRACE(editionLabel(edition) + " " + name.toStdString());
            for (const QVariantMap& req : { QVariantMap {}, wrongKind }) {
                QVariantMap reply;
                EXPECT_EQ(op.handle(name, req, reply), 3);
                EXPECT_FALSE(reply.contains(WM::VALUE_OBJECT));
                EXPECT_FALSE(op.retryPause(name, 3, 1)) << "a missing request is never retried";
            }
        }
        // The fake dialer does not complain about unplanned calls as the strict mock does, so its
        // counters are checked here; CONNECT_DIALUP is among the names tried.
        EXPECT_EQ(dialer.dialInfoCalls + dialer.dialNumberCalls, 0);
    }
}

TEST(BusinessOperatorTest, RequestsThatMayBeMissingHaveTheirDefault)
{
    Facade f(Edition::A);
    // Needed because the nice mock would answer a stray call with 0, and the result of the message
    // would look the same. Without a request the state must be left alone, yet the answer is still
    // 0.
    EXPECT_CALL(f.at, SetUssdState(_)).Times(0);
    EXPECT_EQ(f.run(WM::USSD_SETSTATE), 0);
    EXPECT_CALL(f.at, SMSEnableStatusReport(0)).WillOnce(Return(0));
    EXPECT_EQ(f.run(WM::SMS_SET_STATUS_REPORT), 0);
    EXPECT_CALL(f.at, SMSEnableStatusReport(1)).WillOnce(Return(0));
    // The switch arrives as the text "TRUE" and reaches the modem as 1. Without a request, as just
    // above, the report is switched off with 0.
    EXPECT_EQ(f.run(WM::SMS_SET_STATUS_REPORT, request(QStringLiteral("TRUE"))), 0);
    // A filter message without a request is accepted too and answers 0, where the messages of the
    // previous test answer 3.
    EXPECT_EQ(f.run(WM::CONFIG_FILTER_SMS), 0);
}

TEST(BusinessOperatorTest, EachEditionHandlesItsOwnMessages)
{
    // One row per message, with a flag for each edition telling whether it handles the message. A
    // message that moves between editions needs its row changed here.
    struct Case {
        QString name;
        bool a, b, c;
    } cases[] = {
        { WM::SMS_SET_UNREAD_STATUS, true, false, false },
        { WM::CONFIG_FILTER_SMS, true, true, false },
        { WM::SMS_SET_STATUS_REPORT, true, true, false },
        { WM::USSD_CHECKSTATE, true, true, false },
        { WM::USSD_SETSTATE, true, true, false },
        { WM::USSD_SENDCMD, true, true, false },
        { WM::SMS_GET_LIST, true, true, true },
        { WM::CONNECT_DIALUP, true, true, true },
        { WM::INIT_WORK_THREAD, false, false, false }, // the worker's own
        { QStringLiteral("MESSAGE_NO_SUCH_THING"), false, false, false },
    };
    for (const Case& c : cases) {
        for (Edition edition : kAllEditions) {
            SCOPED_TRACE(editionLabel(edition) + " " + c.name.toStdString());
            Facade f(edition);
            const bool expected = edition == Edition::A ? c.a : edition == Edition::B ? c.b : c.c;
            EXPECT_EQ(f.op.handles(c.name), expected);
            // Only the refused messages are run, to see that handle() agrees with handles() and
            // answers 35. The handled ones are just looked up, since running them would need
            // requests and planned modem answers.
            if (!expected) {
                EXPECT_EQ(f.run(c.name), 35);
            }
        }
    }
}

// ---- Equipment and diagnostics -----------------------------------------------------------------------

TEST(BusinessOperatorTest, EquipmentInfoTakesTheFieldsTheModemMarkedRead)
{
    TEquipmentInfo t {};
    // These bits tell which fields were read. The model is filled below but has no bit here, so
    // its text must not reach the answer.
    t.validity = TEquipmentInfo::kManufacturer | TEquipmentInfo::kImsi | TEquipmentInfo::kMsisdn
        | TEquipmentInfo::kHardwareVersion | TEquipmentInfo::kQcnVersion;
    put(t.manufacturer, "ACME");
    put(t.model, "left over, bit clear");
    put(t.imsi, "262011234567890");
    put(t.msisdn, "+491701234567");
    put(t.hardwareVersion, "HW 1.0");
    for (Edition edition : kAllEditions) {
        SCOPED_TRACE(editionLabel(edition));
        Facade f(edition);
        EXPECT_CALL(f.at, SystemGetEquipmentInfo(_)).WillOnce(DoAll(SetArgReferee<0>(t), Return(0)));
        ASSERT_EQ(f.run(WM::SYSTEM_GET_EQUIPMENT_INFO), 0);
        const auto info = replyValue<BLEquipmentInfo>(f.reply);
        EXPECT_EQ(info.strManufacturer, "ACME");
        EXPECT_TRUE(info.strModel.isEmpty());
        EXPECT_EQ(info.strImsi, "262011234567890");
        // Editions A and B pass on the subscriber number and the hardware version. Edition C
        // leaves both empty even though their bits are set, so an empty field there does not mean
        // the modem failed to report it.
        const bool extra = edition != Edition::C;
        EXPECT_EQ(info.strMsisdn, extra ? "+491701234567" : "");
        EXPECT_EQ(info.strHardwareVersion, extra ? "HW 1.0" : "");
    }
    Facade f(Edition::A);
    // When the read itself fails, its code is the answer and no half-filled record goes into the
    // reply.
    EXPECT_CALL(f.at, SystemGetEquipmentInfo(_)).WillOnce(Return(8));
    EXPECT_EQ(f.run(WM::SYSTEM_GET_EQUIPMENT_INFO), 8);
    EXPECT_FALSE(f.reply.contains(WM::VALUE_OBJECT));
}

TEST(BusinessOperatorTest, DiagInfoIsAlwaysAnsweredWithWhatCouldBeRead)
{
    Facade f(Edition::A);
    TEquipmentInfo t {};
    t.validity = TEquipmentInfo::kModel;
    put(t.model, "E1");
    EXPECT_CALL(f.at, SystemGetEquipmentInfo(_)).WillOnce(DoAll(SetArgReferee<0>(t), Return(0)));
    // One failed read only empties its own field: the operator name stays blank while the message
    // still answers 0 and the remaining reads go on.
    EXPECT_CALL(f.at, NetworkGetInfo(_)).WillOnce(Return(2));
    EXPECT_CALL(f.at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(2), Return(0)));
    // The first argument chooses the registration: 1 ends up in nGprsRegState and 0 in
    // nNormalRegState. The two reads give different states, 1 and 5, so swapping them would be
    // noticed.
    EXPECT_CALL(f.at, NetworkGetRegState(1, _)).WillOnce(DoAll(SetArgReferee<1>(1), Return(0)));
    EXPECT_CALL(f.at, NetworkGetRegState(0, _)).WillOnce(DoAll(SetArgReferee<1>(5), Return(0)));
    // A failed attach read leaves nPsAttachState at 0 and does not change the answer code.
    EXPECT_CALL(f.at, NetworkGetPSAttachState(_)).WillOnce(Return(1));
    ASSERT_EQ(f.run(WM::SYSTEM_GET_DIAG_INFO), 0);
    auto diag = replyValue<BLDiagInfo>(f.reply);
    EXPECT_EQ(diag.strModel, "E1");
    EXPECT_TRUE(diag.strOperator.isEmpty());
    EXPECT_EQ(diag.nPinState, 2);
    EXPECT_EQ(diag.nGprsRegState, 1);
    EXPECT_EQ(diag.nNormalRegState, 5);
    EXPECT_EQ(diag.nPsAttachState, 0);

    // Everything failing: the unread markers.
    Facade g(Edition::A);
    // Defaults and not expectations, because only the outcome matters in this half: every read
    // fails, however often it is tried.
    ON_CALL(g.at, SystemGetEquipmentInfo(_)).WillByDefault(Return(1));
    ON_CALL(g.at, NetworkGetInfo(_)).WillByDefault(Return(1));
    ON_CALL(g.at, PINCheckState(_)).WillByDefault(Return(1));
    ON_CALL(g.at, NetworkGetRegState(_, _)).WillByDefault(Return(1));
    ON_CALL(g.at, NetworkGetPSAttachState(_)).WillByDefault(Return(1));
    ASSERT_EQ(g.run(WM::SYSTEM_GET_DIAG_INFO), 0);
    diag = replyValue<BLDiagInfo>(g.reply);
    // An unread PIN state is reported as 19 and both unread registrations as 5, not as 0, since 0
    // is a state that PINCheckState can really give.
    EXPECT_EQ(diag.nPinState, 19);
    EXPECT_EQ(diag.nGprsRegState, 5);
    EXPECT_EQ(diag.nNormalRegState, 5);
}

// ---- PIN ---------------------------------------------------------------------------------------------

TEST(BusinessOperatorTest, PinCheckStateReadsTheCountersOfTheState)
{
    struct Case {
        const char* what;
        // For state 1 the counters are read twice, first for code 2 and then for code 1. In
        // "ready" the first read gives { 3, 10 } and the second { 2, 9 }, and the answer carries 2
        // and 9. If the first read shows nothing left, { 0, 0 }, the state becomes 17 with both
        // counters 0 and the second read is not made.
        int checkResult, state;
        // A result of -1 means that this counter read must not happen, so no expectation is set
        // and the strict mock reports the call if it comes. The same holds for stateInfoResult.
        int readyInfoResult;
        TPinInfo readyInfo;
        int stateInfoResult;
        TPinInfo stateInfo;
        int expectedResult;
        BLPinCheckState expected;
    } cases[] = {
        { "ready", 0, 1, 0, { 3, 10 }, 0, { 2, 9 }, 0, { 1, 2, 9 } },
        { "ready but no PUK left", 0, 1, 0, { 0, 0 }, 0, { 9, 9 }, 0, { 17, 0, 0 } },
        { "SIM PIN", 0, 2, -1, {}, 0, { 2, 10 }, 0, { 2, 2, 10 } },
        { "no SIM", 0, 0, -1, {}, -1, {}, 0, { 0, 0, 0 } },
        { "state read fails", 13, 0, -1, {}, -1, {}, 13, {} },
        { "counter read fails", 0, 3, -1, {}, 2, {}, 2, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StrictMock<MockAtSublayer> at;
        // The PIN messages work without a dialer, so none is given.
        BusinessOperator op(nullptr, &at, nullptr, Edition::A);
        EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(c.state), Return(c.checkResult)));
        if (c.readyInfoResult >= 0)
            EXPECT_CALL(at, PINGetInfo(2, _)).WillOnce(DoAll(SetArgReferee<1>(c.readyInfo), Return(c.readyInfoResult)));
        // State 17 is decided by the first read alone, so the { 9, 9 } of that case must never be
        // asked for.
        if (c.stateInfoResult >= 0 && c.expected.nState != 17)
            EXPECT_CALL(at, PINGetInfo(c.state, _))
                .WillOnce(DoAll(SetArgReferee<1>(c.stateInfo), Return(c.stateInfoResult)))
                .RetiresOnSaturation();
        QVariantMap reply;
        ASSERT_EQ(op.handle(WM::PIN_CHECK_STATE, {}, reply), c.expectedResult);
        if (c.expectedResult != 0) {
            EXPECT_FALSE(reply.contains(WM::VALUE_OBJECT));
            continue;
        }
        const auto got = replyValue<BLPinCheckState>(reply);
        EXPECT_EQ(got.nState, c.expected.nState);
        EXPECT_EQ(got.nPinCnt, c.expected.nPinCnt);
        EXPECT_EQ(got.nPukCnt, c.expected.nPukCnt);
    }
}

TEST(BusinessOperatorTest, PinOperationsPassTheirCodes)
{
    Facade f(Edition::A);
    EXPECT_CALL(f.at, PINEnable(1, StrEq("1234"))).WillOnce(Return(0));
    // The flag true becomes the 1 that the AT layer takes, and the code goes along as text.
    EXPECT_EQ(f.run(WM::PIN_ENABLE, request(BLPINEnableInfo { true, "1234" })), 0);
    // A refused code such as 16 is passed on as it is; the caller needs it to tell a wrong PIN
    // from other failures.
    EXPECT_CALL(f.at, PINVerify(StrEq("0000"))).WillOnce(Return(16));
    EXPECT_EQ(f.run(WM::PIN_VERIFY, request(QStringLiteral("0000"))), 16);
    EXPECT_CALL(f.at, PINVerifyPuk(StrEq("12345678"), StrEq("4321"))).WillOnce(Return(0));
    EXPECT_EQ(f.run(WM::PIN_VERIFY_PUK, request(BLPINVerifyPukInfo { "12345678", "4321" })), 0);
    EXPECT_CALL(f.at, PINGetInfo(3, _)).WillOnce(DoAll(SetArgReferee<1>(TPinInfo { 0, 7 }), Return(0)));
    EXPECT_EQ(f.run(WM::PIN_GET_INFO, request(3)), 0);
    EXPECT_EQ(replyValue<BLPINInfo>(f.reply).nPukCnt, 7);

    for (int lock : { 0, 1 }) {
        // Each round adds a new expectation for the same call. Google Mock looks at the newest
        // matching one first, so the used-up expectation of the first round does not get in the
        // way.
        EXPECT_CALL(f.at, PINGetState(_)).WillOnce(DoAll(SetArgReferee<0>(lock), Return(0)));
        EXPECT_EQ(f.run(WM::PIN_GET_STATE), 0);
        // The lock state is answered as upper-case text. A bool in the reply would read "true" or
        // "false" here and fail the check.
        EXPECT_EQ(f.reply.value(WM::VALUE_OBJECT).toString(), lock ? "TRUE" : "FALSE");
    }
}

TEST(BusinessOperatorTest, PinChangeAlwaysAnswersTheStateAfterTheAttempt)
{
    struct Case {
        int changeResult, checkResult, state, expectedState;
    } cases[] = { { 0, 0, 1, 1 }, { 16, 0, 3, 3 }, { 16, 2, 0, 1 } };
    for (const Case& c : cases) {
        Facade f(Edition::A);
        EXPECT_CALL(f.at, PINChange(StrEq("1111"), StrEq("2222"))).WillOnce(Return(c.changeResult));
        EXPECT_CALL(f.at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(c.state), Return(c.checkResult)));
        EXPECT_EQ(f.run(WM::PIN_CHANGE, request(BLPINChangeInfo { "1111", "2222" })), c.changeResult);
        EXPECT_EQ(f.reply.value(WM::VALUE_OBJECT).toInt(), c.expectedState);
    }
}

// ---- Network -----------------------------------------------------------------------------------------

TEST(BusinessOperatorTest, NetworkSetPassesTheOperatorOnlyWhenMarkedValid)
{
    Facade f(Edition::A);
    // The two requests differ only in their first field. With 1 the operator name is dropped and
    // the AT layer gets a null pointer, although the request holds "26201"; with 4 the name is
    // passed along.
    EXPECT_CALL(f.at, NetworkSet(1, 1, 2, IsNull(), 2)).WillOnce(Return(0));
    EXPECT_EQ(f.run(WM::NETWORK_SET, request(BLNetworkSet { 1, 1, 2, "26201", 2 })), 0);
    EXPECT_CALL(f.at, NetworkSet(4, 1, 2, StrEq("26201"), 2)).WillOnce(Return(30));
    EXPECT_EQ(f.run(WM::NETWORK_SET, request(BLNetworkSet { 4, 1, 2, "26201", 2 })), 30);
}

TEST(BusinessOperatorTest, NetworkModeBandAndRegistration)
{
    Facade f(Edition::A);
    EXPECT_CALL(f.at, NetworkSetMode(2)).WillOnce(Return(1));
    // A failed mode change is answered with its own code 33 in place of the modem's 1. The band
    // read further down passes its 2 on unchanged, so this mapping belongs to the mode message.
    EXPECT_EQ(f.run(WM::NETWORK_SET_MODE, request(2)), 33);
    EXPECT_CALL(f.at, NetworkSetMode(0)).WillOnce(Return(0));
    EXPECT_EQ(f.run(WM::NETWORK_SET_MODE, request(0)), 0);
    EXPECT_CALL(f.at, NetworkGetMode(_)).WillOnce(DoAll(SetArgReferee<0>(3), Return(0)));
    EXPECT_EQ(f.run(WM::NETWORK_GET_MODE), 0);
    EXPECT_EQ(f.reply.value(WM::VALUE_OBJECT).toInt(), 3);
    EXPECT_CALL(f.at, NetworkSetBand(0x80)).WillOnce(Return(0));
    EXPECT_EQ(f.run(WM::NETWORK_SET_BAND, request(0x80)), 0);
    EXPECT_CALL(f.at, NetworkGetBand(_)).WillOnce(Return(2));
    EXPECT_EQ(f.run(WM::NETWORK_GET_BAND), 2);
    EXPECT_FALSE(f.reply.contains(WM::VALUE_OBJECT));
    // The plain registration message asks for kind 0, the same one that fills nNormalRegState in
    // the diagnostics.
    EXPECT_CALL(f.at, NetworkGetRegState(0, _)).WillOnce(DoAll(SetArgReferee<1>(1), Return(0)));
    EXPECT_EQ(f.run(WM::NETWORK_GET_REG_STATE), 0);
    EXPECT_EQ(replyValue<BLNetRegState>(f.reply).nState, 1);
}

TEST(BusinessOperatorTest, NetworkInfoAndListConvertPerEdition)
{
    TNetworkInfo info;
    info.base.mode = 0;
    info.base.format = 0;
    // The byte 0xE9 on its own is not valid UTF-8, yet the name is expected to come out with an é.
    // Names that are not UTF-8 must therefore be read one byte per character and not dropped.
    put(info.base.name, "Caf\xe9 Net");
    info.base.accessTechnology = 2;
    info.serviceProvider.valid = 1;
    info.serviceProvider.display = 1;
    const char16_t sp[] = u"\u00c9cole";
    // The end of the literal lies behind its terminating zero, so the copy brings the terminator
    // along: five letters and the zero, six units in all.
    std::copy(std::begin(sp), std::end(sp), info.serviceProvider.name.begin());
    info.signalLevel = 4;
    info.roamingState = 1;
    info.bearer = 3;
    info.packetRegState = 1;

    TNetworkListItem item;
    item.status = 2;
    item.accessTechnology = 2;
    // This name has 48 characters. Editions A and B keep them all, while edition C cuts it to 16.
    put(item.longName, "A very long operator name that goes past sixteen");
    // The other two names are cut alike in each edition: "ShortName" to 8 characters, "ShortNam",
    // and "26201234" to 6, "262012".
    put(item.shortName, "ShortName");
    put(item.numericName, "26201234");

    for (Edition edition : kAllEditions) {
        SCOPED_TRACE(editionLabel(edition));
        Facade f(edition);
        EXPECT_CALL(f.at, NetworkGetInfo(_)).WillOnce(DoAll(SetArgReferee<0>(info), Return(0)));
        ASSERT_EQ(f.run(WM::NETWORK_GET_INFO), 0);
        const auto got = replyValue<BLNetworkInfo>(f.reply);
        // Edition C leaves the operator name empty and, further down, nGprsState at 0, although
        // the modem reported both. The remaining fields are the same in each edition.
        EXPECT_EQ(got.strOperator, edition == Edition::C ? QString() : QStringLiteral("Caf\u00e9 Net"));
        EXPECT_EQ(got.strSpName, QStringLiteral("\u00c9cole"));
        EXPECT_EQ(got.nDisplayMask, 1);
        EXPECT_EQ(got.nAcT, 2);
        EXPECT_EQ(got.nRssi, 4);
        EXPECT_EQ(got.nRoamState, 1);
        EXPECT_EQ(got.nBearer, 3);
        EXPECT_EQ(got.nGprsState, edition == Edition::C ? 0 : 1);

        EXPECT_CALL(f.at, NetworkGetList(_))
            .WillOnce(DoAll(SetArgReferee<0>(std::vector<TNetworkListItem> { item }), Return(0)));
        ASSERT_EQ(f.run(WM::NETWORK_GET_LIST), 0);
        const QVariantList list = f.reply.value(WM::VALUE_OBJECT).toList();
        ASSERT_EQ(list.size(), 1);
        const auto op = list[0].value<BLNetworkListItem>();
        EXPECT_EQ(op.strLongAlpha.size(), edition == Edition::C ? 16 : 48);
        EXPECT_EQ(op.strShortAlpha, "ShortNam");
        EXPECT_EQ(op.strNumericAlpha, "262012");
        EXPECT_EQ(op.nState, 2);
        EXPECT_EQ(op.mode, 0);
    }
    Facade f(Edition::A);
    // The provider name is still in the buffer; only its valid flag is cleared. The flag decides,
    // not the content.
    info.serviceProvider.valid = 0;
    EXPECT_CALL(f.at, NetworkGetInfo(_)).WillOnce(DoAll(SetArgReferee<0>(info), Return(0)));
    ASSERT_EQ(f.run(WM::NETWORK_GET_INFO), 0);
    EXPECT_TRUE(replyValue<BLNetworkInfo>(f.reply).strSpName.isEmpty());

    // Names the layer decoded from UCS-2 arrive as UTF-8; a cut never keeps half a pair.
    TNetworkListItem decoded = item;
    // The literal is split because a hex escape takes all the hex digits that follow, and the c of
    // "cole" is one. Joined together, \x89 would swallow it.
    put(decoded.longName, "\xc3\x89" "cole Mobile");
    EXPECT_CALL(f.at, NetworkGetList(_))
        .WillOnce(DoAll(SetArgReferee<0>(std::vector<TNetworkListItem> { decoded }), Return(0)));
    ASSERT_EQ(f.run(WM::NETWORK_GET_LIST), 0);
    EXPECT_EQ(f.reply.value(WM::VALUE_OBJECT).toList().value(0).value<BLNetworkListItem>().strLongAlpha,
              QStringLiteral("\u00c9cole Mobile"));

    Facade c(Edition::C); // long names cut at 16 units
    // Fifteen digits and one character outside the basic plane, which takes two UTF-16 units, make
    // 17 units. A plain cut at 16 would leave the first half of the pair, so the whole character
    // goes and 15 digits remain.
    put(decoded.longName, "123456789012345\xf0\x9f\x93\xb6");
    EXPECT_CALL(c.at, NetworkGetList(_))
        .WillOnce(DoAll(SetArgReferee<0>(std::vector<TNetworkListItem> { decoded }), Return(0)));
    ASSERT_EQ(c.run(WM::NETWORK_GET_LIST), 0);
    EXPECT_EQ(c.reply.value(WM::VALUE_OBJECT).toList().value(0).value<BLNetworkListItem>().strLongAlpha,
              QStringLiteral("123456789012345"));
}

// ---- Phonebook ---------------------------------------------------------------------------------------

TEST(BusinessOperatorTest, PhonebookConstraintAsksBothStoresOnlyInEditionA)
{
    for (Edition edition : kAllEditions) {
        SCOPED_TRACE(editionLabel(edition));
        Facade f(edition);
        TPbConstraint c;
        // Four different lengths, so that swapping two of them on the way to the answer would
        // show. All four are passed on in each edition; what differs is only the question put to
        // the modem.
        c.meNumberLength = 40;
        c.meNameLength = 30;
        c.simNumberLength = 20;
        c.simNameLength = 14;
        EXPECT_CALL(f.at, PBGetConstraint(_, edition == Edition::A)).WillOnce(DoAll(SetArgReferee<0>(c), Return(0)));
        ASSERT_EQ(f.run(WM::PB_GET_CONSTRAINT), 0);
        const auto got = replyValue<BLPbConstraint>(f.reply);
        EXPECT_EQ(got.nMeMaxNumberLen, 40);
        EXPECT_EQ(got.nMeMaxNameLen, 30);
        EXPECT_EQ(got.nSimMaxNumberLen, 20);
        EXPECT_EQ(got.nSimMaxNameLen, 14);
    }
}

TEST(BusinessOperatorTest, PhonebookListAndWritesConvertNamesAndNumbers)
{
    // The number has 26 characters with its plus sign. Edition C keeps the first 21, editions A
    // and B keep it whole.
    const std::string longNumber = "+4912345678901234567890123";
    TPbItem entry { 1, { 7, { L"\x0416\x0435\x043d\x044f", longNumber } } };
    for (Edition edition : kAllEditions) {
        SCOPED_TRACE(editionLabel(edition));
        Facade f(edition);
        EXPECT_CALL(f.at, PBInitList(_)).WillOnce(DoAll(SetArgReferee<0>(std::vector<TPbItem> { entry }), Return(0)));
        ASSERT_EQ(f.run(WM::PB_INIT_LIST), 0);
        const QVariantList list = f.reply.value(WM::VALUE_OBJECT).toList();
        ASSERT_EQ(list.size(), 1);
        const auto item = list[0].value<BLPbItem>();
        EXPECT_EQ(item.nStore, 1);
        EXPECT_EQ(item.nIndex, 7);
        EXPECT_EQ(item.strName, QStringLiteral("\u0416\u0435\u043d\u044f"));
        EXPECT_EQ(item.strNumber, QString::fromStdString(edition == Edition::C ? longNumber.substr(0, 21) : longNumber));
    }

    Facade f(Edition::A);
    EXPECT_CALL(f.at, PBInitList(_)).WillOnce(Return(0));
    EXPECT_EQ(f.run(WM::PB_INIT_LIST), 0);
    EXPECT_FALSE(f.reply.contains(WM::VALUE_OBJECT)) << "an empty book carries no value";

    // The first field of the request becomes the index field of the new item. The index that the
    // AT layer writes back, 12 here, is the one answered, so a caller can address the entry
    // afterwards.
    EXPECT_CALL(f.at, PBAddItem(AllOf(Field(&TPbNewItem::index, 1)), _))
        .WillOnce([](const TPbNewItem& item, int& index) {
            EXPECT_EQ(item.info.name, std::wstring(L"\x00c9mile"));
            EXPECT_EQ(item.info.number, "+331234");
            index = 12;
            return 0;
        });
    EXPECT_EQ(f.run(WM::PB_ADD_ITEM, request(BLPBNewItem { 1, QStringLiteral("\u00c9mile"), "+331234" })), 0);
    EXPECT_EQ(f.reply.value(WM::VALUE_OBJECT).toInt(), 12);

    // The request lists store, name, number and index in a row, while the AT layer nests them, so
    // each field is checked on its own to see that it lands in the right place.
    EXPECT_CALL(f.at, PBUpdateItem(_)).WillOnce([](const TPbItem& item) {
        EXPECT_EQ(item.store, 0);
        EXPECT_EQ(item.item.index, 3);
        EXPECT_EQ(item.item.info.name, std::wstring(L"Bob"));
        EXPECT_EQ(item.item.info.number, "555");
        return 0;
    });
    EXPECT_EQ(f.run(WM::PB_UPDATE_ITEM, request(BLPbItem { 0, "Bob", "555", 3 })), 0);

    // The values stand in the order SIM total, SIM used, ME total, ME used. The storage state of
    // the SMS test runs the other way, ME first and used before total, so the two cannot be filled
    // alike.
    EXPECT_CALL(f.at, PBGetStorageInfo(_))
        .WillOnce(DoAll(SetArgReferee<0>(TPbStorageInfo { 250, 3, 500, 1 }), Return(0)));
    EXPECT_EQ(f.run(WM::PB_GET_STORAGE_INFO), 0);
    const auto storage = replyValue<BLPBStorageInfo>(f.reply);
    EXPECT_EQ(storage.nSimTotal, 250);
    EXPECT_EQ(storage.nSimUsed, 3);
    EXPECT_EQ(storage.nMeTotal, 500);
    EXPECT_EQ(storage.nMeUsed, 1);
}

TEST(BusinessOperatorTest, ContactWritesRetryOnlyFailuresThatWroteNothing)
{
    struct Case {
        const char* what;
        Edition edition;
        // Once the list is used up its last code repeats, so { 1 } means that each call fails.
        // Codes standing behind the expected last call must never be reached, like the 0 in { 1,
        // 2, 0 }.
        std::vector<int> results;   // per call; the last repeats
        int unpluggedAfterCalls;    // -1 never
        // The first try counts too: 11 calls are one try and ten retries, with ten pauses between
        // them.
        int expectedCalls;
        int expectedResult;
    } cases[] = {
        { "succeeds on the third try", Edition::A, { 1, 1, 0 }, -1, 3, 0 },
        { "fails every time", Edition::A, { 1 }, -1, 11, 1 },
        { "edition B fails every time", Edition::B, { 20 }, -1, 11, 20 },
        { "edition C never retries", Edition::C, { 1 }, -1, 1, 1 },
        { "time-out: the entry may be written", Edition::A, { 2 }, -1, 1, 2 },
        { "cancelled", Edition::A, { 30 }, -1, 1, 30 },
        { "first failure, then a time-out", Edition::A, { 1, 2, 0 }, -1, 2, 2 },
        { "unplugged during the tries", Edition::A, { 1 }, 2, 2, 1 },
        { "unplugged before the first retry", Edition::A, { 1 }, 0, 1, 1 },
    };
    for (const Case& c : cases) {
        for (const QString& name : { WM::PB_ADD_ITEM, WM::PB_DELETE_ITEM }) {
            SCOPED_TRACE(std::string(c.what) + " " + name.toStdString());
            Facade f(c.edition);
            int calls = 0;
            auto next = [&] {
                // The call number is held at the last entry: with { 1, 1, 0 } the calls get 1, 1,
                // 0 and then 0 again.
                const int r = c.results[std::min<std::size_t>(calls, c.results.size() - 1)];
                ++calls;
                return r;
            };
            ON_CALL(f.at, PBAddItem(_, _)).WillByDefault([&](const TPbNewItem&, int& index) {
                // An index is handed out even when the write fails, so the check below also shows
                // that a failed add does not answer it.
                index = 4;
                return next();
            });
            ON_CALL(f.at, PBDeleteItem(_, _)).WillByDefault([&](int, int) { return next(); });
            // The modem counts as gone once that many calls were made, and -1 keeps it plugged in.
            // With 0 it is gone from the start, but the first try is still made, because the check
            // only stops a retry.
            f.op.setUnpluggedPredicate([&] { return c.unpluggedAfterCalls >= 0 && calls >= c.unpluggedAfterCalls; });
            const QVariantMap req = name == WM::PB_ADD_ITEM ? request(BLPBNewItem { 0, "Ann", "123" })
                                                            : request(BLPBDeleteItem { 0, 4 });
            EXPECT_EQ(f.runWithRetries(name, req), c.expectedResult);
            EXPECT_EQ(calls, c.expectedCalls);
            // There is one pause fewer than there are calls, each of 1000. A single call has to
            // leave the list empty.
            EXPECT_EQ(f.pauses, std::vector<int>(static_cast<std::size_t>(c.expectedCalls - 1), 1000));
            // Only an add that succeeded carries a value, the new index. A delete has nothing to
            // report beyond its code.
            EXPECT_EQ(f.reply.contains(WM::VALUE_OBJECT), name == WM::PB_ADD_ITEM && c.expectedResult == 0);
        }
    }
}

TEST(BusinessOperatorTest, ABusyStoreIsTriedAgainUpToThirtySelections)
{
    // These two codes stay inside the program. They steer the retries, and answerCode turns them
    // into what the caller sees: 1 for a busy store and 2 for one that gave no answer.
    const int busy = CPbUtility::kStoreBusy;
    const int silent = CPbUtility::kStoreNoAnswer;
    struct Case {
        const char* what;
        std::vector<int> results; // per call; the last repeats
        int expectedCalls;
        int expectedResult;
        // A busy store is given a pause of 1000, a silent one is asked again at once with 0.
        // Thirty calls therefore leave 29 pauses, and the two kinds count toward the same sequence
        // of tries.
        std::vector<int> pauses;
    } cases[] = {
        { "busy twice", { busy, busy, 0 }, 3, 0, { 1000, 1000 } },
        { "no answer, then busy", { silent, busy, 0 }, 3, 0, { 0, 1000 } },
        { "busy every time", { busy }, 30, 1, std::vector<int>(29, 1000) },
        { "no answer every time", { silent }, 30, 2, std::vector<int>(29, 0) },
        { "busy, then a SIM error", { busy, 13 }, 2, 13, { 1000 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Edition C does not retry ordinary failed writes, so the repeated calls seen here can
        // only come from the two store codes.
        Facade f(Edition::C);
        int calls = 0;
        ON_CALL(f.at, PBDeleteItem(_, _)).WillByDefault([&](int, int) {
            return c.results[std::min<std::size_t>(calls++, c.results.size() - 1)];
        });
        EXPECT_EQ(f.runWithRetries(WM::PB_DELETE_ITEM, request(BLPBDeleteItem { 0, 4 })), c.expectedResult);
        EXPECT_EQ(calls, c.expectedCalls);
        EXPECT_EQ(f.pauses, c.pauses);
    }
    // Not once the modem is gone.
    Facade f(Edition::C);
    f.op.setUnpluggedPredicate([] { return true; });
    EXPECT_FALSE(f.op.retryPause(WM::PB_DELETE_ITEM, busy, 1));
    // The code is translated even when no retry follows, so a caller does not get to see the
    // internal value.
    EXPECT_EQ(BusinessOperator::answerCode(busy), 1);
}

// ---- SMS ---------------------------------------------------------------------------------------------

TEST(BusinessOperatorTest, SmsInitTurnsOnLatinSupportExceptInEditionC)
{
    for (Edition edition : kAllEditions) {
        SCOPED_TRACE(editionLabel(edition));
        Facade f(edition);
        EXPECT_CALL(f.at, SMSInit()).WillOnce(Return(0));
        // The 4 differs from the success of the first call, which shows that the answer is the
        // result of the Latin step. In edition C the call must not come at all.
        EXPECT_CALL(f.at, SMSSetLatinSupport(1)).Times(edition == Edition::C ? 0 : 1).WillRepeatedly(Return(4));
        EXPECT_EQ(f.run(WM::SMS_INIT), edition == Edition::C ? 0 : 4);
    }
    Facade f(Edition::A);
    EXPECT_CALL(f.at, SMSInit()).WillOnce(Return(2));
    // The Latin step must not follow a failed start; the code of the start is the answer.
    EXPECT_CALL(f.at, SMSSetLatinSupport(_)).Times(0);
    EXPECT_EQ(f.run(WM::SMS_INIT), 2);
}

TEST(BusinessOperatorTest, SmsListConvertsEachMessage)
{
    for (Edition edition : kAllEditions) {
        SCOPED_TRACE(editionLabel(edition));
        Facade f(edition);
        // An alphanumeric sender arrives as UTF-8 and is cut to 21 characters.
        TSmsListItem item = smsItem(9, "\xc3\x89" "cole de musique du quartier", L"Gr\x00fc\x00df" L"e \x20ac");
        EXPECT_CALL(f.at, SMSGetList(_)).WillOnce(DoAll(SetArgReferee<0>(std::vector<TSmsListItem> { item }), Return(0)));
        ASSERT_EQ(f.run(WM::SMS_GET_LIST), 0);
        const QVariantList list = f.reply.value(WM::VALUE_OBJECT).toList();
        ASSERT_EQ(list.size(), 1);
        const auto sms = list[0].value<BLSmsListItem>();
        EXPECT_EQ(sms.nRef, 9);
        EXPECT_EQ(sms.nStoreIn, kSmsStoreSim);
        EXPECT_EQ(sms.nTag, kSmsTagReceivedUnread);
        EXPECT_EQ(sms.nType, kSmsKindDeliver);
        // The cut counts characters of the decoded text and not bytes: these 21 characters take 22
        // bytes in UTF-8, because of the É.
        EXPECT_EQ(sms.strAddress, QStringLiteral("\u00c9cole de musique du q"));
        EXPECT_EQ(sms.strContent, QStringLiteral("Gr\u00fc\u00dfe \u20ac"));
        EXPECT_EQ(sms.dateTime.date(), QDate(2023, 7, 14));
        EXPECT_EQ(sms.dateTime.time(), QTime(9, 30, 5));
        EXPECT_EQ(sms.nClass, 0) << "the other fields stay 0 in a listing";
        EXPECT_EQ(sms.nTotalPacket, 0);
    }
    Facade f(Edition::A);
    EXPECT_CALL(f.at, SMSGetList(_)).WillOnce(Return(0));
    EXPECT_EQ(f.run(WM::SMS_GET_LIST), 0);
    EXPECT_FALSE(f.reply.contains(WM::VALUE_OBJECT)) << "an empty list carries no value";
}

TEST(BusinessOperatorTest, SmsDateUsesTheZoneOfItsEdition)
{
    const TSmsDateTime t { 2023, 1, 31, 23, 59, 58, 1 };
    const QDateTime a = BusinessConvert::dateTime(t, BusinessProfile::DateZone::AtThatDate);
    // Local time uses the offset that was in force on the message's own date, so a January message
    // keeps winter time even when it is read in summer.
    EXPECT_EQ(a.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(a.date(), QDate(2023, 1, 31));
    const QDateTime b = BusinessConvert::dateTime(t, BusinessProfile::DateZone::Current);
    // The other way gives each message the offset in force today, whatever its date. The clock
    // time stays as received; only the offset attached to it differs.
    EXPECT_EQ(b.offsetFromUtc(), QDateTime::currentDateTime().offsetFromUtc());
    EXPECT_EQ(b.time(), QTime(23, 59, 58));
    // Month 0 as well as February 30 or hour 25 must give an invalid date, not one moved to a
    // neighbouring day.
    EXPECT_FALSE(BusinessConvert::dateTime({ 2023, 0, 1, 0, 0, 0, 1 }, BusinessProfile::DateZone::AtThatDate).isValid());
    EXPECT_FALSE(BusinessConvert::dateTime({ 2023, 2, 30, 25, 0, 0, 1 }, BusinessProfile::DateZone::Current).isValid());
}

TEST(BusinessOperatorTest, SmsSettingsAndSending)
{
    Facade f(Edition::A);
    // The service centre number is cut to 20 characters with its plus sign; the request holds 26.
    // A recipient's number, further down, keeps 21, so the two limits must not be merged.
    EXPECT_CALL(f.at, SMSSetServiceCentre(Field(&TSmsAddress::szNumber, "+1234567890123456789"))).WillOnce(Return(0));
    EXPECT_EQ(f.run(WM::SMS_SET_SC, request(QStringLiteral("+1234567890123456789012345"))), 0);
    EXPECT_CALL(f.at, SMSGetServiceCentre(_))
        .WillOnce(DoAll(SetArgReferee<0>(TSmsAddress { "+4917000000000000000000" }), Return(0)));
    EXPECT_EQ(f.run(WM::SMS_GET_SC), 0);
    // A number read from the modem is shortened as well, so a long one does not come back whole.
    EXPECT_EQ(f.reply.value(WM::VALUE_OBJECT).toString(), "+49170000000000000000");

    EXPECT_CALL(f.at, SMSSend(_)).WillOnce([](const TSmsSendItem& item) {
        EXPECT_EQ(item.szNumber, "+12345678901234567890");
        EXPECT_EQ(item.strContent, std::wstring(L"h\x00e9llo"));
        return 0;
    });
    EXPECT_EQ(f.run(WM::SMS_SEND, request(BLSmsSendItem { "+1234567890123456789012", QStringLiteral("h\u00e9llo") })), 0);

    EXPECT_CALL(f.at, SMSSetValidPeriod(_)).WillOnce([](const TSmsValidPeriod& p) {
        // The request has no switch of its own: setting a period also turns it on. Its three
        // numbers go to week, day and hour in that order.
        EXPECT_EQ(p.bEnabled, 1);
        EXPECT_EQ(p.bWeek, 255);
        EXPECT_EQ(p.bDay, 1);
        EXPECT_EQ(p.bHour, 2);
        return 0;
    });
    EXPECT_EQ(f.run(WM::SMS_SET_VALID_PERIOD, request(BLSmsValidPeriod { 255, 1, 2 })), 0);

    EXPECT_CALL(f.at, SMSDelete(5)).WillOnce(Return(0));
    EXPECT_EQ(f.run(WM::SMS_DELETE, request(5)), 0);
    EXPECT_CALL(f.at, SMSSetPreferredStorage(2)).WillOnce(Return(0));
    EXPECT_EQ(f.run(WM::SMS_SET_PREFERRED_STORAGE, request(2)), 0);
    EXPECT_CALL(f.at, SMSGetPreferredStorage(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0)));
    EXPECT_EQ(f.run(WM::SMS_GET_PREFERRED_STORAGE), 0);
    EXPECT_EQ(f.reply.value(WM::VALUE_OBJECT).toInt(), 1);
    EXPECT_CALL(f.at, SMSGetStorageState(_))
        .WillOnce(DoAll(SetArgReferee<0>(TSmsStorageState { 1, 100, 2, 30 }), Return(0)));
    EXPECT_EQ(f.run(WM::SMS_GET_STORAGE_STATE), 0);
    const auto state = replyValue<BLSmsStorageState>(f.reply);
    EXPECT_EQ(state.nMeUsed, 1);
    EXPECT_EQ(state.nMeTotal, 100);
    EXPECT_EQ(state.nSimUsed, 2);
    EXPECT_EQ(state.nSimTotal, 30);
}

TEST(BusinessOperatorTest, UnreadFlagNeedsItsReference)
{
    Facade f(Edition::A);
    // Both requests below lack a usable reference, one having none and the other a text that is no
    // number. They must answer 3 before the modem is asked; the expectation is cleared afterwards
    // so that the good requests start fresh.
    EXPECT_CALL(f.at, SMSModifyTag(_, _)).Times(0);
    EXPECT_EQ(f.run(WM::SMS_SET_UNREAD_STATUS, { { WM::UNREAD_TAG, QStringLiteral("TRUE") } }), 3);
    EXPECT_EQ(f.run(WM::SMS_SET_UNREAD_STATUS, { { WM::UNREAD_REF, QStringLiteral("seven") } }), 3);
    ::testing::Mock::VerifyAndClearExpectations(&f.at);
    EXPECT_CALL(f.at, SMSModifyTag(7, 1)).WillOnce(Return(0));
    EXPECT_EQ(f.run(WM::SMS_SET_UNREAD_STATUS, { { WM::UNREAD_REF, 7 }, { WM::UNREAD_TAG, QStringLiteral("TRUE") } }), 0);
    EXPECT_CALL(f.at, SMSModifyTag(8, 0)).WillOnce(Return(1));
    // Without a tag the message is marked with 0, so only the reference is required. The modem's
    // failure is passed on.
    EXPECT_EQ(f.run(WM::SMS_SET_UNREAD_STATUS, { { WM::UNREAD_REF, 8 } }), 1);
}

TEST(BusinessOperatorTest, ReceivedSmsCarriesItsPartsWhereTheEditionHasThem)
{
    for (Edition edition : kAllEditions) {
        SCOPED_TRACE(editionLabel(edition));
        Facade f(edition);
        // The AT layer gives back the message in its second argument and the kind of packet in its
        // third, which ends up in nPacketType.
        EXPECT_CALL(f.at, SMSOnReceive(StrEq("+CMTI: \"SM\",3"), _, _))
            .WillOnce(DoAll(SetArgReferee<1>(smsItem(3, "+491701234567", L"hi")), SetArgReferee<2>(2), Return(0)));
        QVariantMap reply;
        ASSERT_EQ(f.op.OnReceiveSMS("+CMTI: \"SM\",3", reply), 0);
        const auto sms = replyValue<BLSmsListItem>(reply);
        EXPECT_EQ(sms.nPacketType, 2);
        EXPECT_EQ(sms.nRef, 3);
        // Unlike the listing, a received message also carries its class and completed flag, in
        // each edition.
        EXPECT_EQ(sms.nClass, 1);
        EXPECT_EQ(sms.nCompleted, 1);
        // Edition C answers 0 parts although the message names 2, so a reader of its answers
        // cannot rely on the part count.
        EXPECT_EQ(sms.nTotalPacket, edition == Edition::C ? 0 : 2);
        EXPECT_EQ(sms.strContent, "hi");
    }
    Facade f(Edition::A);
    EXPECT_CALL(f.at, SMSOnReceive(_, _, _)).WillOnce(Return(1));
    QVariantMap reply;
    EXPECT_EQ(f.op.OnReceiveSMS("+CMTI: \"SM\",3", reply), 1);
    // After a failure the reply stays completely empty, so there is neither a message nor a
    // requester in it.
    EXPECT_TRUE(reply.isEmpty());
}

TEST(BusinessOperatorTest, SenderFilterTakesOnlyCompleteMessagesOfItsNumbers)
{
    // How a number matches depends on its length and on that of the sender. "612345678" matches
    // the end of "+33612345678", but "5678" does not, and the short sender "1234" needs an equal
    // number, so "234" is refused. The message must also be complete and must not be a status
    // report.
    struct Case {
        const char* what;
        Edition edition;
        QStringList numbers;
        std::string sender;
        int kind;
        int completed;
        bool filtered;
    } cases[] = {
        { "suffix of a long sender", Edition::A, { "612345678" }, "+33612345678", kSmsKindDeliver, 1, true },
        { "edition B filters too", Edition::B, { "612345678" }, "+33612345678", kSmsKindDeliver, 1, true },
        { "edition C has no filter", Edition::C, { "612345678" }, "+33612345678", kSmsKindDeliver, 1, false },
        { "short sender, equal number", Edition::A, { "1234" }, "1234", kSmsKindDeliver, 1, true },
        { "short sender, suffix only", Edition::A, { "234" }, "1234", kSmsKindDeliver, 1, false },
        { "empty number never matches", Edition::A, { "" }, "+33612345678", kSmsKindDeliver, 1, false },
        { "short number is no suffix", Edition::A, { "5678" }, "+33612345678", kSmsKindDeliver, 1, false },
        { "second number of the list", Edition::A, { "999", "+33612345678" }, "+33612345678", kSmsKindDeliver, 1, true },
        { "status report is never filtered", Edition::A, { "612345678" }, "+33612345678", kSmsKindStatusReport, 1, false },
        { "incomplete part is not filtered", Edition::A, { "612345678" }, "+33612345678", kSmsKindDeliver, 0, false },
        { "other sender", Edition::A, { "612345678" }, "+33612345679", kSmsKindDeliver, 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Facade f(c.edition);
        // Edition C does not know the configuration message and would answer 35, so its case runs
        // without a filter.
        if (c.edition != Edition::C) {
            EXPECT_EQ(f.run(WM::CONFIG_FILTER_SMS, request(BLSmsFilterConfig { true, "SMSController", c.numbers })), 0);
        }
        // A status report gets the reference 0 here, which the check against SMSDelete(0) below
        // relies on.
        TSmsListItem item = smsItem(c.kind == kSmsKindStatusReport ? 0 : 6, c.sender, L"code 1234");
        item.nType = c.kind;
        item.nCompleted = c.completed;
        EXPECT_CALL(f.at, SMSOnReceive(_, _, _)).WillOnce(DoAll(SetArgReferee<1>(item), Return(0)));
        // The delete is made to fail on purpose. A filtered message must still be answered with
        // 44, so the outcome of the delete does not decide how the message is treated.
        ON_CALL(f.at, SMSDelete(_)).WillByDefault(Return(1));
        EXPECT_CALL(f.at, SMSDelete(6)).Times(c.filtered ? 1 : 0);
        EXPECT_CALL(f.at, SMSDelete(0)).Times(0);
        QVariantMap reply;
        // The code 44 marks a filtered message. The reply then names the module that asked for the
        // number, and it still carries the message itself so that the module can read it.
        EXPECT_EQ(f.op.OnReceiveSMS("+CMTI: \"SM\",6", reply), c.filtered ? 44 : 0);
        EXPECT_EQ(reply.value(WM::REQUESTER).toString(), c.filtered ? "SMSController" : "");
        EXPECT_TRUE(reply.contains(WM::VALUE_OBJECT));
    }
}

TEST(BusinessOperatorTest, FilterConfigReplacesAndRemovesAModulesList)
{
    Facade f(Edition::A);
    f.run(WM::CONFIG_FILTER_SMS, request(BLSmsFilterConfig { true, "A", { "11111111" } }));
    f.run(WM::CONFIG_FILTER_SMS, request(BLSmsFilterConfig { true, "A", { "22222222" } }));
    // The second list for the same name replaced the first one instead of adding to it. The lookup
    // returns the name that owns a number, or an empty text when nobody does.
    EXPECT_TRUE(f.op.senderFilter().isFilterListNumber("11111111").isEmpty());
    EXPECT_EQ(f.op.senderFilter().isFilterListNumber("22222222"), "A");
    f.run(WM::CONFIG_FILTER_SMS, request(BLSmsFilterConfig { true, "", { "33333333" } }));
    EXPECT_TRUE(f.op.senderFilter().isFilterListNumber("33333333").isEmpty()) << "no target, no change";
    f.run(WM::CONFIG_FILTER_SMS, request(BLSmsFilterConfig { false, "A", {} }));
    // Switching "A" off removes its whole list. That nothing is left also confirms that the
    // request with an empty name stored nothing.
    EXPECT_TRUE(f.op.senderFilter().isEmpty());
}

// ---- USSD --------------------------------------------------------------------------------------------

TEST(BusinessOperatorTest, UssdCommandsAndAnswers)
{
    Facade f(Edition::A);
    // The text comes as a pointer, so it is compared inside the call, while it is sure to be
    // valid.
    EXPECT_CALL(f.at, SendUssdCmd(_)).WillOnce([](const wchar_t* text) {
        EXPECT_EQ(std::wstring(text), L"*100#");
        return 0;
    });
    EXPECT_EQ(f.run(WM::USSD_SENDCMD, request(BLUssdSendCmdInfo { 0, "*100#" })), 0);
    EXPECT_CALL(f.at, SendUssdCancelCmd()).WillOnce(Return(2));
    // Kind 1 cancels the session and ignores the text, and the result of the cancel is answered.
    EXPECT_EQ(f.run(WM::USSD_SENDCMD, request(BLUssdSendCmdInfo { 1, "" })), 2);
    // A kind other than 0 or 1, such as 2, does nothing and answers 0. The two expectations above
    // are used up by now, so another send or cancel would fail the test.
    EXPECT_EQ(f.run(WM::USSD_SENDCMD, request(BLUssdSendCmdInfo { 2, "*100#" })), 0);

    EXPECT_CALL(f.at, CheckUssdState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0)));
    EXPECT_EQ(f.run(WM::USSD_CHECKSTATE), 0);
    EXPECT_EQ(f.reply.value(WM::VALUE_OBJECT).toInt(), 1);
    EXPECT_CALL(f.at, SetUssdState(Eq(1))).WillOnce(Return(0));
    EXPECT_EQ(f.run(WM::USSD_SETSTATE, request(1)), 0);

    EXPECT_CALL(f.at, UssdOnReceive(StrEq("+CUSD: 1,\"x\",15"), _))
        .WillOnce(DoAll(SetArgReferee<1>(TUssdItem { 1, L"Balance \x20ac" L"5" }), Return(0)));
    QVariantMap reply;
    EXPECT_EQ(f.op.OnReceiveUSSD("+CUSD: 1,\"x\",15", reply), 0);
    const auto got = replyValue<BLUssdReceive>(reply);
    EXPECT_EQ(got.nReportType, 1);
    EXPECT_EQ(got.strContent, QStringLiteral("Balance \u20ac5"));
}

// ---- Connection --------------------------------------------------------------------------------------

TEST(BusinessOperatorTest, DialSetsTheApnFirstAndStopsWhenThatFails)
{
    BLConnectDialinfo info { "*99#", "user", "secret", "internet", "1.1.1.1", "", 1 };
    for (Edition edition : kAllEditions) {
        SCOPED_TRACE(editionLabel(edition));
        Facade f(edition);
        EXPECT_CALL(f.at, SystemSetPdpContext(StrEq("internet"), IsNull())).WillOnce(Return(0));
        EXPECT_EQ(f.run(WM::CONNECT_DIALUP, request(info)), 0);
        // Edition C hands over number, account, password and auth one by one; the others pass the
        // whole record.
        if (edition == Edition::C) {
            EXPECT_EQ(f.dialer.dialNumberCalls, 1);
            EXPECT_EQ(f.dialer.lastNumberDial, QStringList({ "*99#", "user", "secret", "1" }));
        } else {
            EXPECT_EQ(f.dialer.dialInfoCalls, 1);
            EXPECT_EQ(f.dialer.lastInfo.strPassword, "secret");
        }

        // A failed dial is answered with 1, whatever code the dialer gave. A failed disconnect, in
        // the next test, keeps its own code.
        f.dialer.dialResult = 4;
        EXPECT_CALL(f.at, SystemSetPdpContext(_, _)).WillOnce(Return(0));
        EXPECT_EQ(f.run(WM::CONNECT_DIALUP, request(info)), 1);

        EXPECT_CALL(f.at, SystemSetPdpContext(_, _)).WillOnce(Return(2));
        // The sum of both counters is taken so that the check fits either dial path. It already
        // includes the two dials above, so only a third one would change it.
        const int dials = f.dialer.dialInfoCalls + f.dialer.dialNumberCalls;
        EXPECT_EQ(f.run(WM::CONNECT_DIALUP, request(info)), 2);
        EXPECT_EQ(f.dialer.dialInfoCalls + f.dialer.dialNumberCalls, dials) << "no dial without the APN";
    }
}

TEST(BusinessOperatorTest, ConnectionHandlersPassTheDialersAnswers)
{
    Facade f(Edition::A);
    f.dialer.disconnectResult = 5;
    EXPECT_EQ(f.run(WM::CONNECT_DISCONNECT), 5);
    f.dialer.disconnectResult = 0;
    EXPECT_EQ(f.run(WM::CONNECT_DISCONNECT), 0);

    // Both byte counts are larger than 4,294,967,295, so passing them through a 32-bit number
    // anywhere on the way would change them.
    f.dialer.statistics = { 3600, 5'000'000'000ULL, 6'000'000'000ULL, 1000, 2000, 3000, 4000 };
    EXPECT_EQ(f.run(WM::CONNECT_GET_STATISTICS), 0);
    const auto stats = replyValue<BLConnectStatistics>(f.reply);
    EXPECT_EQ(stats.nDurationSeconds, 3600u);
    EXPECT_EQ(stats.nSentBytes, 5'000'000'000ULL);
    EXPECT_EQ(stats.nReceivedBytes, 6'000'000'000ULL);
    EXPECT_EQ(stats.nMaxReceivedPBS, 4000u);
    f.dialer.statisticsResult = 1;
    EXPECT_EQ(f.run(WM::CONNECT_GET_STATISTICS), 1);
    EXPECT_FALSE(f.reply.contains(WM::VALUE_OBJECT));

    EXPECT_EQ(f.run(WM::CONNECT_PPP_STATUS), 0);
    EXPECT_EQ(f.reply.value(WM::VALUE_OBJECT).toInt(), 8);
    // A negative PPP state counts as a failed read and gives 1 without a value. The connection
    // status below treats -1 as a normal state: it answers 0 and passes the -1 on.
    f.dialer.ppp = -1;
    EXPECT_EQ(f.run(WM::CONNECT_PPP_STATUS), 1);
    EXPECT_FALSE(f.reply.contains(WM::VALUE_OBJECT));

    f.dialer.status = -1;
    EXPECT_EQ(f.run(WM::CONNECT_STATUS), 0);
    EXPECT_EQ(f.reply.value(WM::VALUE_OBJECT).toInt(), -1);
}

TEST(BusinessOperatorTest, ModemInitMapsTheDialersResultAndAlwaysNamesTheDevice)
{
    // Each pair is the dialer's result and the expected answer. 1, 2 and 8 have answers of their
    // own, whereas 4 is answered as success just like 0.
    const std::pair<int, int> cases[] = { { 0, 0 }, { 2, 37 }, { 8, 38 }, { 1, 39 }, { 4, 0 } };
    for (const auto& [dialer, expected] : cases) {
        SCOPED_TRACE(dialer);
        Facade f(Edition::A);
        f.dialer.initResult = dialer;
        EXPECT_EQ(f.run(WM::MODEM_INIT), expected);
        // The device name is in the reply also when the start failed, so a caller has to look at
        // the code and not at whether a value is there.
        EXPECT_EQ(f.reply.value(WM::VALUE_OBJECT).toString(), "ttyUSB0");
    }
}

TEST(BusinessOperatorTest, AfterResetConnectionHandlersAnswerFailure)
{
    Facade f(Edition::A);
    // From here on the facade has no dialer, and the handlers must notice that before using it.
    f.op.clearNetworkOperator();
    EXPECT_CALL(f.at, SystemSetPdpContext(_, _)).Times(0);
    // The dial gets a complete request, so that its 1 comes from the absent dialer and not from a
    // missing request, which would answer 3.
    const QVariantMap dial = request(BLConnectDialinfo { "*99#", "", "", "internet", "", "", 0 });
    for (const QString& name : { WM::CONNECT_DIALUP, WM::CONNECT_DISCONNECT, WM::CONNECT_GET_STATISTICS,
                                 WM::CONNECT_PPP_STATUS, WM::CONNECT_STATUS, WM::MODEM_INIT }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(f.run(name, name == WM::CONNECT_DIALUP ? dial : QVariantMap {}), 1);
        EXPECT_FALSE(f.reply.contains(WM::VALUE_OBJECT));
    }
    // Handing the dialer back is enough to make the handlers work again; the facade need not be
    // rebuilt.
    f.op.setNetworkOperator(&f.dialer);
    EXPECT_EQ(f.run(WM::CONNECT_STATUS), 0);
}
