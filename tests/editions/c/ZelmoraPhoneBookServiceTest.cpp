// Edition C's contact lookups and picker over small shared lists: the fuzzy name for a number
// (a table of cases), the exact lookups with contacts that have no number, and the picker's ticks,
// store switches and OK.
#include "editions/c/PhoneBookSelectWindow.h"
#include "editions/c/PhoneBookService.h"

#include "GUIUtility/CNSTableView.h"
#include "Module/PB/PhoneBookSelectModel.h"
#include "Platform/NotificationCenter.h"
#include "support/ContactPickerDriver.h"
#include "support/TestApplication.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One row of the case table. The three lists become stores 0, 1 and 2. The text in what serves
// twice, as the printed value of a failing case and, with its punctuation replaced, as the test's
// name, so two rows must still differ after that replacement.
struct ZPbFuzzyCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> sim, me, local; // name, number
    const char* query;
    // When true, the search ends at the first record whose number equals the query; when false, a
    // later equal record takes its place. With A and B both on 612345678 the answers are A and B
    // respectively.
    bool equalGetFrist;
    const char* expected;
};

// Google Test finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct; without it a failing case is printed as raw bytes.
void PrintTo(const ZPbFuzzyCase& c, std::ostream* os)
{
    *os << c.what;
}

// Positions count from 1 in each list, so three rows get 1, 2 and 3 whichever store they are built
// for.
PBRecordList zPbSvcRecords(const std::vector<std::pair<const char*, const char*>>& rows, int store)
{
    PBRecordList records;
    int index = 1;
    for (const auto& [name, number] : rows)
        records.append(PBRecord::create(QString::fromUtf8(name), QString::fromUtf8(number), store, index++));
    return records;
}

class ZelmoraPhoneBookFuzzyTest : public ::testing::TestWithParam<ZPbFuzzyCase> {};

} // namespace

TEST_P(ZelmoraPhoneBookFuzzyTest, FindsTheNameOfTheClosestRelatedNumber)
{
    const ZPbFuzzyCase& c = GetParam();
    auto lists = std::make_shared<PhoneBookLists>();
    lists->sim = zPbSvcRecords(c.sim, 0);
    lists->me = zPbSvcRecords(c.me, 1);
    lists->local = zPbSvcRecords(c.local, 2);
    zelmora::PhoneBookService service;
    // The cases rely on the sim list being searched ahead of the other two: that order decides
    // ties, the stop flag and where a short query ends.
    service.setSimList(lists);
    EXPECT_EQ(service.fuzzyQueryNameByNumber(QString::fromUtf8(c.query), c.equalGetFrist),
              QString::fromUtf8(c.expected));
}

// Closeness is the difference in length between related numbers. For 612345678 (9 characters),
// +33612345678 is 3 away and 0612345678 is 1 away, so Ten wins although Twelve comes first. The
// limits are pinned from outside: a 5-character record is no candidate for a long query, and 14
// characters against 7 is a difference of 7, already too far. For the 5-character query 12345 the
// first related record settles the matter: 9912345 ahead of the exact one gives an empty answer,
// not the exact name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZelmoraPhoneBookFuzzyTest,
    ::testing::Values(
        ZPbFuzzyCase { "closest length wins over list order",
                       { { "Twelve", "+33612345678" } }, { { "Ten", "0612345678" } }, {}, "612345678", false, "Ten" },
        ZPbFuzzyCase { "a tie keeps the earlier record",
                       { { "First", "0612345678" } }, {}, { { "Second", "1612345678" } }, "612345678", false, "First" },
        ZPbFuzzyCase { "the query may be the longer number",
                       {}, {}, { { "Short", "612345678" } }, "+33612345678", false, "Short" },
        ZPbFuzzyCase { "a short query ends at its first related record",
                       { { "Long", "9912345" } }, { { "Exact", "12345" } }, {}, "12345", false, "" },
        ZPbFuzzyCase { "a short query's exact first record",
                       { { "Exact", "12345" } }, { { "Long", "9912345" } }, {}, "12345", false, "Exact" },
        ZPbFuzzyCase { "an exact number whose name is shared gives none",
                       { { "Tail", "0612345678" } }, { { "Dup", "612345678" } }, { { "Dup", "555" } },
                       "612345678", false, "" },
        ZPbFuzzyCase { "the first exact record with the stop flag",
                       { { "A", "612345678" } }, { { "B", "612345678" } }, {}, "612345678", true, "A" },
        ZPbFuzzyCase { "a later exact record without it",
                       { { "A", "612345678" } }, { { "B", "612345678" } }, {}, "612345678", false, "B" },
        ZPbFuzzyCase { "related numbers under 7 characters are no candidates",
                       { { "Tiny", "45678" } }, {}, {}, "0612345678", false, "" },
        ZPbFuzzyCase { "7 characters apart is too far",
                       { { "Far", "00000001234567" } }, {}, {}, "1234567", false, "" },
        ZPbFuzzyCase { "a contact without a number relates to no short query",
                       { { "Blank", "" } }, { { "Exact", "1234" } }, {}, "1234", false, "Exact" },
        ZPbFuzzyCase { "nor to a long one",
                       { { "Blank", "" } }, {}, { { "Pc", "0612345678" } }, "612345678", false, "Pc" },
        ZPbFuzzyCase { "an empty query relates to nothing",
                       { { "Blank", "" }, { "Some", "123" } }, {}, {}, "", false, "" }),
    [](const ::testing::TestParamInfo<ZPbFuzzyCase>& info) {
        // Test names may hold only letters, digits and underscores, so "nor to a long one" becomes
        // nor_to_a_long_one. The cast matters because isalnum is undefined for negative char
        // values.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(ZelmoraPhoneBookServiceTest, ExactLookupsSkipEmptyNumbersAndAnswerEmptyForNone)
{
    auto lists = std::make_shared<PhoneBookLists>();
    // Blank stands first with an empty number, so a lookup that simply compared numbers would
    // return it for an empty query. The spaces around Anna test trimming.
    lists->sim = { PBRecord::create("Blank", "", 0, 1), PBRecord::create(" Anna ", "0301", 0, 2) };
    lists->me = { PBRecord::create("Anna", "0302", 1, 1) };
    lists->local = { PBRecord::create("Bob", "0301", 2) };
    zelmora::PhoneBookService service;
    EXPECT_EQ(service.findFristRecordNameByNumber("0301"), QString()) << "no lists yet";
    service.setSimList(lists);

    EXPECT_FALSE(service.findNameByNumber("").has_value());
    EXPECT_EQ(service.findFristRecordNameByNumber(""), QString());
    QStringList matches;
    service.addMatchingNumberByStore(0, "", matches);
    EXPECT_TRUE(matches.isEmpty());

    // Names come back as stored, spaces included, and in store order: sim before local.
    EXPECT_EQ(service.findNameByNumber("0301"), QStringList({ " Anna ", "Bob" }));
    EXPECT_EQ(service.findFristRecordNameByNumber("0301"), " Anna ");
    // Trimming applies to both sides: the stored " Anna " matches "Anna" here, and the typed "
    // Anna" matches in the next lookup.
    EXPECT_EQ(service.findNumberByName("Anna"), QStringList({ "0301", "0302" })) << "names compared trimmed";
    EXPECT_EQ(service.findFristRecordNumberByName(" Anna"), "0301");
    EXPECT_EQ(service.findFristRecordNumberByName("Carl"), QString()) << "a typed name nobody has is refused";
    EXPECT_TRUE(service.isUniquePBField("PB_NAME", "Bob"));
    // 0301 belongs to both Anna and Bob, so it is not unique, while the name Bob occurs once.
    EXPECT_FALSE(service.isUniquePBField("PB_NUMBER", "0301"));
    // There are stores 0 to 2; any caller passing another number has to expect null.
    EXPECT_EQ(service.getPhoenBookListByStore(3), nullptr);
    ASSERT_NE(service.getPhoenBookListByStore(1), nullptr);
    EXPECT_EQ(service.getPhoenBookListByStore(1)->size(), 1);
}

namespace {

// The picker over the three stores, shown over an editor window, with OK's posts and callbacks.
class ZelmoraPhoneBookPickerTest : public ::testing::Test {
protected:
    // The picker, the service and the test share one lists object, so a test can alter a store in
    // place and announce it with notifyChanged. The service must be given its window before open()
    // is called.
    ZelmoraPhoneBookPickerTest()
    {
        lists->sim = { PBRecord::create("Sim A", "101", 0, 1), PBRecord::create("Sim B", "102", 0, 2) };
        lists->me = { PBRecord::create("Me A", "201", 1, 1), PBRecord::create("Me B", "202", 1, 2),
                      PBRecord::create("Me C", "203", 1, 3) };
        lists->local = { PBRecord::create("Pc A", "301", 2) };
        picker.setSimList(lists);
        service.setSimList(lists);
        service.setSelectWindow(&picker);
        contactPickerCollectPosts(center, posts);
        editor.resize(500, 400);
        editor.show();
    }

    // Appending a list to a list joins them, so handedOver holds the records themselves, one entry
    // each, and stays empty if the callback is not run.
    void open()
    {
        service.showSelectWindow(&editor, [this](const QVariantList& records) { handedOver.append(records); });
    }
    void clickTick(int row) { contactPickerClick(picker, row); }
    void chooseStore(int store) { contactPickerChooseStore(picker, store); }
    static QStringList names(const QVariantList& records) { return contactPickerNames(records); }

    // Members are built in this order and destroyed in reverse. The application must exist before
    // the first widget, and the center before the picker that takes it. The picker comes after
    // home and editor so that it is destroyed first and a parent does not delete it as its child.
    QApplication& app = ensureTestApplication();
    NotificationCenter center;
    std::shared_ptr<PhoneBookLists> lists = std::make_shared<PhoneBookLists>();
    QWidget home;
    QWidget editor;
    zelmora::PhoneBookSelectWindow picker { center, &home };
    zelmora::PhoneBookService service;
    QVariantList posts;
    QVariantList handedOver;
};

} // namespace

TEST_F(ZelmoraPhoneBookPickerTest, OpensWindowModalOverTheEditorOnTheModemStore)
{
    open();
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.parentWidget(), &editor);
    EXPECT_EQ(picker.windowModality(), Qt::WindowModal);
    EXPECT_EQ(picker.currentStorage(), 1);
    EXPECT_EQ(picker.storePopup()->currentIndex(), 1);
    EXPECT_EQ(picker.model()->rowCount(), 3);
    QTest::mouseClick(picker.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(picker.isVisible());
    // Closing gives the picker back to its home window, so it does not stay a child of the editor.
    EXPECT_EQ(picker.parentWidget(), &home);
    EXPECT_TRUE(posts.isEmpty());
    EXPECT_TRUE(handedOver.isEmpty());
}

TEST_F(ZelmoraPhoneBookPickerTest, OKHandsOverTheTicksOfTheListOnShowInListOrder)
{
    open();
    clickTick(2);
    clickTick(0);
    clickTick(1);
    clickTick(1); // and off again
    QTest::mouseClick(picker.okButton(), Qt::LeftButton);
    // Row 1 was ticked twice and so is off. Rows 2 and 0 were clicked in that order, yet the
    // result follows the list: Me A, then Me C.
    EXPECT_EQ(names(handedOver), QStringList({ "Me A", "Me C" }));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().toList(), handedOver) << "the post carries the same copies";
    EXPECT_EQ(handedOver.first().toMap(), lists->me.at(0)->fields());
    EXPECT_FALSE(picker.isVisible());
}

TEST_F(ZelmoraPhoneBookPickerTest, SwitchingTheStoreDropsTicksAndARemovedRecordIsNotHandedOver)
{
    open();
    clickTick(0);
    chooseStore(0);
    clickTick(1);
    chooseStore(1);
    // Ticks are asked for by record, not by row, so this checks Me A itself after the trip to
    // store 0 and back.
    EXPECT_FALSE(picker.model()->isTicked(lists->me.at(0).get())) << "a store switch drops every tick";
    clickTick(1);
    clickTick(2);
    // The list changes under the open picker: Me B goes.
    lists->me.removeAt(1);
    // Rows 1 and 2, Me B and Me C, were ticked. Removing from the shared list tells nobody by
    // itself; this call does. Me C moves up to row 1 and must keep its tick there.
    lists->notifyChanged();
    QTest::mouseClick(picker.okButton(), Qt::LeftButton);
    EXPECT_EQ(names(handedOver), QStringList({ "Me C" }));
}

TEST_F(ZelmoraPhoneBookPickerTest, AResetClosesThePickerWithoutHandingOver)
{
    open();
    clickTick(0);
    lists->clear();
    lists->notifyChanged();
    // The ticked record is already gone from the lists when the picker closes, so neither the post
    // nor the callback may run on this path.
    picker.closeForReset();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(posts.isEmpty());
    EXPECT_TRUE(handedOver.isEmpty());
    EXPECT_EQ(picker.model()->rowCount(), 0);
}
