// The export's save panel: it writes the records it was opened for, one panel at a time, and a
// panel left open by an owner that went away writes nothing.

#include "Module/SMS/SMSExportPanel.h"

#include "Module/SMS/SMSExport.h"
#include "support/FilePermissionsEnforced.h"
#include "support/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

MessageItem smsExportPanelTest_item(const QString& text)
{
    return MessageItem::createMessageItemByNumbers(Edition::A, { QStringLiteral("+4930111") }, text);
}

// An unreadable file yields a marker instead of empty bytes, so a missing export can't compare
// equal to an empty one.
QByteArray smsExportPanelTest_read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void smsExportPanelTest_accept(QFileDialog* dialog, const QString& path)
{
    dialog->selectFile(path);
    // QFileDialog makes its own done() protected, so the call goes through QDialog, where it is
    // public. It is virtual, so QFileDialog's override still runs, and no user or event loop is
    // needed to accept.
    static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
}

// The panel's error callback captures this and appends to failures, so a probe must stay where it
// was built. failures is declared before panel, so it is constructed first and destroyed last.
struct SmsExportPanelProbe {
    QStringList failures;
    std::unique_ptr<SMSExportPanel> panel = std::make_unique<SMSExportPanel>(
        [](const MessageItem& item) { return QStringLiteral("detail of ") + item.getContent(); },
        [this](const QString& path, const QString& error) { failures << path + u'|' + error; });
};

TEST(SMSExportPanel, WritesOnlyTheRecordsOfThePanelOnShow)
{
    ensureTestApplication();
    QTemporaryDir dir;
    SmsExportPanelProbe probe;

    probe.panel->open(nullptr, {});
    EXPECT_EQ(probe.panel->dialog(), nullptr) << "nothing chosen, no panel";

    probe.panel->open(nullptr, { smsExportPanelTest_item(QStringLiteral("old")) });
    QFileDialog* first = probe.panel->dialog();
    ASSERT_NE(first, nullptr);
    // Opened while the first panel is still up: the new records must replace "old", not join it.
    probe.panel->open(nullptr, { smsExportPanelTest_item(QStringLiteral("one")), smsExportPanelTest_item(QStringLiteral("two")) });
    QFileDialog* second = probe.panel->dialog();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);

    const QString path = dir.filePath(QStringLiteral("out.txt"));
    smsExportPanelTest_accept(second, path);
    EXPECT_EQ(probe.panel->dialog(), nullptr);
    // Each record passes through the probe's detail callback, so "one" is expected as "detail of
    // one", in the order given to open().
    EXPECT_EQ(smsExportPanelTest_read(path),
              SMSExport::encode(SMSExport::exportText({ QStringLiteral("detail of one"), QStringLiteral("detail of two") })));
    EXPECT_TRUE(probe.failures.isEmpty());

    // Closed panels write nothing.
    probe.panel->open(nullptr, { smsExportPanelTest_item(QStringLiteral("three")) });
    // Closed without being accepted, so the file must still hold the two earlier records and no
    // "three".
    probe.panel->close();
    EXPECT_EQ(probe.panel->dialog(), nullptr);
    EXPECT_EQ(smsExportPanelTest_read(path),
              SMSExport::encode(SMSExport::exportText({ QStringLiteral("detail of one"), QStringLiteral("detail of two") })));
}

TEST(SMSExportPanel, AFailedWriteIsReportedAndAnOrphanedPanelWritesNothing)
{
    ensureTestApplication();
    QTemporaryDir dir;
    SmsExportPanelProbe probe;

    // A folder the file cannot be written in.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    // Read and execute without write lets the owner enter the folder but not create a file in it.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString unwritable = locked + QStringLiteral("/out.txt");
    probe.panel->open(nullptr, { smsExportPanelTest_item(QStringLiteral("one")) });
    {
        FilePermissionsEnforced enforced;
        smsExportPanelTest_accept(probe.panel->dialog(), unwritable);
    }
    // Fatal on mismatch, because constFirst() below needs a non-empty list.
    ASSERT_EQ(probe.failures.size(), 1);
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_TRUE(probe.failures.constFirst().startsWith(unwritable + u'|'));

    probe.panel->open(nullptr, { smsExportPanelTest_item(QStringLiteral("two")) });
    // QPointer turns null if the dialog is destroyed, so the check after reset() proves that the
    // dialog outlived its panel.
    QPointer<QFileDialog> orphan = probe.panel->dialog();
    probe.panel.reset();
    ASSERT_TRUE(orphan);
    const QString path = dir.filePath(QStringLiteral("late.txt"));
    smsExportPanelTest_accept(orphan, path);
    EXPECT_FALSE(QFile::exists(path));
    // Still the one failure from the locked folder: the orphan neither writes nor reports.
    EXPECT_EQ(probe.failures.size(), 1);
}

} // namespace
