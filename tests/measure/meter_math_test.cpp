// Meter maths and the threshold conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "support/ring.h"
#include "measure/time.h"
#include "support/station.h"

namespace {

// Positions run from 0 to 60 and are held at both ends: 0 and 0.5 give 0, 250 gives 60 like 100.
// The scale is far from linear, as the step from 1.0 to 1.5 takes 11 positions, just as many as
// the one from 9.5 to 100.
TEST(MeterMath, SwrScale) {
    const struct {
        double swr;
        int position;
    } cases[] = {{1.0, 0}, {1.5, 11}, {2.5, 25}, {100, 60}, {0.5, 0}, {250, 60}, {9.5, 49}, {0, 0}};
    for (auto& c : cases) EXPECT_EQ(CalcolaSWR(c.swr), c.position) << c.swr;
}

// The angle falls as the position grows and is symmetric about the middle, so 60 of 120 gives
// exactly 0.
TEST(MeterMath, NeedleAnglesAtTheEndsOfTheScale) {
    const double k = 3.141692653;
    EXPECT_FLOAT_EQ(NeedleAngle(0, 60), static_cast<float>(0.24 * k));
    EXPECT_FLOAT_EQ(NeedleAngle(60, 60), static_cast<float>(-0.24 * k));
    EXPECT_FLOAT_EQ(NeedleAngle(60, 120), 0.0f);
}

TEST(MeterMath, Conversions) {
    // 1 W is 1000 mW, hence 30 dBm. The 0.5 mW below lies under the 1 mW reference, about -3 dBm,
    // and must not be cut off at 0.
    EXPECT_DOUBLE_EQ(ConvertW_to_dBm(1.0), 30.0);
    EXPECT_NEAR(ConvertW_to_dBm(100.0), 50.0, 1e-9);
    EXPECT_LT(ConvertW_to_dBm(0.0005), 0);
    EXPECT_DOUBLE_EQ(ConversionCelsius_to_Fahrenheit(100), 212);
    EXPECT_DOUBLE_EQ(ConversionCelsius_to_Fahrenheit(-40), -40);
    TestStation st;
    // The variant selects the factor, 348 for '1' and 118 for '0': a reading of 255 gives 63.8 in
    // the first case, one of 100 about 8.48 in the second.
    st->ampVariant = '1';
    EXPECT_NEAR(CalvTensVadcAmp(st.get(), 0x1FF), 255 * 3.3 * 348 / 255 / 18, 1e-9);  // only the low byte
    st->ampVariant = '0';
    EXPECT_NEAR(CalvTensVadcAmp(st.get(), 100), 100 * 3.3 * 118 / 255 / 18, 1e-9);
}

TEST(MeterMath, PeakHoldThenAveraging) {
    TestStation st;
    Works* w = st.get();
    CalcolaPwrPeak(w, 90);
    EXPECT_FLOAT_EQ(w->peakFwd, 90);
    EXPECT_EQ(w->peakHold, 3000);
    CalcolaPwrPeak(w, 30);  // still held
    EXPECT_FLOAT_EQ(w->peakFwd, 90);
    // With the hold spent, a lower reading no longer leaves the peak alone but does not replace it
    // either: from 90 it moves a third of the way towards 30, to 70.
    w->peakHold = 0;
    CalcolaPwrPeak(w, 30);
    EXPECT_FLOAT_EQ(w->peakFwd, 70);
    // the right meter keeps its own peak
    CalcolaPwrPeak2(w, 10);
    EXPECT_FLOAT_EQ(w->peakRight, 10);
    EXPECT_FLOAT_EQ(w->peakFwd, 70);
}

// Each call takes the tick time off the holds, so peakHold goes 100, 60, 20 and then runs out. The
// peak loses 1 at the second call only. commWarnHold stops at 0 instead of going from 10 to -30.
TEST(MeterMath, PeakDecaysWhileHeldAndTimersCountTheTickTime) {
    TestStation st;
    Works* w = st.get();
    w->peakFwd = 10;
    w->peakHold = 100;
    w->commWarnHold = 50;
    TimerAccount(w, 40);  // counter 0 < PeakDecrementTime 1: count only
    EXPECT_FLOAT_EQ(w->peakFwd, 10);
    EXPECT_EQ(w->peakHold, 60);
    EXPECT_EQ(w->commWarnHold, 10);
    TimerAccount(w, 40);
    EXPECT_FLOAT_EQ(w->peakFwd, 9);
    EXPECT_EQ(w->commWarnHold, 0);
    TimerAccount(w, 40);  // hold ran out: no more decay
    TimerAccount(w, 40);
    EXPECT_FLOAT_EQ(w->peakFwd, 9);
}

struct Thresholds : ::testing::Test {
    TestStation st;
    Works* w = st.get();
    void SetUp() override {
        BandRow a, b;
        // Row a covers the frequencies from 1.8 MHz up to the start of row b, which serves here as
        // the upper end.
        a.fStart = 1800000;
        a.kFwd = 0.0001f;
        a.kRefl = 0.0001f;
        a.kIn = 0.0001f;
        a.thrFwd = 600;
        a.thrRefl = 100;
        a.thrPwIn = 1;
        a.thrCurrent = 30;
        b.fStart = 30000000;
        w->bandRows = {a, b};
        w->bandRowCount = 2;
        // Drops whatever is already queued, so the tests see only the commands of
        // SearchCambioSoglie_TS.
        DrainRing(w);
    }
};

TEST_F(Thresholds, ConvertedOncePerBandRow) {
    w->frequency = 14000000;
    SearchCambioSoglie_TS(w);
    // The power thresholds become raw readings through the square root of threshold over
    // coefficient: 600 / 0.0001 gives 2449 after truncation, 100 / 0.0001 gives 1000 and 1 /
    // 0.0001 gives 100.
    EXPECT_EQ(w->tsFwd, 2449);
    EXPECT_EQ(w->tsCurrent, 4095);
    EXPECT_EQ(w->tsRefl, 1000);
    EXPECT_EQ(w->tsPwIn, 100);
    EXPECT_EQ(w->sentBandRow, 0);
    EXPECT_EQ(DrainRing(w), std::vector<int>{22});
    SearchCambioSoglie_TS(w);
    EXPECT_TRUE(DrainRing(w).empty());
}

TEST_F(Thresholds, NoRowOrNoFrequencyGivesTheDefaultsOnce) {
    w->frequency = 50000000;  // beyond the last start: no row, nothing sent
    SearchCambioSoglie_TS(w);
    EXPECT_TRUE(DrainRing(w).empty());
    w->frequency = 0;
    SearchCambioSoglie_TS(w);
    EXPECT_EQ(w->tsRefl, 1500);
    EXPECT_EQ(w->tsCurrent, 3700);
    EXPECT_EQ(w->sentBandRow, 0);
    EXPECT_EQ(DrainRing(w), std::vector<int>{22});
    // sentBandRow is 0 by now, so repeating the call with frequency 0 queues nothing more.
    SearchCambioSoglie_TS(w);
    EXPECT_TRUE(DrainRing(w).empty());
}

}  // namespace
