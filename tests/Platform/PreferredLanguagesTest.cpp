/*
 * Runs preferredLanguagesFrom over a table: a row holds four environment strings and the language
 * list they should yield, and one parameterized test compares the two.
 */
#include "Platform/PreferredLanguages.h"

#include <gtest/gtest.h>

namespace {

struct LanguagesCase {
    // Becomes the last part of the generated test name, so it must be unique in the table and hold
    // only letters and digits.
    const char* name;
    LocaleEnvironment environment;
    QStringList expected;
};

class PreferredLanguagesTable : public ::testing::TestWithParam<LanguagesCase> {};

TEST_P(PreferredLanguagesTable, ReadsTheLocaleEnvironmentInGettextOrder)
{
    // In LanguageListFirst, "ar:fr_FR" splits at the colon into "ar" and "fr-FR"; "en_US.UTF-8"
    // then adds "en-US" at the end.
    EXPECT_EQ(preferredLanguagesFrom(GetParam().environment), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreferredLanguagesTable,
    ::testing::Values(
        LanguagesCase{ "CodesetDropped", { "", "", "", "pt_BR.UTF-8" }, { "pt-BR" } },
        LanguagesCase{ "RegionKept", { "", "", "", "ar_EG" }, { "ar-EG" } },
        LanguagesCase{ "BareLanguage", { "", "", "", "ar" }, { "ar" } },
        LanguagesCase{ "ModifierDropped", { "", "", "", "sr_RS.UTF-8@latin" }, { "sr-RS" } },
        LanguagesCase{ "LanguageListFirst", { "ar:fr_FR", "", "", "en_US.UTF-8" }, { "ar", "fr-FR", "en-US" } },
        LanguagesCase{ "OrderOfTheVariables", { "", "de_DE", "fr_FR", "en_GB" }, { "de-DE", "fr-FR", "en-GB" } },
        LanguagesCase{ "CAndPosixSkipped", { "", "C", "POSIX", "C.UTF-8" }, {} },
        LanguagesCase{ "EmptyEntriesSkipped", { "::ar::", "", "", "" }, { "ar" } },
        LanguagesCase{ "EachLanguageOnce", { "en_US", "en_US.UTF-8", "", "en_US" }, { "en-US" } },
        LanguagesCase{ "NothingSet", { "", "", "", "" }, {} }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
