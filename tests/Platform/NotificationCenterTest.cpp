/*
 * Checks that a post reaches the observers of its name in registration order, with info and object
 * passed through, and that observers may add and remove others while it runs.
 */
#include "Platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>

TEST(NotificationCenter, DeliversByNameInRegistrationOrder)
{
    NotificationCenter c;
    std::string seen;
    int token = 0;
    c.addObserver("A", [&](const QString&, const QVariantMap& info, const void* obj) {
        seen += "1" + info.value("k").toString().toStdString();
        EXPECT_EQ(obj, &token);
    });
    c.addObserver("B", [&](const QString&, const QVariantMap&, const void*) { seen += "x"; });
    c.addObserver("A", [&](const QString&, const QVariantMap&, const void*) { seen += "2"; });
    c.post("A", { { "k", "v" } }, &token);
    EXPECT_EQ(seen, "1v2");
}

TEST(NotificationCenter, ObserversMayChangeTheCentreDuringAPost)
{
    NotificationCenter c;
    std::string seen;
    NotificationCenter::ObserverId second = 0;
    int owner = 0;
    c.addObserver("N", [&](const QString&, const QVariantMap&, const void*) {
        seen += "a";
        // Captured by reference, because second gets its id only after this observer is
        // registered.
        c.removeObserver(second);                                  // not called any more
        // Has no owner, so the removal below spares it; it first runs in the next post.
        c.addObserver("N", [&](const QString&, const QVariantMap&, const void*) { seen += "late"; });
        c.removeObserversOf(&owner);                              // itself included
    }, &owner);
    second = c.addObserver("N", [&](const QString&, const QVariantMap&, const void*) { seen += "b"; });
    c.post("N");
    EXPECT_EQ(seen, "a");
    // Only the late observer is left, so "a" grows to "alate".
    c.post("N");
    EXPECT_EQ(seen, "alate");
    EXPECT_EQ(c.observerCount("N"), 1u);
}
