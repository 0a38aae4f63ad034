// The computer SMS store behind CSmsUtility, against modemsim through the real serial code.
#include "AT_Sublayer/AtResultCodes.h"
#include "AT_Sublayer/Utilities/Sms/SmsTestModem.h"
#include "Module/SMS/SMSExt.h"
#include "Platform/PropertyList.h"
#include "modemsim/SmsPdu.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sets only the text and the sender; the rest of the incoming message keeps the simulator's
// defaults.
modemsim::SmsPdu smsExtIT_deliver(const std::u16string& text)
{
    modemsim::IncomingSms incoming;
    incoming.text = text;
    incoming.originator = "+491701234567";
    return modemsim::smspdu::encodeDeliver(incoming);
}

} // namespace

TEST(SMSExtIT, AnArrivalInMeIsFiledOnTheComputerListedAndDeleted)
{
    QTemporaryDir dir;
    const char* imsi = "262011234567890";
    // The second argument is the store's way of waiting. An empty function makes a wait return at
    // once.
    SMSExt store(dir.path(), [](std::chrono::milliseconds) {});
    SmsTestModem m(Edition::A);
    m.sms.SetIMSI(imsi);
    // The store pointer is handed over together with the three callbacks, which receive it back as
    // their first argument.
    m.sms.RegisterPCCallback(&store, ImplGetSMSListInPC, ImplSaveSMSInPC, ImplDeleteSMSInPC, 0);
    ASSERT_EQ(m.sms.SetPreferredStorage(kSmsStorePc), AtResult::Success);
    std::vector<TSmsListItem> items;
    ASSERT_EQ(m.sms.GetList(items), AtResult::Success);
    EXPECT_TRUE(items.empty());

    const int index = m.net.deliver(smsExtIT_deliver(u"to the computer"));
    ASSERT_EQ(m.net.store("ME").used(), 1) << "preferred storage 4 takes deliveries into ME first";
    TSmsListItem received;
    int type = -1;
    // The arrival notice is put together by hand from the slot the simulator chose, so Receive
    // fetches exactly the message delivered above.
    ASSERT_EQ(m.sms.Receive(("+CMTI: \"ME\"," + std::to_string(index)).c_str(), received, type), AtResult::Success);
    EXPECT_EQ(received.nStoreIn, kSmsStorePc);
    EXPECT_EQ(received.strContent, L"to the computer");
    EXPECT_EQ(m.net.store("ME").used(), 0) << "moved, not copied";

    // Read past the store object, to prove the message reached the disk. The root maps each IMSI
    // to its list of records.
    const auto file = PropertyList::readFile(store.path(), QMetaType::QVariantMap);
    ASSERT_TRUE(file.ok());
    const QVariantList records = file.value.toMap().value(QString::fromLatin1(imsi)).toList();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().toMap().value("SMS_REF").toInt(), 1);

    // A fresh utility lists it from the file with storage 4, then deletes it there.
    SmsTestModem again(Edition::A);
    // Nothing was delivered to this second test modem, so the item it lists can only come through
    // the callbacks. The same IMSI is needed to find the record.
    again.sms.SetIMSI(imsi);
    again.sms.RegisterPCCallback(&store, ImplGetSMSListInPC, ImplSaveSMSInPC, ImplDeleteSMSInPC, 0);
    ASSERT_EQ(again.sms.GetList(items), AtResult::Success);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().nStoreIn, kSmsStorePc);
    EXPECT_EQ(items.front().strContent, L"to the computer");
    ASSERT_EQ(again.sms.Delete(items.front().nRef), AtResult::Success);
    // Both copies must be empty: the list the store holds in memory here, the file on the next
    // line.
    EXPECT_TRUE(store.getSMSList().isEmpty());
    EXPECT_TRUE(PropertyList::readFile(store.path()).value.toMap().value(QString::fromLatin1(imsi)).toList().isEmpty());
}
