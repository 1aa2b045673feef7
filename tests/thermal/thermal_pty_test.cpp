// Temperature protection end to end: the link thread on a pty against the amplifier simulator.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "amp/linear.h"
#include "amp_sim.h"
#include "config/table_support.h"
#include "config/tables.h"
#include "core/threads.h"
#include "support/wait_for.h"

namespace {

// Runs the Linear thread against the simulator, so a temperature set in sim travels through the
// pty into w, and the resulting commands travel back. The tests wait on conditions because both
// sides run at their own pace.
class ThermalOverPty : public TableTest {
protected:
    ampsim::AmpSim sim;
    ampsim::Pty pty;
    std::unique_ptr<ampsim::AmpSimServer> server;
    std::thread link;

    void SetUp() override {
        TableTest::SetUp();
        ASSERT_TRUE(pty.open());
        // The link opens its port by this name under the sandbox root, so the symlink has to exist
        // before the thread starts.
        ASSERT_EQ(symlink(pty.slavePath.c_str(), path("/dev/ttyAMA0").c_str()), 0);
        server = std::make_unique<ampsim::AmpSimServer>(sim, pty.master);
        server->start();
        sim.setHeatSpeed(0);  // the test sets the heat-sink temperature itself
        sim.setTemperatures(30, 30);
        w->setup->LinPort.set("/dev/ttyAMA0");
        // The limits differ per sensor. The tests heat only the second one, so 60 degrees and the
        // codes 21, 22 and 24 apply.
        w->maxTemperature = 80.0f;
        w->maxTemperature2 = 60.0f;
        w->isteresi1 = 1;
        w->enableLogTemp = 1;
        w->running = 1;
        // GoogleTest allows one stderr capture at a time; TearDown has to end this one before
        // another test can begin its own.
        testing::internal::CaptureStderr();
        ReadVentolaFile(w);
        InitMicroCmd(w);
        IncPNTIn_CMDLinear(19, w);  // operating, not in bypass
        link = std::thread(Linear, w);
        ASSERT_TRUE(WaitFor([&] { return w->errorsBlocked == 0 && w->cmdRingCount == 0; }, 10));
        ASSERT_TRUE(WaitFor([&] { return !sim.snapshot().bypass; }, 2));
        w->startupDone = 1;
    }
    void TearDown() override {
        // The join would not return while the link keeps running, and the thread has to be gone
        // before its server and pty are.
        w->running = 0;
        if (link.joinable()) link.join();
        server->stop();
        pty.close();
        testing::internal::GetCapturedStderr();
        TableTest::TearDown();
    }
    bool sent(const std::vector<std::string>& rx, const std::string& cmd) {
        return std::find(rx.begin(), rx.end(), cmd) != rx.end();
    }
};

TEST_F(ThermalOverPty, HeatSinkOverTheLimitTripsAndCoolingEndsIt) {
    // Drops the start-up commands, so that the later searches find only what the alarm caused.
    sim.takeReceived();
    // 59.6 is under the limit of 60 but less than one degree away from it, which is the warning
    // band.
    sim.setTemperatures(30, 59.6);
    ASSERT_TRUE(WaitFor([&] { return ExistError(w, 24); }, 5)) << "warning band";
    EXPECT_FALSE(ExistError(w, 22));

    sim.setTemperatures(30, 70);
    ASSERT_TRUE(WaitFor([&] { return ExistError(w, 22) && sim.snapshot().bypass; }, 5)) << "alarm";
    EXPECT_FALSE(ExistError(w, 24));
    ampsim::Snapshot s = sim.snapshot();
    EXPECT_TRUE(s.protections);
    EXPECT_EQ(s.attCells, 3);
    std::vector<std::string> rx = sim.takeReceived();
    EXPECT_TRUE(sent(rx, "MP1;"));
    EXPECT_TRUE(sent(rx, "AT11;"));
    EXPECT_TRUE(sent(rx, "AB1;"));
    std::string log = readFile("/opt/set/LOGtemp.txt");
    EXPECT_EQ(log.rfind(";TX,Temp1,Temp2,FDD,SWR\n", 0), 0u);
    EXPECT_NE(log.find(" -> protezione attiva\n"), std::string::npos);

    // inside the hysteresis the alarm stays
    sim.setTemperatures(30, 59.5);
    // Waits until a reading below 59.7 has replaced the 70; otherwise the two checks could pass on
    // the old temperature.
    ASSERT_TRUE(WaitFor([&] { return w->temp2 < 59.7f; }, 5));
    EXPECT_TRUE(ExistError(w, 22));
    EXPECT_TRUE(sim.snapshot().bypass);

    sim.setTemperatures(30, 45);
    ASSERT_TRUE(WaitFor([&] { return !ExistError(w, 22) && !sim.snapshot().bypass; }, 5)) << "end of alarm";
    EXPECT_TRUE(ExistError(w, 21));  // stays listed until the operator clears the errors
    EXPECT_TRUE(sent(sim.takeReceived(), "AB0;"));
}

TEST_F(ThermalOverPty, FanFollowsTheCurve) {
    sim.setTemperatures(30, 47);  // the sample curve: 45 C -> 50 %
    // Only the second sensor is warm here, so the fan must follow it and not the 30 degrees of the
    // first.
    ASSERT_TRUE(WaitFor([&] { return sim.snapshot().fanPercent == 50; }, 5));
    EXPECT_EQ(w->fanPercent, 50);
    EXPECT_EQ(w->fanSent, 50);
}

TEST_F(ThermalOverPty, FilterAndTuneMemoryReachTheAmplifier) {
    LoadTabFiltri(w);  // the sample table
    w->frequency = 14070000;
    SetFilterFromfreq(w);
    ASSERT_TRUE(WaitFor([&] { return sim.snapshot().filterWord == 0x08; }, 3));
    TuneSlot slot{1, 2, 120, 75};
    SaveTuneValsuTabRam(&slot, 3117, 0, w);
    w->antennaIdx = 0;
    IncPNTIn_CMDLinear(27, w);
    // The two words could already be equal before the command, so the wait also asks for the 75
    // from the slot.
    ASSERT_TRUE(WaitFor([&] { return sim.snapshot().tuneWord == w->tuneValue && w->tuneC == 75; }, 3));
    EXPECT_EQ(w->tuneL, 120);
    EXPECT_EQ(w->tuneMode, 2);
}

}  // namespace
