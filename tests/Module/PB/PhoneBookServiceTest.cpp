/*
 * Checks the lookups between names and numbers over contact lists that the test and the service
 * hold together through one shared pointer. The tests with contacts build records, let rebuildAll
 * renew the combined list, hand the holder over with setSimList and then ask. Some edit records or
 * lists afterwards and ask again, expecting answers from the present contents. The edition given
 * to the constructor decides whether a number shared by two contacts gets a name when the check is
 * asked for. Two tests use a service without lists, whose answers are empty, false, null or the
 * question itself.
 */
#include "Module/PB/PhoneBookService.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace {

// The page's lists as a service sees them: SIM, modem and computer records sharing one holder.
struct PbServiceTestStores {
    std::shared_ptr<PhoneBookLists> lists = std::make_shared<PhoneBookLists>();
    PhoneBookService service { Edition::A };

    // One index runs on from the SIM to the modem records, so two entries in each get 1 to 4;
    // computer records are created without one. The third argument of create is the store: 0 SIM,
    // 1 modem, 2 computer.
    PbServiceTestStores(std::initializer_list<std::pair<QString, QString>> sim,
                        std::initializer_list<std::pair<QString, QString>> me,
                        std::initializer_list<std::pair<QString, QString>> local)
    {
        int index = 1;
        for (const auto& [name, number] : sim)
            lists->sim.append(PBRecord::create(name, number, 0, index++));
        for (const auto& [name, number] : me)
            lists->me.append(PBRecord::create(name, number, 1, index++));
        for (const auto& [name, number] : local)
            lists->local.append(PBRecord::create(name, number, 2));
        // Has to follow the appends, because the lookups work on the combined list and that is
        // refilled here.
        lists->rebuildAll();
        service.setSimList(lists);
    }
};

} // namespace

TEST(PhoneBookServiceTest, NameForNumberWithAndWithoutTheAmbiguityCheck)
{
    PbServiceTestStores stores({ { "Ann", "+491711234567" }, { "Dup", "5550000" } },
                               { { "Zoë 😀", "+33612345678" }, { "Dup2", "5550000" } },
                               { { "Ann", "+491711234567" }, { "Carl", "0301234567" } });
    const struct {
        QString number;
        QString unchecked;
        QString checked;
    } cases[] = {
        { "+491711234567", "Ann", "" },       // on SIM and computer
        { "1711234567", "Ann", "Ann" },       // by the tail; the check looks at exact numbers only
        { "+33612345678", "Zoë 😀", "Zoë 😀" }, // names cross as UTF-16 units and back
        { "5550000", "Dup", "" },
        { "0301234567", "Carl", "Carl" },
        { "+49301234567", "", "" },           // the national 0 is no tail of +49
        { "12345", "", "" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.number.toStdString());
        // Only the last argument brings the check in. The call with true alone answers like the
        // one with both flags false, so a number held twice still gives its first name there.
        EXPECT_EQ(stores.service.fuzzyQueryNameByNumber(row.number, false, false), row.unchecked);
        EXPECT_EQ(stores.service.fuzzyQueryNameByNumber(row.number, true, true), row.checked);
        EXPECT_EQ(stores.service.fuzzyQueryNameByNumber(row.number, true), row.unchecked);
        // An unknown number comes back as it was asked: "12345" gives "12345" here, where the
        // fuzzy lookup gives an empty string.
        EXPECT_EQ(stores.service.findFristRecordNameByNumber(row.number),
                  row.unchecked.isEmpty() ? row.number : row.unchecked);
    }
}

// Two contacts with one number: edition B names the first (its form without the flag, and the
// flagged form, whose check it lacks); edition A's check names nobody.
TEST(PhoneBookServiceTest, ASharedNumberByEdition)
{
    auto lists = std::make_shared<PhoneBookLists>();
    lists->sim = { PBRecord::create("A", "5550000", 0, 1) };
    lists->local = { PBRecord::create("B", "5550000", 2) };
    lists->rebuildAll();
    const struct {
        Edition edition;
        QString checked;
    } rows[] = { { Edition::A, "" }, { Edition::B, "A" } };
    // Both services read the same lists, so the edition is the only difference between the rows.
    // "A" counts as first because the SIM records stand before the computer records.
    for (const auto& row : rows) {
        SCOPED_TRACE(editionProgramName(row.edition));
        PhoneBookService service(row.edition);
        service.setSimList(lists);
        EXPECT_EQ(service.fuzzyQueryNameByNumber("5550000", false, true), row.checked);
        EXPECT_EQ(service.fuzzyQueryNameByNumber("5550000", true), "A");
    }
}

TEST(PhoneBookServiceTest, AlwaysSeesTheCurrentContacts)
{
    PbServiceTestStores stores({ { "Ann", "5551234" } }, {}, {});
    EXPECT_EQ(stores.service.fuzzyQueryNameByNumber("5551234", false, true), "Ann");

    stores.lists->sim.first()->setName("Anna"); // the page edits the shared record
    EXPECT_EQ(stores.service.fuzzyQueryNameByNumber("5551234", false, true), "Anna");

    stores.lists->local.append(PBRecord::create("Bob", "7770000", 2));
    stores.lists->rebuildAll();
    // The new contact is found because rebuildAll took it into the combined list; the service was
    // not told of the change.
    EXPECT_EQ(stores.service.findFristRecordNumberByName("Bob"), "7770000");

    *stores.lists->local.first() = PBRecord({ { "PB_NAME", "Rob" }, { "PB_NUMBER", "7770000" } });
    // The assignment wrote through the pointer, so the one object that the computer list and the
    // combined list share now says Rob, and no rebuildAll is needed.
    EXPECT_EQ(stores.service.fuzzyQueryNameByNumber("7770000", false, true), "Rob");

    // A sort reorders the all list in place; the first match follows the order.
    stores.lists->local.first()->setNumber("5551234");
    // Both contacts now have 5551234. Anna stands at index 0 of the combined list and Rob at index
    // 1, so Anna is named.
    EXPECT_EQ(stores.service.fuzzyQueryNameByNumber("5551234", false, false), "Anna");
    std::swap(stores.lists->all[0], stores.lists->all[1]);
    EXPECT_EQ(stores.service.fuzzyQueryNameByNumber("5551234", false, false), "Rob");

    // Same count, another record in its place.
    stores.lists->all[0] = PBRecord::create("Cy", "5551234", 2);
    // The list still has two entries, so an answer remembered by the list's size would wrongly
    // stay "Rob".
    EXPECT_EQ(stores.service.fuzzyQueryNameByNumber("5551234", false, false), "Cy");

    stores.lists->clear(); // the page's reset
    EXPECT_EQ(stores.service.fuzzyQueryNameByNumber("5551234", false, false), "");
    // Nothing found is an empty string from the fuzzy lookup, but an optional without a value from
    // findNameByNumber.
    EXPECT_FALSE(stores.service.findNameByNumber("5551234").has_value());
}

TEST(PhoneBookServiceTest, NumberForTypedNameElseTheNameItself)
{
    PbServiceTestStores stores({ { "Ann", "" }, { "Ann", "5551234" } }, {}, { { "😀", "+491711234567" } });
    // The first Ann has no number; the lookup passes over her and takes the second.
    EXPECT_EQ(stores.service.findFristRecordNumberByName("Ann"), "5551234");
    EXPECT_EQ(stores.service.findFristRecordNumberByName("😀"), "+491711234567");
    // No contact has this text as a name, so a number typed into the name field comes back
    // unchanged.
    EXPECT_EQ(stores.service.findFristRecordNumberByName("0301234567"), "0301234567");
    // Upper and lower case count: "ann" does not find "Ann".
    EXPECT_EQ(stores.service.findFristRecordNumberByName("ann"), "ann");
}

TEST(PhoneBookServiceTest, FindByNameOrNumberListsSimModemComputerMatches)
{
    PbServiceTestStores stores({ { " Ann ", "1" }, { "Bob", "2" } }, { { "Ann", "3" } },
                               { { "Ann", "4" }, { "Ann\t", "5" }, { "Cy", "2" } });
    // Blanks and tabs around a stored name are ignored, so " Ann " and "Ann\t" match too. The
    // numbers come in store order, and within the computer store in list order.
    EXPECT_EQ(stores.service.findNumberByName("Ann"), QStringList({ "1", "3", "4", "5" }));
    EXPECT_EQ(stores.service.findNameByNumber("2"), QStringList({ "Bob", "Cy" }));
    EXPECT_FALSE(stores.service.findNumberByName("ann").has_value());
    // Numbers must be equal in this lookup: "+2" does not find "2".
    EXPECT_FALSE(stores.service.findNameByNumber("+2").has_value());
}

TEST(PhoneBookServiceTest, UniqueFieldOverTheThreeStores)
{
    PbServiceTestStores stores({ { "Ann", "1" } }, { { "Bob", "2" } }, { { "Bob", "3" } });
    // Unique means that exactly one record in the three stores has the value. Ann occurs once; Bob
    // is in the modem and the computer store, and Cy is nowhere, so both give false.
    EXPECT_TRUE(stores.service.isUniquePBField("PB_NAME", "Ann"));
    EXPECT_TRUE(stores.service.isUniquePBField("PB_NUMBER", "3"));
    EXPECT_FALSE(stores.service.isUniquePBField("PB_NAME", "Bob"));
    EXPECT_FALSE(stores.service.isUniquePBField("PB_NAME", "Cy"));
    // An empty field name or a null value is never unique.
    EXPECT_FALSE(stores.service.isUniquePBField("", "Ann"));
    EXPECT_FALSE(stores.service.isUniquePBField("PB_NAME", QString()));
}

TEST(PhoneBookServiceTest, WithoutListsEveryAnswerIsEmptyOrTheQuestion)
{
    PhoneBookService service(Edition::A);
    EXPECT_EQ(service.fuzzyQueryNameByNumber("5551234", false, true), "");
    EXPECT_EQ(service.findFristRecordNameByNumber("5551234"), "5551234");
    EXPECT_EQ(service.findFristRecordNumberByName("Ann"), "Ann");
    EXPECT_EQ(service.getPhoenBookListByStore(0), nullptr);
    EXPECT_FALSE(service.isUniquePBField("PB_NAME", "Ann"));
    // There is no result to compare; the call only has to return.
    service.showSelectWindow(nullptr); // no picker: nothing
}

TEST(PhoneBookServiceTest, StoreListsAreTheSharedOnes)
{
    PbServiceTestStores stores({ { "Ann", "1" } }, {}, {});
    // Addresses are compared, not contents, so a service that handed out copies would fail. Store
    // numbers outside the known ones, such as 3 and -1, give a null pointer.
    EXPECT_EQ(stores.service.getPhoenBookListByStore(0), &stores.lists->sim);
    EXPECT_EQ(stores.service.getPhoenBookListByStore(2), &stores.lists->local);
    EXPECT_EQ(stores.service.getPhoenBookListByStore(3), nullptr);
    EXPECT_EQ(stores.service.getPhoenBookListByStore(-1), nullptr);
}

TEST(PhoneBookServiceTest, TravelsInAVariantAndOutlivesItsMaker)
{
    QVariant carried;
    {
        auto service = std::make_shared<PhoneBookService>(Edition::A);
        // The variant holds a second shared pointer to the same service, which keeps it alive when
        // the local pointer ends with the block.
        carried = QVariant::fromValue(service);
    } // the page dropped it at reset
    const auto service = carried.value<std::shared_ptr<PhoneBookService>>();
    ASSERT_NE(service, nullptr);
    // No lists were set, so the name comes back; the call shows that the object still works.
    EXPECT_EQ(service->findFristRecordNumberByName("Ann"), "Ann");
}
