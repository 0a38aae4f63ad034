// The operator scan's wait sheet against the real worker channel and modemsim: pressing Cancel
// while the modem is still scanning ends the scan at once, and the module gets the scan's reply
// as an error. The worker's loop runs on a thread of its own, as in the program, so the test
// thread is free to be the main thread that presses the button.
#include "GUIUtility/CNSWaitingWindow.h"

#include "Core/WorkMessageNames.h"
#include "support/Editions.h"
#include "support/Eventually.h"
#include "support/TestApplication.h"
#include "support/WorkerFixture.h"

#include "modemsim/ModemState.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace std::chrono_literals;
using modemsim::ModemState;
namespace WM = WorkMessage;

namespace {

class CNSWaitingWindowIT : public ::testing::TestWithParam<Edition>, protected WorkerFixture {
protected:
    void SetUp() override
    {
        ensureTestApplication();
        start(GetParam());
    }
    void TearDown() override { stop(); }

    bool modemGot(const std::string& command, std::size_t after) const
    {
        const auto log = sim.commandLog();
        return log.size() > after && std::find(log.begin() + after, log.end(), command) != log.end();
    }
};

TEST_P(CNSWaitingWindowIT, CancelEndsARunningScanWhoseReplyArrivesAsAnError)
{
    ASSERT_EQ(initialise(), 0);
    Module net("NetworkController", agent->server(), center);
    net.observe({ WM::NETWORK_GET_LIST, WM::NETWORK_GET_INFO });

    QWidget window;
    window.show();
    const auto waiting = CNSWaitingWindow::popupWaitingWindowWithTitle(QStringLiteral("Searching"), &window);
    waiting->setScanCancel([this] { com.setCopsCancel(); });

    // A scan that would take a minute.
    sim.withState([](ModemState& s) { s.network.scanDelay = 60s; });
    const std::size_t logged = sim.commandLog().size();
    ASSERT_EQ(net.note.sendASyncWorkMessage(WM::NETWORK_GET_LIST, {}), 0);
    std::thread workerThread([this] { workerLoop.runPending(); });
    const bool scanning = eventually([&] { return modemGot("AT+COPS=?", logged); });

    const auto pressed = std::chrono::steady_clock::now();
    QTest::mouseClick(waiting->cancelButton(), Qt::LeftButton);
    workerThread.join();
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, 1s);
    ASSERT_TRUE(scanning) << "the modem never got the scan";
    EXPECT_FALSE(waiting->isShown()) << "no owner's action: the sheet closed itself";

    ASSERT_TRUE(pump([&] { return net.count(WM::NETWORK_GET_LIST) == 1; }));
    EXPECT_EQ(WorkNotification::GetErrorCode(*net.last(WM::NETWORK_GET_LIST)), 30) << "cancelled";
    EXPECT_NE(traceText().find("Cancel Cops Running"), std::string::npos);

    // The modem was left ready for the next command.
    EXPECT_EQ(code(net, WM::NETWORK_GET_INFO), 0);
}


// Edition C has no wait sheet; its port cannot abort a scan.
INSTANTIATE_TEST_SUITE_P(Editions, CNSWaitingWindowIT, ::testing::Values(Edition::A, Edition::B), editionTestName);

} // namespace
