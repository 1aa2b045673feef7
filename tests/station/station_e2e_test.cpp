// The supervision loop and the amplifier link together against the simulator.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "station/station_fixture.h"
#include "ui/error_reset.h"

namespace {

// Silences the link and the loop during a test unless ZORVEL_TEST_VERBOSE is set, and reduces the
// simulator's received commands to their two-letter kinds, so that tests can compare the order
// without the arguments.
struct StationE2E : StationSandbox {
    bool capturing = false;
    void SetUp() override {
        StationSandbox::SetUp();
        if (!getenv("ZORVEL_TEST_VERBOSE")) {
            testing::internal::CaptureStderr();  // the link and the loop print a lot
            capturing = true;
        }
    }
    void TearDown() override {
        // The base goes first so that whatever is printed during its teardown still lands in the
        // capture. The capture is fetched only if SetUp started one.
        StationSandbox::TearDown();
        if (capturing) testing::internal::GetCapturedStderr();
    }
    // The commands of the given kinds the simulator received, in order.
    std::vector<std::string> kinds(const std::vector<std::string>& rx, const std::set<std::string>& wanted) {
        std::vector<std::string> out;
        for (const std::string& t : rx)
            if (t.size() >= 2 && wanted.count(t.substr(0, 2))) out.push_back(t.substr(0, 2));
        return out;
    }
};

TEST_F(StationE2E, FrequencyChangeSendsFilterThresholdsAntennaAndTune) {
    AntennaEntry& band = w->antennaTab[3];  // 40m
    band.ant = 2;
    band.atu = 0;
    band.ampEnable = 1;
    band.att = 1;
    w->workMode = 2;  // the FT-817 gives the frequency; the amplifier is told it
    w->ft817Frequency = 14070000;
    startLink();
    startLoop();
    // Lets the start at 14.07 MHz settle before the real change. An empty ring only means that the
    // commands were taken from it, so the pause gives the last ones time to arrive before the log
    // is emptied; a late one would spoil the order checked below.
    ASSERT_TRUE(waitFor([&] { return w->bandRowIdx == 5 && w->cmdRingCount == 0; }, 5));
    platform::sleepMs(300);
    sim.takeReceived();
    w->ft817Frequency = 7100000;
    const std::set<std::string> wanted = {"FA", "SF", "TS", "SA", "MT", "AB", "AT"};
    // Seven commands may include repeats, so this only decides when to look; the comparison with
    // the full list checks kinds and order.
    ASSERT_TRUE(waitFor([&] { return kinds(sim.received(), wanted).size() >= 7; }, 5));
    std::vector<std::string> order = kinds(sim.takeReceived(), wanted);
    std::vector<std::string> expected = {"FA", "SF", "TS", "SA", "MT", "AB", "AT"};
    EXPECT_EQ(order, expected);
    ampsim::Snapshot s = sim.snapshot();
    EXPECT_EQ(s.workingHz, 7100000);
    // The row's ant counts from 1 as the amplifier does, and its atu = 0 means the tuner is in
    // use, hence no bypass.
    EXPECT_EQ(s.antenna, 2);
    EXPECT_FALSE(s.bypass);
    EXPECT_EQ(s.ts[2], w->tsRefl.load());
    EXPECT_EQ(w->bandRowIdx, 3);
}

TEST_F(StationE2E, TrippedProtectionShowsItsTileAndTheResetClearsIt) {
    w->workMode = 0;
    startLink();
    IncPNTIn_CMDLinear(19, w);  // operate
    startLoop();
    sim.setFrequency(14070000);
    // 400 against the 50 set before the reset is a mismatch of 8 to 1, which trips the protection
    // once drive and transmit are on.
    sim.setLoad({400, 0});
    sim.setDrive(4);
    sim.setTransmit(true);
    ASSERT_TRUE(waitFor([&] { return ExistError(w, 1) == 1; }, 8));
    // The error is recorded before its tile is drawn, so the screen needs a wait of its own. This
    // pixel is the probe for the tile's colour.
    ASSERT_TRUE(waitFor([&] { return screenPixel(125, 374) == (std::array<int, 3>{255, 30, 0}); }, 2));
    EXPECT_EQ(VerifyError(w), 1);
    // Error 1 occupies bit 0 of the flags.
    EXPECT_EQ(w->errorFlags & 1, 1);
    platform::sleepMs(200);
    shot("protection");
    long key1WithError = screenSum(0, 421, 130, 479);  // "RESET" / " Error "

    // The cause has to go before the reset: with carrier and bad load still present the protection
    // could trip again and the error would return.
    sim.setTransmit(false);
    sim.setDrive(0);
    sim.setLoad({50, 0});
    platform::sleepMs(200);
    sim.takeReceived();
    EXPECT_EQ(GPIO_Errori(w), 1);  // key 1
    // Waits for resetMarker as well as the error count, so that the reset has run its course
    // before its commands are collected.
    ASSERT_TRUE(waitFor([&] { return w->errorCount == 0 && w->resetMarker == 0; }, 5));
    std::vector<std::string> burst = kinds(sim.takeReceived(), {"CP", "MP", "AB", "AT"});
    // Only the start of the burst is fixed, CP and then MP; at least one more of the listed kinds
    // must follow.
    ASSERT_GE(burst.size(), 3u);
    EXPECT_EQ(burst[0], "CP");
    EXPECT_EQ(burst[1], "MP");
    EXPECT_EQ(VerifyError(w), 0);
    platform::sleepMs(500);  // the cleared protection does not come back
    EXPECT_EQ(w->errorCount, 0);
    ASSERT_TRUE(waitFor([&] { return screenPixel(125, 374) != (std::array<int, 3>{255, 30, 0}); }, 2));
    platform::sleepMs(200);
    shot("after_reset");
    EXPECT_NE(screenSum(0, 421, 130, 479), key1WithError);  // back to "MEM" / "BANK1"
}

}  // namespace
