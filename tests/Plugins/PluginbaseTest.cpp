/*
 * Checks what MenuPluginbase answers for a subclass that overrides nothing: an empty name, and for
 * the other operations a PluginException whose reason holds the operation and the subclass name. A
 * last test checks that Qt can find the plug-in interface on such an object. BarePlugin is a
 * Q_OBJECT class inside a .cpp file, so the moc output has to be included at the end.
 */
#include "Plugins/MenuPluginbase.h"
#include "Plugins/PluginException.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A plug-in that overrides nothing.
class BarePlugin : public MenuPluginbase {
    Q_OBJECT
};

TEST(Pluginbase, NameIsEmptyAndEveryOtherOperationThrowsNamingItAndTheClass)
{
    BarePlugin plugin;
    EXPECT_EQ(plugin.name(), QString());
    EXPECT_TRUE(plugin.name().isEmpty());

    // The key doubles as the text expected in the reason, so it must match the method name
    // exactly.
    const std::pair<const char*, std::function<void()>> operations[] = {
        { "showMe", [&] { plugin.showMe(); } },
        { "initWithShell", [&] { plugin.initWithShell(nullptr); } },
        { "setLogInstance", [&] { plugin.setLogInstance(nullptr); } },
        { "initNotification", [&] { plugin.initNotification(); } },
        { "reset", [&] { plugin.reset(); } },
        { "menuName", [&] { (void)plugin.menuName(); } },
        { "menu", [&] { (void)plugin.menu(); } },
    };
    for (const auto& [operation, call] : operations) {
        SCOPED_TRACE(operation);
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const PluginException& e) {
            EXPECT_EQ(e.name(), QStringLiteral("CIMGF"));
            EXPECT_EQ(e.reason(), QStringLiteral("%1 not implemented in subclass BarePlugin").arg(operation));
            EXPECT_STREQ(e.what(), e.reason().toUtf8().constData());
        }
    }
}

TEST(Pluginbase, AnswersThePluginInterface)
{
    BarePlugin plugin;
    // qobject_cast finds the interface through the meta-object, static_cast through the class
    // layout; both must reach the same subobject.
    EXPECT_EQ(qobject_cast<PluginProtocol*>(&plugin), static_cast<PluginProtocol*>(&plugin));
}

} // namespace

#include "PluginbaseTest.moc"
