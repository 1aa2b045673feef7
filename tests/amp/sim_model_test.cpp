// The simulator's L-network model, which the tuning code is tested against.
#include <gtest/gtest.h>

#include "amp_sim.h"
#include "measure/tuner.h"

namespace {

uint32_t word(int mode, int l, int c) {
    uint32_t m = mode == 1 ? kTuneModeCL : mode == 2 ? kTuneModeLC : kTuneModeBypass;
    return TuneWordSetI(TuneWordSetC(m, c), l);
}

TEST(AmpSimModel, RelayValuesFollowTheSteps) {
    EXPECT_NEAR(ampsim::WordInductance(word(1, 511, 0)), 25.55e-6, 1e-12);
    EXPECT_NEAR(ampsim::WordCapacitance(word(1, 0, 511)), 2555e-12, 1e-16);
    EXPECT_NEAR(ampsim::WordInductance(word(1, 37, 0)), 37 * 0.05e-6, 1e-12);
    EXPECT_NEAR(ampsim::WordCapacitance(word(2, 0, 200)), 200 * 5e-12, 1e-16);
}

TEST(AmpSimModel, EachArrangementMatchesItsSideOfFiftyOhms) {
    const double f = 14.0e6;
    // Low resistance: capacitor on the amplifier side (C-L); about 0.246 uH and 394 pF.
    ampsim::Complex low(12.5, 0);
    EXPECT_LT(ampsim::SwrOf(ampsim::TunerInputImpedance(word(1, 5, 79), f, low)), 1.15);
    EXPECT_GT(ampsim::SwrOf(ampsim::TunerInputImpedance(word(2, 5, 79), f, low)), 2.0);
    // High resistance: capacitor on the antenna side (L-C); about 0.98 uH and 98 pF.
    ampsim::Complex high(200, 0);
    EXPECT_LT(ampsim::SwrOf(ampsim::TunerInputImpedance(word(2, 20, 20), f, high)), 1.15);
    // Straight through in bypass, and with conflicting mode bits.
    EXPECT_NEAR(ampsim::SwrOf(ampsim::TunerInputImpedance(word(3, 100, 100), f, high)), 4.0, 1e-9);
    EXPECT_NEAR(ampsim::SwrOf(ampsim::TunerInputImpedance(word(1, 9, 9) | kTuneModeBypass, f, high)), 4.0, 1e-9);
}

TEST(AmpSimModel, ControlLines) {
    ampsim::AmpSim sim;
    EXPECT_EQ(sim.control("drive 5"), "ok");
    EXPECT_EQ(sim.control("tx on"), "ok");
    EXPECT_EQ(sim.control("freq 7100000"), "ok");
    EXPECT_EQ(sim.control("load 50 0"), "ok");
    EXPECT_EQ(sim.control("calib 5e-6 3e-6 5e-6"), "ok");
    EXPECT_EQ(sim.control("calib 0 1 1"), "error: calib 0 1 1");
    EXPECT_EQ(sim.control("silence 2 ST"), "ok");
    EXPECT_EQ(sim.control("bogus 1"), "error: bogus 1");
    EXPECT_EQ(sim.control("tx maybe"), "error: tx maybe");
    ampsim::Snapshot s = sim.snapshot();
    EXPECT_EQ(s.rfHz, 7100000);
    EXPECT_TRUE(s.transmit);
    EXPECT_NEAR(s.swr, 1.0, 1e-9);
    EXPECT_EQ(sim.onFrame(ampsim::Frame("ST;", false)), "");  // silenced
    EXPECT_EQ(sim.onFrame(ampsim::Frame("SA1;", false)), ampsim::Frame("SA1;"));
    EXPECT_EQ(sim.onFrame("00ST;"), "");  // wrong check digits: ignored
    EXPECT_EQ(sim.snapshot().crcErrors, 1);
    EXPECT_EQ(sim.onFrame(ampsim::Frame("SA7;", false)), ampsim::Frame("SA?;"));
}

}  // namespace
