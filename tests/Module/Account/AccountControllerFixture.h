/*
 * Builds account menu files as strings and sets up the process-wide bundle and shell that the
 * tests run on. The builders nest: item texts go into group, groups into menuFile, and
 * AccountBundle::write stores the result in the bundle's folder. Both classes install their global
 * state when constructed and take it down when destroyed, so a test should hold no more than one
 * of each at a time.
 */
#pragma once

// The account module on its own: a shell with a shown main window, a bundle of its own (string
// texts that name their keys, "<IDS_TIME_OUT>", and an "AccountData" folder the test fills),
// a recording worker end, replies posted as the agent posts them, and virtual time.

#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "Shell/APPShell.h"
#include "Module/Account/AccountController.h"
#include "Module/Account/USSDReplySheet.h"
#include "Module/Account/USSDWaitSheet.h"
#include "Platform/Bundle.h"
#include "Platform/CredentialStore.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/Editions.h"
#include "support/OpenAlerts.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace accounttest {

namespace WM = WorkMessage;

// Menu files in code: hex texts from ASCII.
inline std::string hex(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Each byte becomes four hex digits, a 16-bit unit with a zero high byte: 'A' (0x41) gives
    // "0041". The unsigned type keeps the shift from yielding a negative index for bytes above
    // 0x7F.
    for (unsigned char c : text) {
        out += "00";
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

struct MenuInput {
    std::string title;
    std::string limitation;
};
struct MenuButton {
    std::string name;
    std::string code;
};
// Names and titles go in as hex and need no XML escaping, but limitation and code are inserted as
// they are, so a '<' or '&' in them would break the file.
inline std::string item(const std::string& name, const std::string& title, std::vector<MenuButton> buttons,
                        std::vector<MenuInput> inputs = {})
{
    std::string s = "<ITEM><ITEM_STRING>" + hex(name) + "</ITEM_STRING><TITLE_STRING>" + hex(title)
        + "</TITLE_STRING><PROMPT_STRING>" + hex("prompt of " + name) + "</PROMPT_STRING>";
    // Without inputs the whole INPUT_SETTING element is left out, rather than written empty.
    if (!inputs.empty()) {
        s += "<INPUT_SETTING>";
        for (const MenuInput& in : inputs)
            s += "<INPUT><INPUT_TITLE_STRING>" + hex(in.title) + "</INPUT_TITLE_STRING><INPUT_STRING/>"
                "<INPUT_LIMITATION>" + in.limitation + "</INPUT_LIMITATION><INPUT_MAXLEN>20</INPUT_MAXLEN></INPUT>";
        s += "</INPUT_SETTING>";
    }
    s += "<BUTTON_SETTING>";
    for (const MenuButton& b : buttons)
        s += "<BUTTON><BUTTON_NAME>" + hex(b.name) + "</BUTTON_NAME><BUTTON_CODE>" + b.code + "</BUTTON_CODE></BUTTON>";
    return s + "</BUTTON_SETTING></ITEM>";
}
inline std::string group(const std::string& name, const std::string& items, int typeFor = 0)
{
    return "<GROUP><GROUP_STRING>" + hex(name) + "</GROUP_STRING><GROUP_TYPE_FOR>" + std::to_string(typeFor)
        + "</GROUP_TYPE_FOR>" + items + "</GROUP>";
}
// Groups must already be finished XML from group(); several are passed by concatenating them. Only
// the tip is hex-encoded here.
inline std::string menuFile(const std::string& groups, int language = 0, const std::string& tip = "tip")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT><LANGUAGE LANGUAGE_ID=\"" + std::to_string(language)
        + "\"><TIP>" + hex(tip) + "</TIP>" + groups + "</LANGUAGE></ROOT>";
}

// A bundle whose string texts name their keys and whose "AccountData" folder the test writes.
class AccountBundle {
public:
    AccountBundle()
    {
        QDir(dir.path()).mkpath(QStringLiteral("AccountData"));
        QFile strings(dir.filePath(QStringLiteral("Localizable.strings")));
        if (strings.open(QIODevice::WriteOnly)) {
            // Both %1 marks take the key, giving lines such as "IDS_SEND" = "<IDS_SEND>"; in the
            // strings file. A key missing from this list has no text in the bundle.
            for (const char* key : { "IDS_NO_USSD_SERVICE", "IDS_TIME_OUT", "IDS_ACCOUNT", "IDS_SEND", "IDS_CLOSE",
                                     "IDS_ACCOUNT_USSD_COMMAND", "IDS_ACCOUNT_COMMAND_HISTORY", "IDS_ACCOUNT_WAITING" })
                strings.write(QStringLiteral("\"%1\" = \"<%1>\";\n").arg(QString::fromLatin1(key)).toUtf8());
        }
        // Installed last, so the folder and the strings file already exist whenever the bundle
        // reads them.
        Bundle::setMain(std::make_shared<Bundle>(dir.path()));
    }
    // Runs before the dir member removes the folder, so the main bundle is reset while its files
    // still exist.
    ~AccountBundle() { Bundle::setMain(nullptr); }
    AccountBundle(const AccountBundle&) = delete;
    AccountBundle& operator=(const AccountBundle&) = delete;

    void write(const QString& name, const std::string& contents)
    {
        QFile file(dir.filePath(QStringLiteral("AccountData/") + name));
        // A failed assertion returns from write() only; the calling test goes on unless it checks
        // for fatal failures itself. Truncating lets a test replace a menu file by writing the
        // same name again.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents.data(), static_cast<qint64>(contents.size()));
    }
    QString path(const QString& name) const { return dir.filePath(QStringLiteral("AccountData/") + name); }

    QTemporaryDir dir;
};

// The shell: its main window shown, the device found.
class AccountShell {
public:
    AccountShell()
    {
        // Drops any shell an earlier test left behind before a new one is set up with this window
        // and settings folder.
        releaseAppShell();
        initAppShell(&mainWindow, AppConfig::Services { shellDir.path(), nullptr,
                                                        std::make_shared<MemoryCredentialStore>() });
        APPShell_Internal::setDeviceFoundOK(true);
        mainWindow.resize(900, 600);
        mainWindow.show();
    }
    ~AccountShell()
    {
        // Message boxes still open would otherwise outlast the test and be counted among the next
        // one's open alerts.
        for (QMessageBox* box : alerts::openAlerts())
            delete box;
        // The shell was given a pointer to mainWindow, so it is released here, before the members
        // are destroyed.
        releaseAppShell();
    }
    AccountShell(const AccountShell&) = delete;
    AccountShell& operator=(const AccountShell&) = delete;

    QTemporaryDir shellDir;
    // Declared after shellDir and so destroyed first, while the settings folder still exists.
    QWidget mainWindow;
};

} // namespace accounttest
