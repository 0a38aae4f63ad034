/*
 * Checks, for both editions, that the tab holding messages and contacts starts its two halves in
 * order: contacts first, and messages when the contacts report a load. The fixture plays the
 * worker's side: a manual clock fires the list timer, a recording worker keeps the requests, and
 * replies are posted by hand through the notification center. The messages' start count and the
 * recorded request names then show what each step set off. Further tests mix initModule and reset
 * in different orders, to pin that a restart leaves one timer and one observer.
 */
#include "Core/BusinessMessageParam.h"
#include "Core/WorkMessageNames.h"
#include "GUIUtility/BundleImage.h"
#include "GUIUtility/ImageTabItem.h"
#include "GUIUtility/ImageTabItemAgent.h"
#include "GUIUtility/TabViewFrame.h"
#include "Module/Communication/CommunicationController.h"
#include "Module/PB/PhoneBookContoroller.h"
#include "Module/PB/PhoneBookNotificationNames.h"
#include "Platform/Bundle.h"
#include "Platform/ManualScheduler.h"
#include "Platform/NotificationCenter.h"
#include "support/RecordingWorkRequester.h"
#include "support/TestApplication.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CommunicationControllerTest : public ::testing::TestWithParam<Edition> {
protected:
    // The contacts' list request goes out 3 s after their start; answering it loads them, which
    // posts "PB_INIT_COMPLETE" once per load.
    void commTest_loadContacts()
    {
        // The clock moves before the reply is posted, so the list request is already out when its
        // answer arrives. Called without a new initModule, this delivers one more reply to
        // contacts that have already loaded.
        clock.advance(PhoneBookContoroller::kListDelayMs);
        QVariantList records;
        records << QVariant::fromValue(BLPbItem { 0, QStringLiteral("Ann"), QStringLiteral("0101"), 1 });
        center.post(WorkMessage::PB_INIT_LIST, workReply(0, records), &worker);
    }
    int commTest_listRequests() const { return worker.count(WorkMessage::PB_INIT_LIST); }

    QApplication& app = ensureTestApplication(); // before any widget member
    // The build tree's bundle, whatever an earlier test left: its images and its English texts
    // ("Communication", "Messages", "Contacts").
    bool commTest_bundle = (Bundle::setMain(nullptr), BundleImage::clearCache(), true);
    QTemporaryDir dataDir;
    // Member order matters from here: the context is built from the clock, the center and the
    // worker, so they come before it. The tab is last, so it is destroyed first, while everything
    // it was given still exists.
    ManualScheduler clock;
    NotificationCenter center;
    RecordingWorkRequester worker;
    ModuleContext context { GetParam(), clock, center, [this] { return &worker; } };
    CommunicationController tab { context, dataDir.path() };
};

TEST_P(CommunicationControllerTest, TheFrameHostsMessagesThenContactsWithMessagesSelected)
{
    TabViewFrame& frame = tab.tabViewFrame();
    EXPECT_EQ(frame.frameType(), 2);
    EXPECT_EQ(frame.frameViewSize(), TabViewFrame::sizeForFrameByAreatype(1));
    EXPECT_TRUE(frame.showsTitle());
    EXPECT_FALSE(frame.backgroundImageView()->pixmap().isNull());
    // Messages on the left, then contacts.
    ImageTabItem* messagesTab = frame.imageTabViewBar()->findTabItemById(QStringLiteral("Messages"));
    ImageTabItem* contactsTab = frame.imageTabViewBar()->findTabItemById(QStringLiteral("Contacts"));
    // These two are asserts because the geometry and text checks below dereference both items; a
    // null one has to end the test here.
    ASSERT_NE(messagesTab, nullptr);
    ASSERT_NE(contactsTab, nullptr);
    // Position is compared by x, since finding a tab by its identifier says nothing about where it
    // sits in the bar.
    EXPECT_LT(messagesTab->geometry().x(), contactsTab->geometry().x());
    EXPECT_EQ(messagesTab->text(), QStringLiteral("Messages")) << "titles on";
    EXPECT_EQ(frame.tabView()->currentIdentifier(), QStringLiteral("Messages"));
    EXPECT_EQ(frame.imageTabViewBar()->currentSelection(), QStringLiteral("Messages"));
    EXPECT_TRUE(tab.tabViewFrame().view()->isAncestorOf(tab.phoneBook().view()));
    EXPECT_TRUE(tab.tabViewFrame().view()->isAncestorOf(tab.smsView()));

    ImageTabItemAgent* agent = tab.imageTabItemAgent();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->tabView(), frame.view());
    EXPECT_EQ(agent->identifierString(), QStringLiteral("Communication"));
    EXPECT_EQ(agent->toolTip(), QStringLiteral("Communication"));
    EXPECT_FALSE(agent->tabImage().isNull());

    EXPECT_TRUE(frame.switchTab(QStringLiteral("Contacts")));
    EXPECT_EQ(frame.tabView()->currentIdentifier(), QStringLiteral("Contacts"));
    // The contacts page is laid out for the room the frame gives it: nothing is cut off.
    frame.view()->show();
    EXPECT_LE(tab.phoneBook().view()->width(), frame.tabView()->width());
    EXPECT_LE(tab.phoneBook().view()->height(), frame.tabView()->height());
    // A direct child's geometry is relative to the page, so it can be compared with a rectangle at
    // 0,0 of the tab view's size. Windows and hidden children take up no room in the page and are
    // skipped.
    for (QWidget* child : tab.phoneBook().view()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !child->isHidden())
            EXPECT_TRUE(QRect(QPoint(0, 0), frame.tabView()->size()).contains(child->geometry()))
                << child->metaObject()->className() << " at " << child->x() << "," << child->y() << " "
                << child->width() << "x" << child->height();
}

TEST_P(CommunicationControllerTest, InitModuleStartsTheContactsAndTheMessagesOnlyOnceTheyHaveLoaded)
{
    tab.initModule();
    EXPECT_EQ(tab.smsStartCount(), 0);
    // One millisecond short of the delay must leave the worker idle. The helper then advances by a
    // full delay, which carries the clock past the deadline.
    clock.advance(PhoneBookContoroller::kListDelayMs - 1);
    EXPECT_TRUE(worker.requests.empty()) << "nothing goes before the contacts' list timer";
    commTest_loadContacts();
    EXPECT_EQ(worker.names().mid(0, 2), (QStringList { WorkMessage::PB_INIT_LIST, WorkMessage::PB_GET_STORAGE_INFO }))
        << "the contacts chain runs first";
    EXPECT_EQ(worker.count(WorkMessage::SMS_INIT), 1) << "then the messages start";
    EXPECT_EQ(tab.smsStartCount(), 1);

    // A later list reply (the contacts' own retry) is no second load.
    commTest_loadContacts();
    EXPECT_EQ(tab.smsStartCount(), 1);
    EXPECT_EQ(worker.count(WorkMessage::SMS_INIT), 1);
}

TEST_P(CommunicationControllerTest, AfterResetTheMessagesStartAgainOnlyWithTheNextContactsLoad)
{
    tab.initModule();
    commTest_loadContacts();
    ASSERT_EQ(tab.smsStartCount(), 1);

    tab.reset();
    EXPECT_FALSE(tab.started());
    EXPECT_EQ(clock.pendingCount(), 0u) << "reset cancels the contacts' timers";
    // Posting the completion by hand tests the observer alone: had reset left it registered, the
    // count would go from 1 to 2.
    center.post(PhoneBookNotification::PB_INIT_COMPLETE, {});
    EXPECT_EQ(tab.smsStartCount(), 1) << "not observed while reset";

    tab.initModule();
    EXPECT_EQ(tab.smsStartCount(), 1) << "a new start alone does not start the messages";
    commTest_loadContacts();
    EXPECT_EQ(tab.smsStartCount(), 2);
    EXPECT_EQ(worker.count(WorkMessage::SMS_INIT), 2) << "one messages start per contacts load";
}

TEST_P(CommunicationControllerTest, ASecondInitModuleResetsFirstSoOneObserverAndOneChainRun)
{
    tab.initModule();
    commTest_loadContacts();
    ASSERT_EQ(tab.smsStartCount(), 1);
    ASSERT_EQ(commTest_listRequests(), 1);

    tab.initModule();
    EXPECT_TRUE(tab.phoneBook().listTimerPending());
    // Ten delays give a surplus timer ample time to fire. The first start's request and this one
    // make 2; a second live timer would make it 3.
    clock.advance(10 * PhoneBookContoroller::kListDelayMs);
    EXPECT_EQ(commTest_listRequests(), 2) << "one new list request, not two timers";

    // The restarted contacts load again and start the messages once, with a single observer.
    worker.clear();
    // The reply is posted directly because the clock has already passed the list delay; the helper
    // would advance it again.
    center.post(WorkMessage::PB_INIT_LIST,
                workReply(0, QVariantList { QVariant::fromValue(BLPbItem { 0, "Bo", "0102", 2 }) }), &worker);
    EXPECT_EQ(tab.smsStartCount(), 2);
    // This single post separates the cases: one observer takes the count from 2 to 3, while two
    // would take it to 4.
    center.post(PhoneBookNotification::PB_INIT_COMPLETE, {});
    EXPECT_EQ(tab.smsStartCount(), 3) << "one observer, not two";
}

TEST_P(CommunicationControllerTest, ResetBeforeInitModuleOnlyResets)
{
    tab.reset();
    tab.reset();
    EXPECT_FALSE(tab.started());
    center.post(PhoneBookNotification::PB_INIT_COMPLETE, {});
    // Sixty seconds is twenty times the 3 s list delay, so a timer armed by reset would have
    // produced a request by now.
    clock.advance(60'000);
    EXPECT_TRUE(worker.requests.empty());
    EXPECT_EQ(clock.pendingCount(), 0u);
    EXPECT_EQ(tab.smsStartCount(), 0);

    // And the tab still starts normally afterwards.
    tab.initModule();
    commTest_loadContacts();
    EXPECT_EQ(tab.smsStartCount(), 1);
}

// The lambda's result becomes part of each test's name, so GoogleTest needs it to be unique per
// edition and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Editions, CommunicationControllerTest, ::testing::Values(Edition::A, Edition::B),
                         [](const auto& info) { return std::string(editionProgramName(info.param)); });

} // namespace
