// Single passes of the supervision loop: frequency changes, antenna rows, screen saver.
#include <gtest/gtest.h>

#include <cmath>

#include "measure/tick_fixture.h"
#include "platform/platform.h"

namespace {

struct Supervision : ::testing::Test, TickStation {
    void SetUp() override {
        w->workMode = 0;
        w->measuredFrequency = 14070000;
        w->lastFrequency = 14070000;
        w->bandRowIdx = 0;
        DrainRing(w);
    }
};

TEST_F(Supervision, UnchangedFrequencyQueuesNothing) {
    tick();
    EXPECT_TRUE(DrainRing(w).empty());
}

TEST_F(Supervision, FrequencyChangeAppliesTheAntennaRow) {
    AntennaEntry& e = w->antennaTab[3];  // 40m
    e.ant = 2;
    e.atu = 0;
    e.ampEnable = 1;
    e.att = 2;
    w->measuredFrequency = 7100000;
    tick();
    EXPECT_EQ(w->frequency, 7100000);
    EXPECT_EQ(w->lastFrequency, 7100000);
    EXPECT_EQ(w->bandRowIdx, 3);
    EXPECT_EQ(w->antennaIdx, 1);
    EXPECT_EQ(w->attenuator, 2);
    // no FA in Generic mode; thresholds default once; antenna, then no memory -> reset tune, then attenuator
    std::vector<int> sent = DrainRing(w);
    std::vector<int> expected = {22, 7, 40, 14};
    EXPECT_EQ(sent, expected);
}

TEST_F(Supervision, BypassRowAndStandbyRow) {
    w->measuredFrequency = 3600000;  // 80m: factory row, antenna 1, bypass, standby
    tick();
    std::vector<int> sent = DrainRing(w);
    std::vector<int> expected = {22, 39, 20};
    EXPECT_EQ(sent, expected);
}

TEST_F(Supervision, RowWithUnknownAntennaOrAttenuatorKeepsThem) {
    AntennaEntry& e = w->antennaTab[3];  // 40m, as a hand-edited file may have it
    e.ant = 7;
    e.atu = 1;
    e.ampEnable = 1;
    e.att = 9;
    w->antennaIdx = 1;
    w->attenuator = 2;
    w->attKeyPos = 2;
    w->measuredFrequency = 7100000;
    tick();
    EXPECT_EQ(w->bandRowIdx, 3);
    EXPECT_EQ(w->antennaIdx, 1);
    EXPECT_EQ(w->attenuator, 2);
    EXPECT_EQ(w->attKeyPos, 2);
    EXPECT_EQ(DrainRing(w), (std::vector<int>{22, 39}));
}

TEST_F(Supervision, ReadingsWithoutAValueRestTheNeedles) {
    // a "nan" coefficient in the band table makes every power reading NaN
    w->enablePwrPeak = 1;
    w->viewNumber = 1;
    w->pwrFwd = NAN;
    w->pwrFwdPeak = NAN;
    w->pwrRefl = NAN;
    tick();
    tick();
    EXPECT_FLOAT_EQ(w->needleFwd, NeedleAngle(0, 60));
    EXPECT_FLOAT_EQ(w->needleRight, NeedleAngle(0, 60));
    EXPECT_FLOAT_EQ(w->needlePeakFwd, NeedleAngle(0, 60));
    w->pwrFwdPeak = 30;
    tick();
    EXPECT_FLOAT_EQ(w->peakFwd, 30);
}

TEST_F(Supervision, FrequencyOutsideEveryRowChangesNothing) {
    w->antennaIdx = 2;
    w->atuBypass = 0;
    w->sentBandRow = 0;
    w->measuredFrequency = 12000000;
    tick();
    EXPECT_EQ(w->bandRowIdx, 100);
    EXPECT_EQ(w->antennaIdx, 2);
    EXPECT_EQ(w->atuBypass, 0);
    EXPECT_TRUE(DrainRing(w).empty());
}

TEST_F(Supervision, TransceiverModesSendTheFrequencyFirst) {
    w->workMode = 2;
    w->ft817Frequency = 21200000;
    w->anSelect = 1;
    tick();
    std::vector<int> sent = DrainRing(w);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], 21);  // AN reset of the FT-817 mode
    EXPECT_EQ(sent[1], 9);
    EXPECT_EQ(w->anSelect, 0);
}

TEST_F(Supervision, ScreenSaverAfterItsMinutes) {
    w->saveScreenIdx = 4;  // 60 minutes
    w->lastKeyTime = platform::nowSeconds() - 59 * 60 - 30;
    tick();
    EXPECT_EQ(w->screenSaverOn, 0);
    w->lastKeyTime = platform::nowSeconds() - 60 * 60;
    tick();
    EXPECT_EQ(w->screenSaverOn, 1);
    EXPECT_EQ(w->imageName.str(), "start");
}

TEST_F(Supervision, FailureDialogAndItsEnd) {
    w->failedLink = 1;
    w->failedLinkText.set("cannot open port");
    tick();
    EXPECT_EQ(w->menuIndex, 5);
    EXPECT_EQ(w->imageName.str(), "start");
    w->failedLink = -1;
    tick();
    EXPECT_EQ(w->menuIndex, 0);
    EXPECT_EQ(w->failedLink, 0);
    EXPECT_EQ(w->imageName.str(), "img1");
}

TEST_F(Supervision, RixAbortsAKeyTuneWithoutCarrier) {
    w->workMode = 1;
    w->autoTuneMode = 0x01 | 0x10 | 0x40;  // key tune, carrier requested
    for (int i = 0; i < 31; i++) tick();
    EXPECT_FALSE(ExistError(w, 14));
    tick();
    EXPECT_TRUE(ExistError(w, 14));
    EXPECT_EQ(w->autoTuneMode & 0x50, 0);
}

TEST_F(Supervision, RixTransmitStartsTuningAndTheHandshakeReturnsToRest) {
    w->workMode = 1;
    w->autoTuneMode = 0x01;
    state.params.transmit = 1;  // the operator transmits
    tick();
    EXPECT_EQ(w->tuneRunning, 1);
    EXPECT_EQ(w->autoTuneMode, 0x03);
    // the tuning ended and the transceiver was told to stop: a dozen passes later all is at rest
    w->tuneRunning = 0;
    w->autoTuneMode = 0x01 | 0x02 | 0x08;
    state.params.transmit = 0;
    int passes = 0;
    while ((w->autoTuneMode & 0x0A) && passes < 20) {
        tick();
        passes++;
    }
    EXPECT_EQ(w->autoTuneMode, 0x01);
    EXPECT_EQ(passes, 13);  // mark is taken at the second pass (count 0 does not count as a mark)
}

TEST_F(Supervision, RixTuneHeldOffByTheExtIoLink) {
    w->workMode = 1;
    w->autoTuneMode = 0x01;
    w->rixTuneHold = 2;
    state.params.transmit = 1;
    tick();
    tick();
    EXPECT_EQ(w->tuneRunning, 0);
    EXPECT_EQ(w->rixTuneHold, 0);
    tick();
    EXPECT_EQ(w->tuneRunning, 1);
}

}  // namespace
