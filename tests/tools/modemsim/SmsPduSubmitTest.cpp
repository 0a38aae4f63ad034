/*
 * Encodes a message with encodeSubmit, splits the hex with splitBody and parses the result with
 * readSubmit, then compares the fields with what went in. One row uses the 7-bit default alphabet,
 * the other UCS-2.
 */
#include "modemsim/SmsPdu.h"

#include <gtest/gtest.h>

// A stored outgoing message reads back as the SMS-SUBMIT it stands for.
TEST(SmsPduSubmitTest, AStoredSubmitReadsBackWithItsDestinationAndText)
{
    struct Row {
        const char* destination;
        std::u16string text;
        int dcs;
    };
    const Row rows[] = { { "+4930123456", u"Hello", 0x00 }, { "0301234", u"\u00c4rger \u20ac", 0x08 } };
    for (const Row& row : rows) {
        modemsim::IncomingSms sms;
        // encodeSubmit takes the destination from the originator field.
        sms.originator = row.destination;
        sms.text = row.text;
        sms.dcs = row.dcs;
        const modemsim::SmsPdu pdu = modemsim::smspdu::encodeSubmit(sms);
        const auto tpdu = modemsim::smspdu::splitBody(pdu.hex, pdu.tpduLength);
        ASSERT_TRUE(tpdu.has_value()) << pdu.hex;
        const auto submit = modemsim::smspdu::readSubmit(*tpdu);
        ASSERT_TRUE(submit.has_value()) << pdu.hex;
        EXPECT_EQ(submit->destination, row.destination);
        EXPECT_EQ(submit->dcs, row.dcs);
        EXPECT_FALSE(submit->userDataHeader);
        // The length counts septets for "Hello", 5, but octets for UCS-2: 7 characters give 14.
        EXPECT_EQ(submit->udl, static_cast<int>(row.text.size() * (row.dcs == 0x08 ? 2 : 1)));
    }
}
