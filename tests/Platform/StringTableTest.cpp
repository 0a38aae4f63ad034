/*
 * Covers the parser for tables of quoted keys and values, and the Bundle that serves such a table
 * to the program. Parser tests hand bytes to StringTable::parse and inspect the entries and the
 * line numbers of errors. Bundle tests write tables below a temporary folder and look strings up
 * by key with a fallback. The main bundle and CM_RESOURCES_DIR are shared by the whole process, so
 * the fixture clears the one and ScopedEnv restores the other.
 */
#include "Platform/Bundle.h"
#include "Platform/StringTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace {

// Reduces the errors to their lines in reported order, so one comparison checks count, order and
// position while the wording of messages stays free.
std::vector<int> errorLines(const StringTable::Result& result)
{
    std::vector<int> lines;
    for (const auto& error : result.errors)
        lines.push_back(error.line);
    return lines;
}

// ---------------------------------------------------------------- the parser

TEST(StringTable, ReadsEntriesEscapesAndComments)
{
    // The text opens with a UTF-8 byte order mark, which must not disturb the first token, and one
    // line ends in CR LF. The UTF8 literal is split before "e" because a hex escape takes every
    // hex digit that follows: \x9Fe would be read as one number.
    const QByteArray text = "\xEF\xBB\xBF/* A table\n   over two lines */\n"
                            "\"PLAIN\" = \"Plain text\";\n"
                            "// a line comment with \"quotes\" = \"x\";\n"
                            "\"ESCAPES\"=\"say \\\"hi\\\"\\n\\tback\\\\slash\";\r\n"
                            "\"UTF8\" = \"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\"; \"SAME_LINE\" = \"two\";\n"
                            "\"SPLIT\" /* between */\n  =\n  \"over lines\"\n;\n"
                            "\"EMPTY\" = \"\";\n"
                            "\"// not a comment\" = \"/* nor this */\";\n";
    const auto result = StringTable::parse(text);
    EXPECT_TRUE(result.errors.isEmpty()) << qPrintable(result.errors.value(0).message);
    // Seven counts the key that looks like a comment, but not the pair inside the real line
    // comment.
    EXPECT_EQ(result.entries.size(), 7);
    EXPECT_EQ(result.entries.value(QStringLiteral("PLAIN")), QStringLiteral("Plain text"));
    EXPECT_EQ(result.entries.value(QStringLiteral("ESCAPES")), QStringLiteral("say \"hi\"\n\tback\\slash"));
    // The bytes C3 BC, C3 9F and E2 82 AC decode to U+00FC, U+00DF and U+20AC.
    EXPECT_EQ(result.entries.value(QStringLiteral("UTF8")), QString::fromUtf16(u"Gr\u00FC\u00DFe \u20AC"));
    EXPECT_EQ(result.entries.value(QStringLiteral("SAME_LINE")), QStringLiteral("two"));
    EXPECT_EQ(result.entries.value(QStringLiteral("SPLIT")), QStringLiteral("over lines"));
    // Uses contains() because value() returns an empty string for an absent key as well.
    EXPECT_TRUE(result.entries.contains(QStringLiteral("EMPTY")));
    EXPECT_EQ(result.entries.value(QStringLiteral("// not a comment")), QStringLiteral("/* nor this */"));
}

TEST(StringTable, EmptyInputAndLaterDuplicateWins)
{
    // Empty input is a valid table without entries, not an error.
    const auto empty = StringTable::parse(QByteArray());
    EXPECT_TRUE(empty.entries.isEmpty());
    EXPECT_TRUE(empty.errors.isEmpty());

    const auto twice = StringTable::parse("\"K\" = \"first\";\n\"K\" = \"second\";\n");
    EXPECT_EQ(twice.entries.value(QStringLiteral("K")), QStringLiteral("second"));
}

// Each malformed entry is reported on its line and skipped; the good entries around it are kept.
TEST(StringTable, MalformedEntriesAreReportedAndSkipped)
{
    struct Case {
        const char* name;
        QByteArray text;
        std::vector<int> errorLines;
    };
    const QByteArray before = "\"BEFORE\" = \"b\";\n";
    const QByteArray after = "\"AFTER\" = \"a\";\n";
    const std::vector<Case> cases = {
        {"missing semicolon", "\"BAD\" = \"x\"\n", {2}},
        {"missing equals", "\"BAD\" \"x\";\n", {2}},
        {"unquoted key", "BAD = \"x\";\n", {2}},
        {"unquoted value", "\"BAD\" = x;\n", {2}},
        {"missing value", "\"BAD\" = ;\n", {2}},
        {"unterminated value", "\"BAD\" = \"x;\n", {2}},
        {"unterminated key", "\"BAD = \"x\";\n", {2}},
        {"unknown escape", "\"BAD\" = \"a\\qb\";\n", {2}},
        {"backslash at line end", "\"BAD\" = \"a\\\n", {2}},
        {"stray text", "junk\n", {2}},
        {"lone slash", "/ \"BAD\" = \"x\";\n", {2}},
        {"invalid UTF-8", "\"BAD\" = \"\xC3(\";\n", {2}},
        {"two faults", "\"BAD\" = \"x\"\n\"ALSO\" = ;\n", {2, 3}},
    };
    for (const auto& c : cases) {
        const auto result = StringTable::parse(before + c.text + after);
        EXPECT_EQ(errorLines(result), c.errorLines) << c.name;
        EXPECT_EQ(result.entries.value(QStringLiteral("BEFORE")), QStringLiteral("b")) << c.name;
        EXPECT_EQ(result.entries.value(QStringLiteral("AFTER")), QStringLiteral("a")) << c.name;
        EXPECT_FALSE(result.entries.contains(QStringLiteral("BAD"))) << c.name;
        EXPECT_FALSE(result.entries.contains(QStringLiteral("ALSO"))) << c.name;
        for (const auto& error : result.errors)
            EXPECT_FALSE(error.message.isEmpty()) << c.name;
    }
}

TEST(StringTable, UnterminatedCommentEndsTheTable)
{
    const auto result = StringTable::parse("\"KEPT\" = \"k\";\n\n/* never closed\n\"LOST\" = \"l\";\n");
    EXPECT_EQ(errorLines(result), std::vector<int>{3});
    EXPECT_TRUE(result.entries.contains(QStringLiteral("KEPT")));
    EXPECT_FALSE(result.entries.contains(QStringLiteral("LOST")));
}

TEST(StringTable, ShippedTableIsCleanAndHasTheNetworkStates)
{
    QFile file(QDir(QStringLiteral(CM_RESOURCES_SOURCE_DIR)).filePath(QStringLiteral("Localizable.strings")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto result = StringTable::parse(file.readAll());
    // ADD_FAILURE does not stop the test, so one run lists all faults of the table.
    for (const auto& error : result.errors)
        ADD_FAILURE() << "line " << error.line << ": " << qPrintable(error.message);
    // An absent key also yields an empty value, so this catches both missing and blank texts.
    for (const char* key : {"IDS_AVAILABLE", "IDS_CURRENT", "IDS_FORBIDDEN"})
        EXPECT_FALSE(result.entries.value(QString::fromLatin1(key)).isEmpty()) << key;
}

// ---------------------------------------------------------------- the bundle

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // Passing nullopt unsets the variable; a value replaces it.
    ScopedEnv(const char* name, std::optional<QByteArray> value)
        : m_name(name)
    {
        // A variable that was set but empty is saved too, so the destructor can tell it from one
        // that was not set.
        if (qEnvironmentVariableIsSet(name))
            m_saved = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Runs on an early return from a failed ASSERT as well, so the change does not reach the next
    // test.
    ~ScopedEnv()
    {
        if (m_saved)
            qputenv(m_name, *m_saved);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept without a copy, so the name must outlive the guard; string literals do.
    const char* m_name;
    std::optional<QByteArray> m_saved;
};

class BundleTest : public ::testing::Test {
protected:
    // Writes a table and returns the cleaned folder path, which tests compare with the paths
    // Bundle reports. A second call for the same folder replaces the table, since WriteOnly
    // truncates. The file closes on return, so the bytes are in place before a Bundle reads them.
    // EXPECT is used because ASSERT needs a function returning void.
    QString makeResources(const QString& relative, const QByteArray& strings)
    {
        const QString path = QDir(m_root.path()).filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        QFile file(QDir(path).filePath(QStringLiteral("Localizable.strings")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(strings);
        return QDir::cleanPath(path);
    }
    // Otherwise a main bundle set by one test, with a folder that is about to be deleted, would
    // still be there for the next.
    void TearDown() override { Bundle::setMain(nullptr); }
    QTemporaryDir m_root;
};

TEST_F(BundleTest, LocalizedStringReadsTheTableOnce)
{
    const QString path = makeResources(QStringLiteral("res"), "\"IDS_HELLO\" = \"Hello\";\n");
    const Bundle bundle(path);
    EXPECT_EQ(bundle.resourcesPath(), path);
    EXPECT_EQ(bundle.localizedString(QStringLiteral("IDS_HELLO"), QStringLiteral("fb")), QStringLiteral("Hello"));
    EXPECT_EQ(bundle.localizedString(QStringLiteral("IDS_NONE"), QStringLiteral("fb")), QStringLiteral("fb"));

    // The file changes under the living bundle, which must go on answering from what it read
    // before.
    makeResources(QStringLiteral("res"), "\"IDS_HELLO\" = \"Changed\";\n");
    EXPECT_EQ(bundle.localizedString(QStringLiteral("IDS_HELLO")), QStringLiteral("Hello"));
}

TEST_F(BundleTest, MissingOrBrokenTableGivesTheFallback)
{
    const Bundle missing(QDir(m_root.path()).filePath(QStringLiteral("nowhere")));
    EXPECT_EQ(missing.localizedString(QStringLiteral("IDS_HELLO"), QStringLiteral("fb")), QStringLiteral("fb"));

    // The malformed first entry costs only its own key; the next one is still served.
    const Bundle broken(makeResources(QStringLiteral("broken"), "\"IDS_BAD\" = ;\n\"IDS_GOOD\" = \"ok\";\n"));
    EXPECT_EQ(broken.localizedString(QStringLiteral("IDS_BAD"), QStringLiteral("fb")), QStringLiteral("fb"));
    EXPECT_EQ(broken.localizedString(QStringLiteral("IDS_GOOD")), QStringLiteral("ok"));
}

TEST_F(BundleTest, ResourcesFolderFromEnvironmentOrBesideTheProgram)
{
    const QString programDir = QDir(m_root.path()).filePath(QStringLiteral("app/bin"));
    ASSERT_TRUE(QDir().mkpath(programDir));
    {
        // Cleared because a set variable takes precedence, as the second block shows.
        ScopedEnv env("CM_RESOURCES_DIR", std::nullopt);
        EXPECT_EQ(Bundle::defaultResourcesPath(programDir), QDir::cleanPath(programDir + QStringLiteral("/resources")))
            << "no installed folder yet";
        // Creating app/resources, next to app/bin, changes the answer from the folder inside the
        // program's own directory to this one.
        const QString installed = makeResources(QStringLiteral("app/resources"), "");
        EXPECT_EQ(Bundle::defaultResourcesPath(programDir), installed);
    }
    {
        // The test does not create this folder: the variable's path is returned as given.
        ScopedEnv env("CM_RESOURCES_DIR", QByteArray("/opt/elsewhere/resources"));
        EXPECT_EQ(Bundle::defaultResourcesPath(programDir), QStringLiteral("/opt/elsewhere/resources"));
    }
}

TEST_F(BundleTest, MainIsSharedAndReplaceable)
{
    ScopedEnv env("CM_RESOURCES_DIR", QByteArray(CM_RESOURCES_SOURCE_DIR));
    // Drops any bundle made earlier in the process, so main() has to build one from the variable
    // set above.
    Bundle::setMain(nullptr);
    const auto first = Bundle::main();
    EXPECT_EQ(first, Bundle::main());
    EXPECT_EQ(first->resourcesPath(), QStringLiteral(CM_RESOURCES_SOURCE_DIR));
    EXPECT_EQ(first->localizedString(QStringLiteral("IDS_CURRENT")), QStringLiteral("Current"));

    auto replacement = std::make_shared<Bundle>(makeResources(QStringLiteral("other"), "\"IDS_CURRENT\" = \"Now\";"));
    Bundle::setMain(replacement);
    EXPECT_EQ(Bundle::main(), replacement);
    EXPECT_EQ(Bundle::main()->localizedString(QStringLiteral("IDS_CURRENT")), QStringLiteral("Now"));
    EXPECT_EQ(first->localizedString(QStringLiteral("IDS_CURRENT")), QStringLiteral("Current"))
        << "a holder of the old bundle keeps a working object";
}

} // namespace
