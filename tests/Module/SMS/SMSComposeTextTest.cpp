/*
 * Checks how a message text is measured and cut to fit, and how a recipient field is counted,
 * capped, extended and parsed. The text tests hold SMSTextCounter against two yardsticks: figures
 * written into tables, and a slow bisection that asks GetMessageInfo alone. The recipient tests
 * call SMSRecipientField with plain strings and pass lambdas as the contact lookup, so no window
 * or modem takes part. The tests share nothing but the character constants and the slow cut, and
 * keep no state between them.
 */
#include "Module/SMS/SMSRecipientField.h"
#include "Module/SMS/SMSTextCounter.h"
#include "SystemUtility/CStringUtility.h"
#include "support/Editions.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

const QString kSmsComposeEmoji = QString::fromUcs4(U"\U0001F600"); // two UTF-16 units
const QChar kSmsComposeCyrillic(0x0416);                            // UCS-2, one unit
const QChar kSmsComposeEuro(0x20AC);                                // extension table: two septets

// The reference cut, from GetMessageInfo alone: whether a start fits only gets worse as it grows
// (more septets, or a UCS-2 character that lowers the capacity), so search the longest fitting
// start, then step back off a split surrogate pair.
qsizetype smsComposeSlowFit(const QString& text, Edition edition)
{
    // Zero remaining still fits, so a text that fills the capacity exactly is kept whole. The same
    // buffer is passed with a shorter length, so no substring is built for each probe.
    const auto fits = [&](qsizetype length) {
        return GetMessageInfo(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(length), edition).remaining >= 0;
    };
    qsizetype low = 0; // fits
    // Starts one past the full length so that the whole text can be the answer. Through the loop
    // low fits, and high either does not fit or lies past the end: for 1531 letters the bounds go
    // from 0 and 1532 to 1530 and 1531.
    qsizetype high = text.size() + 1;
    while (high - low > 1) {
        const qsizetype mid = (low + high) / 2;
        (fits(mid) ? low : high) = mid;
    }
    // The range test keeps at(low) inside the text, and a text that fits whole has no cut to
    // repair. With 669 Cyrillic letters and an emoji the search stops at 670, between the two
    // halves, and this step gives 669.
    if (low > 0 && low < text.size() && text.at(low - 1).isHighSurrogate() && text.at(low).isLowSurrogate())
        --low;
    return low;
}

TEST(SMSComposeTextTest, FiguresFollowTheGsmAndUcs2Limits)
{
    struct Row {
        const char* what;
        QString text;
        int used;
        int capacity;
        int parts;
    };
    // A lone part holds 160 septets or 70 units; split parts hold 153 or 67, as each carries a
    // joining header. Ten parts therefore give 1530 and 670. For 81 euro signs, 76 pairs fill 152
    // septets of the first part and the odd one is lost, so 162 septets are counted as 163.
    const Row rows[] = {
        { "empty text still shows one part", QString(), 0, 1530, 1 },
        { "160 GSM characters: one part", QString(160, u'a'), 160, 1530, 1 },
        { "161 GSM characters: two parts", QString(161, u'a'), 161, 1530, 2 },
        { "extension characters count two", QString(80, kSmsComposeEuro), 160, 1530, 1 },
        { "an escape pair never straddles two parts", QString(81, kSmsComposeEuro), 163, 1530, 2 },
        { "70 UCS-2 characters: one part", QString(70, kSmsComposeCyrillic), 70, 670, 1 },
        { "71 UCS-2 characters: two parts", QString(71, kSmsComposeCyrillic), 71, 670, 2 },
        { "an emoji is two units", kSmsComposeEmoji, 2, 670, 1 },
    };
    for (const Edition edition : { Edition::A, Edition::B }) {
        for (const Row& row : rows) {
            SCOPED_TRACE(editionLabel(edition) + ": " + row.what);
            const SMSTextFigures f = SMSTextCounter::figures(row.text, edition);
            EXPECT_EQ(f.used, row.used);
            EXPECT_EQ(f.capacity, row.capacity);
            EXPECT_EQ(f.parts, row.parts);
        }
    }
}

TEST(SMSComposeTextTest, CutKeepsTheLongestStartThatFitsAtWholeCharacters)
{
    struct Row {
        const char* what;
        QString text;
        qsizetype expected;
    };
    // The last three rows turn on where the first UCS-2 character stands. After 1000 letters, any
    // start that includes it is far over 670 units, so the cut stays before it. After 5 or 600
    // letters, the 670 units of a UCS-2 text reach further than the 7-bit start does.
    const Row rows[] = {
        { "fits: untouched", QString(1530, u'a'), 1530 },
        { "one GSM character over capacity", QString(1531, u'a'), 1530 },
        { "an extension pair that does not fit goes whole", QString(1529, u'a') + kSmsComposeEuro, 1529 },
        { "UCS-2 over capacity", QString(671, kSmsComposeCyrillic), 670 },
        { "an emoji across the cut goes whole", QString(669, kSmsComposeCyrillic) + kSmsComposeEmoji, 669 },
        { "an emoji ending at the cut stays", QString(668, kSmsComposeCyrillic) + kSmsComposeEmoji + u'a', 670 },
        { "a late UCS-2 character leaves the longer 7-bit start", QString(1000, u'a') + kSmsComposeCyrillic, 1000 },
        { "an early UCS-2 character makes it a UCS-2 text", QString(5, u'a') + kSmsComposeCyrillic + QString(900, u'a'), 670 },
        { "7-bit start shorter than the UCS-2 cut", QString(600, u'a') + kSmsComposeEmoji + QString(100, u'a'), 670 },
    };
    for (const Edition edition : { Edition::A, Edition::B, Edition::C }) {
        for (const Row& row : rows) {
            SCOPED_TRACE(editionLabel(edition) + ": " + row.what);
            const qsizetype fit = SMSTextCounter::fittingLength(row.text, edition);
            EXPECT_EQ(fit, row.expected);
            EXPECT_EQ(fit, smsComposeSlowFit(row.text, edition));
            const QString cut = SMSTextCounter::cutToFit(row.text, edition);
            // A high surrogate as the last unit would mean that the cut took only its low half.
            // The empty test comes first because back() needs at least one unit.
            EXPECT_FALSE(!cut.isEmpty() && cut.back().isHighSurrogate()) << "a lone surrogate was left";
        }
    }
}

TEST(SMSComposeTextTest, CutAgreesWithTheSlowCutOnMixedTexts)
{
    // 7-bit letters, accented letters sent as plain ones (A and B), extension characters across
    // part borders and line feeds; every text but each fourth gets a UCS-2 character somewhere.
    const QString gsmPieces[] = { QStringLiteral("a"), QStringLiteral("\u00E1"), QString(kSmsComposeEuro),
                                  QStringLiteral("{"), QStringLiteral("\n") };
    const QString ucs2Pieces[] = { QString(kSmsComposeCyrillic), kSmsComposeEmoji };
    for (const Edition edition : kAllEditions) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            QString text;
            // The seeds are fixed and unsigned arithmetic wraps by definition, so a failing seed
            // gives the same text on each run.
            unsigned state = seed * 2654435761u;
            // Each piece is one UTF-16 unit, so the text ends at exactly 1700 units. That is over
            // 1530 whichever pieces are drawn, so there is a cut to compare.
            while (text.size() < 1700) {
                state = state * 1103515245u + 12345u;
                // The upper bits are used because the low bits of such a generator repeat after a
                // few steps.
                text += gsmPieces[(state >> 16) % 5];
            }
            // Odd seeds insert the emoji and even ones the Cyrillic letter, at a place that moves
            // with the seed: index 97 for seed 1, 194 for seed 2, and 46 for seed 18, where 1746
            // wraps.
            if (seed % 4 != 0)
                text.insert((seed * 97) % 1700, ucs2Pieces[seed % 2]);
            SCOPED_TRACE(editionLabel(edition) + " seed " + std::to_string(seed));
            EXPECT_EQ(SMSTextCounter::fittingLength(text, edition), smsComposeSlowFit(text, edition));
        }
    }
}

// The budget (50 ms) is measured in bench/SmsBoxesBench; here only a bound that a cut going one
// unit at a time (minutes for this paste) cannot meet, even on a loaded machine or under sanitizers.
TEST(SMSComposeTextTest, HugePasteIsCutQuickly)
{
    // The letters alone overfill the 7-bit capacity, so the cut falls at 1530, long before the
    // first Cyrillic character.
    const QString paste = QString(50000, u'a') + QString(50000, kSmsComposeCyrillic);
    const auto start = std::chrono::steady_clock::now();
    const QString cut = SMSTextCounter::cutToFit(paste, Edition::A);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(cut.size(), 1530);
    EXPECT_LT(elapsed, std::chrono::seconds(3));
}

TEST(SMSComposeTextTest, RecipientCountAndCap)
{
    // Blank text after the last semicolon is no entry, so a closing separator does not raise the
    // count.
    EXPECT_EQ(SMSRecipientField::count(QString()), 0);
    EXPECT_EQ(SMSRecipientField::count(QStringLiteral("1")), 1);
    EXPECT_EQ(SMSRecipientField::count(QStringLiteral("1;2;")), 2);
    EXPECT_EQ(SMSRecipientField::count(QStringLiteral("1;2;  ")), 2);
    EXPECT_EQ(SMSRecipientField::count(QStringLiteral("1;;2")), 3) << "an empty entry inside still counts";

    // 101 numbers are one over the cap. At exactly 100 the answer is nullopt, meaning nothing had
    // to be cut; above it comes the shortened field, closed by a semicolon.
    QStringList many;
    for (int i = 0; i < 101; ++i)
        many << QString::number(5550000 + i);
    EXPECT_EQ(SMSRecipientField::capped(many.mid(0, 100).join(u';')), std::nullopt);
    const std::optional<QString> cut = SMSRecipientField::capped(many.join(u';'));
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(*cut, many.mid(0, 100).join(u';') + u';');
    EXPECT_EQ(SMSRecipientField::count(*cut), 100);

    // A separator is added only where the field holds text that does not already end in one.
    EXPECT_EQ(SMSRecipientField::withPicked(QString(), "Ann;Bob"), "Ann;Bob");
    EXPECT_EQ(SMSRecipientField::withPicked("123;", "Ann"), "123;Ann");
    EXPECT_EQ(SMSRecipientField::withPicked("123", "Ann"), "123;Ann");
}

TEST(SMSComposeTextTest, RecipientsParseToNumbersOrFailWhole)
{
    // As the contacts service answers: a contact's number, else the name itself.
    const SMSRecipientField::NumberByName contacts = [](const QString& name) {
        if (name == "Ann")
            return QStringLiteral("+15550101");
        if (name == "Tag")
            return QStringLiteral("not a number");
        return name;
    };
    struct Row {
        const char* what;
        QString field;
        std::optional<QStringList> expected;
    };
    const QString digits40(40, u'7');
    // An empty list and nullopt differ: the first means the field held only blanks and separators,
    // the second that some entry gave no number. In that case the good entries before it are not
    // handed back either.
    const Row rows[] = {
        { "a contact name", " Ann ", QStringList { "+15550101" } },
        { "a number", "5550199", QStringList { "5550199" } },
        { "mixed, blanks skipped, duplicates kept", "Ann; 5550199;;Ann;", QStringList { "+15550101", "5550199", "+15550101" } },
        { "40 digits is still a number", digits40, QStringList { digits40 } },
        { "41 digits fail the whole field", "Ann;" + digits40 + u'7', std::nullopt },
        { "a letter fails the whole field", "5550199;555a", std::nullopt },
        { "a contact whose number is no number", "Tag", std::nullopt },
        { "nothing typed", " ; ", QStringList {} },
    };
    using Rule = SMSRecipientField::ContactNumber;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(SMSRecipientField::numbers(row.field, contacts, Edition::A, Rule::TelNumber), row.expected);
    }
    EXPECT_EQ(SMSRecipientField::numbers("5550199", nullptr, Edition::B, Rule::TelNumber), QStringList { "5550199" })
        << "without contacts only numbers parse";

    // A lookup that answers "" for an unknown name, its contacts' numbers taken as they are.
    const SMSRecipientField::NumberByName asGiven = [](const QString& name) {
        return name == "Tag" ? QStringLiteral("not a number") : QString();
    };
    // NonEmpty accepts the lookup's answer for Tag although it is no number. For 5550199 the
    // lookup answers an empty string, so the typed entry is used, being a number itself.
    EXPECT_EQ(SMSRecipientField::numbers("Tag;5550199", asGiven, Edition::C, Rule::NonEmpty),
              (QStringList { "not a number", "5550199" }));
    EXPECT_EQ(SMSRecipientField::numbers("Tag;Bob", asGiven, Edition::C, Rule::NonEmpty), std::nullopt)
        << "an unknown name that is no number fails the whole field";
}

} // namespace
