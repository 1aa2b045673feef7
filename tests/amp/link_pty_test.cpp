// The amplifier link end to end: the link thread on a real pseudo-terminal against the simulator.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "amp/linear.h"
#include "amp_sim.h"
#include "core/threads.h"
#include "support/station.h"
#include "support/wait_for.h"
#include "ui/errors.h"

namespace {


// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int countOf(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (size_t p = haystack.find(needle); p != std::string::npos; p = haystack.find(needle, p + 1)) n++;
    return n;
}

// Runs the real link thread on the slave side of a pseudo-terminal while the simulator answers on
// the master side. Tests steer both through the station state and the simulator, then compare the
// received texts, the log and the decoded values.
struct LinkOverPty : ::testing::Test {
    TestStation st;
    Works* w = st.get();
    ampsim::AmpSim sim;
    ampsim::Pty pty;
    std::unique_ptr<ampsim::AmpSimServer> server;
    std::thread link;
    // Tells TearDown whether a stderr capture is still open, as happens when an ASSERT leaves a
    // test early; GoogleTest allows one such capture at a time.
    bool capturing = false;

    void SetUp() override {
        ASSERT_TRUE(pty.open());
        server = std::make_unique<ampsim::AmpSimServer>(sim, pty.master);
        server->start();
        // The port path and the running flag must be in place before startLink, because the thread
        // opens that port and stops when running is 0.
        w->setup->LinPort.set(pty.slavePath);
        InitErrorCatalogue(w);
        w->running = 1;
    }
    void TearDown() override {
        // The link thread ends first, while the line and the simulator still exist; then the
        // server stops, and the terminal is closed last. A test that never started the link has
        // nothing to join.
        w->running = 0;
        if (link.joinable()) link.join();
        server->stop();
        pty.close();
        if (capturing) testing::internal::GetCapturedStderr();
    }
    void startLink() { link = std::thread(Linear, w); }
    void capture() {
        testing::internal::CaptureStderr();
        capturing = true;
    }
    std::string captured() {
        // Cleared here so that TearDown does not end the same capture a second time.
        capturing = false;
        return testing::internal::GetCapturedStderr();
    }
    bool waitFor(const std::function<bool()>& done, double seconds) { return WaitFor(done, seconds); }
    // Runs the start-up burst and waits until the link polls with nothing queued.
    void startUp() {
        // The burst is queued before the thread runs, so the link finds all of it in order. An
        // empty ring alone is not enough: the unblocked errors and microReset show that the
        // start-up commands took effect.
        InitMicroCmd(w);
        startLink();
        ASSERT_TRUE(waitFor([&] { return w->errorsBlocked == 0 && w->microReset == 1 && CmdRingEmpty(); }, 10));
        ASSERT_TRUE(waitFor([&] { return sim.snapshot().statusPolls > 0; }, 2));
    }
    bool CmdRingEmpty() { return w->cmdRingCount == 0; }
    // Builds from the present station state, so expected texts must be made after the values have
    // settled.
    std::string build(int index) {
        char t[64];
        int n = BuildLinearCommand(w, index, t, sizeof t);
        return std::string(t, n);
    }
};

TEST_F(LinkOverPty, StartUpSequenceGoesOutOneCommandPerStatusReply) {
    w->antennaIdx = 1;
    w->anSelect = 1;
    w->tuneValue = 0x0080D554;
    capture();
    InitMicroCmd(w);
    startLink();
    ASSERT_TRUE(waitFor([&] { return w->microReset == 1; }, 10));
    // The 16 start-up commands each follow a status poll, which makes 32 texts; four more show the
    // idle polling that comes after.
    ASSERT_TRUE(waitFor([&] { return sim.received().size() >= 36; }, 3));
    captured();
    std::vector<std::string> rx = sim.received();
    // Each command text as the link builds it now (the fan was set to 100 by the start-up); the
    // thresholds go out after 17 (no band rows: the defaults).
    std::vector<std::string> expected;
    for (int idx : {0, 36, 37, 38, 17, 22, 23, 21, 7, 12, 11, 24, 33, 34, 13, 32}) expected.push_back(build(idx));
    // Even positions hold polls and odd ones commands: for k = 4, rx[8] is "ST;" and rx[9] is the
    // text of command 17.
    for (size_t k = 0; k < expected.size(); k++) {
        EXPECT_EQ(rx[2 * k], "ST;") << k;
        EXPECT_EQ(rx[2 * k + 1], expected[k]) << k;
    }
    // Nothing queued any more: status and frequency polls alternate.
    size_t after = 2 * expected.size();
    EXPECT_EQ(rx[after], "ST;");
    EXPECT_EQ(rx[after + 1], "FM;");
    EXPECT_EQ(rx[after + 2], "ST;");
    EXPECT_EQ(rx[after + 3], "FM;");

    ampsim::Snapshot s = sim.snapshot();
    EXPECT_EQ(s.fanPercent, 100);
    // The station index counts from 0 and the amplifier from 1, so index 1 arrives as antenna 2.
    EXPECT_EQ(s.antenna, 2);
    EXPECT_EQ(s.tuneWord, 0x0080D554u);
    EXPECT_FALSE(s.protections);
    EXPECT_FALSE(s.restarted);
    EXPECT_EQ(w->errorsBlocked.load(), 0);
    EXPECT_EQ(w->ampFirmware.str(), "1.05.02");
    EXPECT_EQ(w->ampRegion.load(), 0x45);
    EXPECT_EQ(w->gsSettings.str(), "0000000000");
    EXPECT_EQ(w->fanSent.load(), 100);
    EXPECT_EQ(w->atuBypass.load(), 0);
    EXPECT_EQ(s.crcErrors, 0);
    EXPECT_EQ(w->retryTotal.load(), 0);
}

TEST_F(LinkOverPty, UnansweredCommandGivesUpOnceWithinTheHoldTime) {
    startUp();
    w->anSelect = 1;
    capture();
    // Four unanswered sends use up the first attempt and its three repeats, so the link gives up
    // exactly once.
    sim.silence(4, "AN");
    IncPNTIn_CMDLinear(kCmdAnSelect, w);
    ASSERT_TRUE(waitFor([&] { return w->retryGiveUps == 1; }, 10));
    // A frequency poll as the latest text shows that the link has returned to its idle rhythm
    // before the log is read.
    ASSERT_TRUE(waitFor([&] { return sim.received().size() > 0 && sim.received().back() == "FM;"; }, 2));
    std::string log = captured();
    EXPECT_EQ(countOf(log, "--------------------------------------- ERROR LINEAR: RETRAY AN"), 3);
    EXPECT_EQ(countOf(log, "---------------------------------------STOP RETRAY!! AN"), 1);
    EXPECT_EQ(ExistError(w, 4), 1);
    // The catalogue caption is rewritten with the two letters of the command that failed.
    EXPECT_EQ(w->errorCatalogue[4].line2.str(), "Err AN");
    EXPECT_EQ(w->commWarnHold.load(), 2000);
    std::vector<std::string> rx = sim.takeReceived();
    int sends = 0;
    size_t lastAn = 0;
    for (size_t i = 0; i < rx.size(); i++)
        if (rx[i] == "AN1;") sends++, lastAn = i;
    EXPECT_EQ(sends, 4);
    ASSERT_GT(rx.size(), lastAn + 1);
    EXPECT_EQ(rx[lastAn + 1], "ST;");

    // A second give-up while the hold time runs does not raise the warning again.
    DeleteErrore(w, 4);
    capture();
    sim.silence(4, "AN");
    IncPNTIn_CMDLinear(kCmdAnSelect, w);
    ASSERT_TRUE(waitFor([&] { return w->retryGiveUps == 2; }, 10));
    log = captured();
    EXPECT_EQ(countOf(log, "STOP RETRAY!! AN"), 1);
    EXPECT_EQ(ExistError(w, 4), 0);
}

TEST_F(LinkOverPty, RefusedCommandIsSentAgain) {
    startUp();
    w->antennaIdx = 2;
    capture();
    // One refusal makes the simulator answer "SA?;", which the link logs and follows with one
    // repeat that succeeds.
    sim.refuse(1, "SA");
    IncPNTIn_CMDLinear(kCmdSelectAntenna, w);
    ASSERT_TRUE(waitFor([&] { return sim.snapshot().antenna == 3; }, 3));
    // retryCount returns to 0 once the repeat is accepted, while retryTotal keeps the 1.
    ASSERT_TRUE(waitFor([&] { return w->retryCount == 0; }, 1));
    std::string log = captured();
    EXPECT_EQ(countOf(log, "CMD Errato:SA?;"), 1);
    EXPECT_EQ(countOf(log, "RETRAY SA"), 1);
    EXPECT_EQ(w->retryTotal.load(), 1);
}

TEST_F(LinkOverPty, WrongCheckDigitsAreReportedAndTheReplyStillDecoded) {
    startUp();
    // A measured frequency whose reply carries a letter among its check digits.
    long f = 7000000;
    std::string frame;
    // A change of case alters letters but not digits, so the frequency goes up in steps of 10
    // until at least one of the two check digits is a letter.
    for (;; f += 10) {
        char t[32];
        snprintf(t, sizeof t, "FM1%011ld;", f);
        frame = ampsim::Frame(t, false);
        if (isalpha(static_cast<unsigned char>(frame[0])) || isalpha(static_cast<unsigned char>(frame[1]))) break;
    }
    sim.setFrequency(f);
    sim.setDrive(1);
    sim.setTransmit(true);
    capture();
    // The count is far larger than the wait can use up; the call with 0 ends the effect.
    sim.lowerCaseDigits(1000000);
    // The measured value still arrives, which shows that a check error is reported without the
    // reply being dropped.
    ASSERT_TRUE(waitFor([&] { return w->measuredFrequency == f; }, 3));
    sim.lowerCaseDigits(0);
    std::string log = captured();
    EXPECT_NE(log.find("**** CHK ERROR!! " + frame.substr(0, 2) + " " + frame + "\n"), std::string::npos);

    // A byte changed on the line: reported the same way, and the link goes on.
    capture();
    sim.garble(1);
    long polls = sim.snapshot().statusPolls;
    // Several further polls prove that the link did not stall on the damaged reply.
    ASSERT_TRUE(waitFor([&] { return sim.snapshot().statusPolls > polls + 3; }, 3));
    log = captured();
    EXPECT_EQ(countOf(log, "**** CHK ERROR!! "), 1);
    EXPECT_EQ(w->retryGiveUps.load(), 0);
}

TEST_F(LinkOverPty, ThirtyFirstQueuedCommandOverwritesTheFirst) {
    capture();
    // The link is not running yet, so nothing drains the ring: the antenna command and 30 requests
    // make 31 entries, and the antenna command is the one lost.
    IncPNTIn_CMDLinear(kCmdSelectAntenna, w);
    for (int i = 0; i < 30; i++) IncPNTIn_CMDLinear(kCmdAskSettings, w);
    startLink();
    ASSERT_TRUE(waitFor([&] { return w->cmdRingCount == 0; }, 10));
    // Thirty requests with a status poll each make 60 texts; two more show that polling went on
    // after the ring was empty.
    ASSERT_TRUE(waitFor([&] { return sim.received().size() >= 62; }, 2));
    captured();
    std::vector<std::string> rx = sim.received();
    int asks = 0;
    for (const std::string& t : rx) {
        EXPECT_NE(t.substr(0, 2), "SA");
        if (t == "GS;") asks++;
    }
    EXPECT_EQ(asks, 30);
    EXPECT_EQ(w->retryTotal.load(), 0);
}

TEST_F(LinkOverPty, NothingIsSentAfterTheUpdateCommand) {
    startUp();
    IncPNTIn_CMDLinear(kCmdUpdateMode, w);
    ASSERT_TRUE(waitFor([&] { return linearProcessStatus == kLinkParked; }, 3));
    ASSERT_TRUE(waitFor([&] { return sim.snapshot().updateMode; }, 1));
    // Counted after both waits, so the update command is already included and any later text would
    // change the size. The 300 ms pause gives the link time to send one if it were still polling.
    size_t count = sim.received().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(sim.received().size(), count);
    EXPECT_EQ(sim.received().back(), "MR1;");
    EXPECT_TRUE(sim.snapshot().updateMode);
    EXPECT_TRUE(w->updateFlags & 0x04);
}

TEST_F(LinkOverPty, TelemetryFollowsTheModel) {
    startUp();
    sim.setLoad({150, 0});
    w->tsRefl = 4095;  // SWR 3 at full power is above the start-up default
    IncPNTIn_CMDLinear(kCmdThresholds, w);
    w->filterMask = 0x04;
    IncPNTIn_CMDLinear(kCmdFilter, w);
    IncPNTIn_CMDLinear(kCmdLeaveBypass, w);  // amplify
    // Drive comes after the amplifier has left bypass and taken the filter word; otherwise the
    // readings would not describe the amplified path.
    ASSERT_TRUE(waitFor([&] { return !sim.snapshot().bypass && sim.snapshot().filterWord == 4; }, 3));
    sim.setDrive(4);
    sim.setTransmit(true);
    ASSERT_TRUE(waitFor([&] { return w->pwrFwd > 20 && (w->ampStatus1 & 1); }, 3));
    ampsim::Snapshot s = sim.snapshot();
    // The tolerance is 5 percent of the simulator's own forward power, so the check scales with
    // the model.
    EXPECT_NEAR(w->pwrFwd, s.pFwd, 0.05 * s.pFwd);
    EXPECT_NEAR(w->swr, 3.0, 0.1);  // 150 ohm straight through: the tuner word is 0
    // Uses the scale of the status page, 14.05 A for a raw 4096.
    EXPECT_NEAR(w->rawCurrent / 4096.0 * 14.05, s.amps, 0.02);
    EXPECT_NEAR(w->pwrIn, 4.0, 0.1);
}

TEST_F(LinkOverPty, ProtectionTripsAtTheThresholdItWasSent) {
    startUp();
    w->tsRefl = 200;  // after the start-up, which sent the defaults
    w->errorsBlocked = 0;
    w->filterMask = 1;
    IncPNTIn_CMDLinear(kCmdThresholds, w);
    IncPNTIn_CMDLinear(kCmdFilter, w);
    IncPNTIn_CMDLinear(kCmdLeaveBypass, w);
    ASSERT_TRUE(waitFor([&] { return !sim.snapshot().bypass && sim.snapshot().filterWord == 1; }, 3));
    // Entry 2 is the third threshold of the command, after input and forward power.
    EXPECT_EQ(sim.snapshot().ts[2], 200);
    // Against 50 ohm this load has a reflection factor of 350 / 450, about 0.78, so some 60
    // percent of the forward power returns and passes the low threshold.
    sim.setLoad({400, 0});
    sim.setDrive(4);
    sim.setTransmit(true);
    capture();
    // Two codes must appear: 15, whose caption names the cause, and 1. The amplifier also goes
    // into bypass, and bit 3 of ampStatus1 is set.
    ASSERT_TRUE(waitFor([&] { return ExistError(w, 15) && ExistError(w, 1); }, 5));
    captured();
    EXPECT_EQ(w->errorCatalogue[15].line2.str(), "REFL");
    EXPECT_TRUE(sim.snapshot().bypass);
    EXPECT_TRUE(w->ampStatus1 & 0x08);
}

TEST_F(LinkOverPty, RestartedMicroIsReported) {
    startUp();
    capture();
    // The restart comes after a finished start-up, so the mark in bit 7 of ampStatus2 and error 16
    // can only stem from this call.
    sim.restart();
    ASSERT_TRUE(waitFor([&] { return ExistError(w, 16) == 1; }, 3));
    captured();
    EXPECT_TRUE(w->ampStatus2 & 0x80);
}

TEST(LinkPort, UnopenablePortEndsTheThreadWithTheFailureText) {
    TestStation st;
    // No simulator is needed, because opening the port must fail. The failure is kept both as a
    // flag and as a text in the station and is printed as well.
    st->setup->LinPort.set("/nope/tty0");
    st->running = 1;
    testing::internal::CaptureStderr();
    std::thread t(Linear, st.get());
    t.join();  // returns instead of spinning
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(st->failedLink.load(), 1);
    EXPECT_EQ(st->failedLinkText.str(), "Linear: Unable to open device /nope/tty0");
    EXPECT_NE(err.find("Unable to open device /nope/tty0\n"), std::string::npos);
}

}  // namespace

namespace {

// The link against raw bytes written by the test on the master side.
TEST(LinkRawLine, OverlongReplyRestartsTheBuffer) {
    // The test itself plays the amplifier here, so it controls every byte the link receives.
    TestStation st;
    ampsim::Pty pty;
    ASSERT_TRUE(pty.open());
    st->setup->LinPort.set(pty.slavePath);
    InitErrorCatalogue(st.get());
    st->running = 1;
    testing::internal::CaptureStderr();
    std::thread t(Linear, st.get());
    // A pty hands a frame over in as many pieces as it likes.
    auto readFrame = [&pty]() {
        pollfd pfd{pty.master, POLLIN, 0};
        std::string got;
        char c[5];
        // Collects exactly five bytes, two check digits and "ST;". If nothing comes for 5 seconds
        // the partial text is returned, so the comparison fails instead of hanging.
        while (got.size() < 5 && poll(&pfd, 1, 5000) > 0) {
            // Asks for the missing bytes alone, which leaves the start of a following frame on the
            // line for the next call.
            ssize_t n = read(pty.master, c, 5 - got.size());
            if (n <= 0) break;
            got.append(c, n);
        }
        return got;
    };
    EXPECT_EQ(readFrame(), "4dST;");  // the first status poll
    // 620 bytes pass the 500 limit once, and the remaining 120 plus the frame stay below it, so a
    // single counter message is expected.
    std::string noise(620, 'x');
    std::string tail = ampsim::Frame("SA2;");
    // The buffer starts again after 500 bytes, so the frame arrives behind 120 bytes of noise.
    ASSERT_EQ(write(pty.master, noise.data(), noise.size()), static_cast<ssize_t>(noise.size()));
    ASSERT_EQ(write(pty.master, tail.data(), tail.size()), static_cast<ssize_t>(tail.size()));
    // The spoilt reply is asked again: wait for that resent poll rather than for a fixed time.
    EXPECT_EQ(readFrame(), "4dST;");
    // Stopped right after the repeated poll, before more repeats can add to the count of one. The
    // terminal stays open until the thread has been joined.
    st->running = 0;
    t.join();
    std::string err = testing::internal::GetCapturedStderr();
    pty.close();
    EXPECT_EQ(countOf(err, "<<<<<<<<<<<<<<<<<<<<ERROR COUNTER LINEAR (CounterLinear)\n"), 1);
    EXPECT_EQ(countOf(err, "**** CHK ERROR!! "), 1);
    EXPECT_EQ(countOf(err, "RETRAY ST"), 1);  // the spoilt reply is not understood: asked again
}

}  // namespace
