// The business facade over the real AT layer, serial port and modemsim: the main roads of the
// work messages, with the replies the modules read.
#include "Core/BusinessOperator.h"
#include "Core/WorkMessageNames.h"
#include "modemsim/ModemState.h"
#include "modemsim/SmsNetwork.h"
#include "modemsim/SmsPdu.h"
#include "support/Editions.h"
#include "support/SimulatedModem.h"
#include "support/WorkerFixture.h"

#include <gtest/gtest.h>

#include <chrono>

using modemsim::ModemState;
using modemsim::PhonebookState;
namespace WM = WorkMessage;
using namespace std::chrono_literals;

namespace {



// Stands in for the dialer so that no connection is made. Both dial methods add to one count and
// report 0, so a test can tell whether the facade got as far as dialling.
class NoDialer : public BusinessDialer {
public:
    int initModem() override { return 0; }
    QString getModemDeviceName() const override { return "ttyUSB0"; }
    int dialByDialInfo(const BLConnectDialinfo&) override { return ++dials, 0; }
    int dialByNumber(const QString&, const QString&, const QString&, int) override { return ++dials, 0; }
    int disconnectNetwork() override { return 0; }
    int connectStatus() override { return 0; }
    int pppStatus() override { return 0; }
    int getConnectStaticstics(BLConnectStatistics&) override { return 0; }
    int dials = 0;
};

// A modem after start-up with a realistic SIM, network, phonebook and SMS store, and a facade of
// the modem's edition over it.
struct FacadeModem {
    // The facade takes the addresses of the modem's port and layer and of the dialer, and the same
    // edition as the modem, so both sides agree on the dialect.
    explicit FacadeModem(Edition e) : modem(e), facade(&modem.port(), &modem.layer(), &dialer, e)
    {
        modem.sim().withState([](ModemState& s) {
            s.echo = false;
            s.cmeeMode = 2;
            auto& n = s.network;
            // The only operator has the same numeric code as the home network, and current is its
            // index in this list, so the modem counts as at home and not roaming.
            n.operators = { modemsim::NetworkOperator { "Northwind Mobile Group", "NWMOB", "00101", 2, false } };
            n.homeNumeric = "00101";
            n.current = 0;
            n.cregStat = n.cgregStat = 1;
            n.attached = true;
            n.rssi = 21;
            n.hasSpn = true;
            n.spnDisplay = 1;
            n.spnName = u"Northwind";
            auto& sm = s.phonebook.stores["SM"];
            sm.capacity = 10;
            // Places 1 and 3 are taken and 2 is left free; the phonebook test relies on that gap.
            sm.entries = { { 1, PhonebookState::entry("+4912345678", u"Anna") },
                           { 3, PhonebookState::entry("0301234", u"\u0416\u0435\u043d\u044f") } };
            // This store has room but no entries, so the items listed come from "SM" alone.
            s.phonebook.stores["ME"].capacity = 20;
        });
    }
    // Empties the reply first, so a value left by an earlier message cannot satisfy a later check.
    // The return value is the facade's result code, 0 in the successful cases here.
    int run(const QString& name, const QVariantMap& request = {})
    {
        reply.clear();
        return facade.handle(name, request, reply);
    }

    // Members are built in this order and destroyed in reverse. The facade holds pointers to the
    // modem and the dialer, so it must stay below both.
    SimulatedModem modem;
    NoDialer dialer;
    BusinessOperator facade;
    QVariantMap reply;
};

} // namespace

TEST(BusinessOperatorIT, EquipmentInfoAndPinState)
{
    for (Edition edition : kAllEditions) {
        SCOPED_TRACE(editionLabel(edition));
        // A new modem for each edition keeps the PIN change below from reaching the next round.
        FacadeModem m(edition);
        ASSERT_EQ(m.run(WM::SYSTEM_GET_EQUIPMENT_INFO), 0);
        const auto info = m.reply.value(WM::VALUE_OBJECT).value<BLEquipmentInfo>();
        EXPECT_EQ(info.strManufacturer, "Tarvik");
        EXPECT_EQ(info.strImsi, "001010123456789");
        // The simulated SIM is the same in each round, but under edition C the own number comes
        // back empty.
        EXPECT_EQ(info.strMsisdn, edition == Edition::C ? "" : "+15551234567");

        ASSERT_EQ(m.run(WM::PIN_CHECK_STATE), 0);
        auto pin = m.reply.value(WM::VALUE_OBJECT).value<BLPinCheckState>();
        EXPECT_EQ(pin.nState, 1);
        EXPECT_EQ(pin.nPukCnt, 10);

        // Turns the PIN on in the simulator, behind the facade's back. The state must then go from
        // 1 to 2, which shows that the check asks the modem and does not repeat its earlier
        // answer.
        m.modem.sim().withState([](ModemState& s) { s.sim.pinEnabled = true; });
        ASSERT_EQ(m.run(WM::PIN_CHECK_STATE), 0);
        pin = m.reply.value(WM::VALUE_OBJECT).value<BLPinCheckState>();
        EXPECT_EQ(pin.nState, 2);
        EXPECT_EQ(pin.nPinCnt, 3);
        EXPECT_EQ(m.run(WM::PIN_VERIFY, request(QStringLiteral("0000"))), 14) << "incorrect password";
        // The wrong code before must not block the right one. After it the state is 1 again, the
        // same value as with the PIN switched off.
        EXPECT_EQ(m.run(WM::PIN_VERIFY, request(QStringLiteral("1234"))), 0);
        ASSERT_EQ(m.run(WM::PIN_CHECK_STATE), 0);
        EXPECT_EQ(m.reply.value(WM::VALUE_OBJECT).value<BLPinCheckState>().nState, 1);
    }
}

TEST(BusinessOperatorIT, NetworkInfo)
{
    for (Edition edition : kAllEditions) {
        SCOPED_TRACE(editionLabel(edition));
        FacadeModem m(edition);
        ASSERT_EQ(m.run(WM::NETWORK_INIT), 0);
        ASSERT_EQ(m.run(WM::NETWORK_GET_INFO), 0);
        const auto info = m.reply.value(WM::VALUE_OBJECT).value<BLNetworkInfo>();
        // The operator is given as its numeric code, while the provider name comes from the SIM's
        // spnName and not from the operator's long name.
        EXPECT_EQ(info.strOperator, "00101");
        EXPECT_EQ(info.strSpName, "Northwind");
        // The modem's raw rssi of 21 arrives as level 5.
        EXPECT_EQ(info.nRssi, 5);
        EXPECT_EQ(info.nRoamState, 0);
        EXPECT_EQ(info.nGprsState, edition == Edition::C ? 0 : 3); // registered, home, in the layer's numbering
    }
}

TEST(BusinessOperatorIT, PhonebookListAndAdd)
{
    for (Edition edition : kAllEditions) {
        SCOPED_TRACE(editionLabel(edition));
        FacadeModem m(edition);
        ASSERT_EQ(m.run(WM::PB_INIT_LIST), 0);
        QVariantList list = m.reply.value(WM::VALUE_OBJECT).toList();
        ASSERT_EQ(list.size(), 2);
        // The position in the list is not the place in the store: the second item sits at place 3.
        auto second = list[1].value<BLPbItem>();
        EXPECT_EQ(second.nStore, 0);
        EXPECT_EQ(second.nIndex, 3);
        EXPECT_EQ(second.strName, QStringLiteral("\u0416\u0435\u043d\u044f"));
        EXPECT_EQ(second.strNumber, "0301234");

        ASSERT_EQ(m.run(WM::PB_ADD_ITEM, request(BLPBNewItem { 0, QStringLiteral("\u00c9mile"), "+33123456" })), 0);
        EXPECT_EQ(m.reply.value(WM::VALUE_OBJECT).toInt(), 2) << "the first free place";
        // Looks into the simulator itself, so the check does not depend on the facade reading back
        // its own write. The ASSERT leaves only the lambda, which is enough to guard the at(2)
        // after it.
        m.modem.sim().withState([](ModemState& s) {
            const auto& entries = s.phonebook.stores["SM"].entries;
            ASSERT_EQ(entries.count(2), 1u);
            EXPECT_EQ(entries.at(2).name, u"\u00c9mile");
        });

        // Deletes Anna at place 1. Two entries plus one added less one deleted leaves two, at
        // places 2 and 3, so the new one now comes first.
        ASSERT_EQ(m.run(WM::PB_DELETE_ITEM, request(BLPBDeleteItem { 0, 1 })), 0);
        ASSERT_EQ(m.run(WM::PB_INIT_LIST), 0);
        list = m.reply.value(WM::VALUE_OBJECT).toList();
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list[0].value<BLPbItem>().strName, QStringLiteral("\u00c9mile"));
    }
}

TEST(BusinessOperatorIT, SmsListAndAFilteredArrival)
{
    FacadeModem m(Edition::A);
    modemsim::SmsNetwork net(m.modem.sim());
    modemsim::IncomingSms incoming;
    incoming.originator = "+491701234567";
    incoming.text = u"Hallo \u00e4";
    // Filed straight into the store as already read, before the facade starts, so it must turn up
    // through the list and not as an arrival.
    net.file("SM", modemsim::RecRead, modemsim::smspdu::encodeDeliver(incoming));

    ASSERT_EQ(m.run(WM::SMS_INIT), 0);
    ASSERT_EQ(m.run(WM::SMS_GET_LIST), 0);
    const QVariantList list = m.reply.value(WM::VALUE_OBJECT).toList();
    ASSERT_EQ(list.size(), 1);
    const auto sms = list[0].value<BLSmsListItem>();
    EXPECT_EQ(sms.strAddress, "+491701234567");
    EXPECT_EQ(sms.strContent, QStringLiteral("Hallo \u00e4"));
    EXPECT_EQ(sms.nStoreIn, 1);
    EXPECT_TRUE(sms.dateTime.isValid());

    // A module's filter takes the next message from that sender off the modem.
    ASSERT_EQ(m.run(WM::CONFIG_FILTER_SMS, request(BLSmsFilterConfig { true, "AccountController", { "1701234567" } })), 0);
    // Only the text changes; the sender stays "+491701234567". The filter holds "1701234567", so
    // it has to match without the country prefix.
    incoming.text = u"Your code is 4711";
    const int index = net.deliver(incoming);
    ASSERT_GT(index, 0);
    QVariantMap reply;
    // The notification is built by hand with the index that deliver returned, because the facade
    // finds the message by that index.
    const std::string line = "+CMTI: \"SM\"," + std::to_string(index);
    // A filtered arrival gives 44, and the reply names the module that set the filter along with
    // the message.
    EXPECT_EQ(m.facade.OnReceiveSMS(line, reply), 44);
    EXPECT_EQ(reply.value(WM::REQUESTER).toString(), "AccountController");
    EXPECT_EQ(reply.value(WM::VALUE_OBJECT).value<BLSmsListItem>().strContent, "Your code is 4711");
    EXPECT_EQ(net.store("SM").entries.count(index), 0u) << "the filtered message is deleted";
    EXPECT_EQ(net.store("SM").entries.size(), 1u) << "the other message stays";
}

// A UCS-2 text may hold U+0000: the text crosses whole, the NUL becomes what the stores can keep,
// and nothing after it is lost.
TEST(BusinessOperatorIT, AUcs2TextWithAZeroCharacterKeepsItsTail)
{
    FacadeModem m(Edition::A);
    modemsim::SmsNetwork net(m.modem.sim());
    modemsim::IncomingSms incoming;
    incoming.dcs = 0x08;
    // The length is given because the constructor without it would stop at the zero and keep only
    // "Vor". It counts 3 + 1 + 4 + 1 + 1 = 10 units.
    incoming.text = std::u16string(u"Vor\u0000nach \u0416", 10);
    net.file("SM", modemsim::RecRead, modemsim::smspdu::encodeDeliver(incoming));

    ASSERT_EQ(m.run(WM::SMS_INIT), 0);
    ASSERT_EQ(m.run(WM::SMS_GET_LIST), 0);
    const QVariantList list = m.reply.value(WM::VALUE_OBJECT).toList();
    ASSERT_EQ(list.size(), 1);
    // U+FFFD takes the place of the zero one for one, so the text is still 10 characters long.
    EXPECT_EQ(list[0].value<BLSmsListItem>().strContent, QStringLiteral("Vor\uFFFDnach \u0416"));
}

TEST(BusinessOperatorIT, DialSetsTheApnOnTheModem)
{
    FacadeModem m(Edition::A);
    // The fields are filled by position; the fourth is the APN, which is changed by name further
    // down.
    BLConnectDialinfo info { "*99#", "", "", "internet.example", "", "", 0 };
    ASSERT_EQ(m.run(WM::CONNECT_DIALUP, request(info)), 0);
    EXPECT_EQ(m.dialer.dials, 1);
    // Reads the APN from context 1 in the simulator, which proves that it was set on the modem and
    // not merely accepted.
    m.modem.sim().withState([](ModemState& s) { EXPECT_EQ(s.identity.pdpContexts[1].apn, "internet.example"); });

    // An APN that would append a command is refused before the modem and nothing is dialled.
    info.strAPN = "x\";+CFUN=0;+CGDCONT=1,\"IP\",\"y";
    EXPECT_NE(m.run(WM::CONNECT_DIALUP, request(info)), 0);
    // The count covers both requests, so it stays at the 1 from the first dial.
    EXPECT_EQ(m.dialer.dials, 1);
}
