// The status page lines and the views.
#include <gtest/gtest.h>

#include "config/network.h"
#include "measure/tick_fixture.h"
#include "ui/views.h"

namespace {

// The three frequencies differ on purpose, so that a line built from the wrong one shows up in the
// comparison.
struct StatusPage : ::testing::Test, TickStation {
    void SetUp() override {
        snprintf(w->versionText, sizeof w->versionText, "0.059");
        w->ampFirmware.set("1.2.3");
        const char* sn = "ZV-0042";
        for (int i = 0; sn[i]; i++) w->ampEeprom0[i] = sn[i];
        w->ampEeprom1[0] = 'A';
        w->ampRegion = '1';
        w->ampVariant = '0';
        w->pwrFwd = 50;
        // 1.25 is exact in binary and lies halfway between two one-digit values; printf rounds it
        // to the even digit, hence the 1.2 in the expected line.
        w->pwrRefl = 1.25f;
        w->pwrIn = 2;
        w->swr = 1.3f;
        w->measuredFrequency = 7050000;
        w->frequency = 7100000;
        state.params.currentFrequency = 7000000;
        w->rawCurrent = 4096;
        w->temp1 = 30;
        w->temp2 = 100;
        w->cpuTemp = 48.3f;
        w->gpuTemp = 47.2f;
        w->maxTemperature = 60;
        w->fanSent = 40;
        w->ampStatus0 = 1;
        w->ampStatus1 = 0xA;
        w->retryTotal = 5;
        w->retryGiveUps = 1;
        w->tinyVersion = 0x1F;
        w->setup->EnableSerial = '0';
    }
};

TEST_F(StatusPage, CelsiusLines) {
    // These are global buffers and not part of w, so the test fills them itself before the network
    // lines are built.
    snprintf(IP, sizeof IP, "192.168.1.50");
    snprintf(NetMask, sizeof NetMask, "255.255.255.0");
    snprintf(Gateway, sizeof Gateway, "192.168.1.1");
    snprintf(DNS, sizeof DNS, "8.8.8.8");
    std::string l[12];
    StatusPageLines(w, state.params, l);
    EXPECT_EQ(l[0], "SW ver. 0.059, FW ver. 1.2.3");
    EXPECT_EQ(l[1], "ZV-0042 (A), TYPE: USA, MAXPOWER: 60W");
    EXPECT_EQ(l[2], "FWD:50.0, RFL:1.2 , PW:2.0, SWR:1.3");
    // The status bytes print as two hex digits each, so 0xA shows as 0x0a, followed by the retry
    // total and the give-ups.
    EXPECT_EQ(l[3], "7050000Hz(7000000)");
    EXPECT_EQ(l[4], "Current:014.1A (4096.0), Tbrd:30.00°C, Thsk:100.00°C");
    EXPECT_EQ(l[5], "CPU:48.3°C, GPU:47.2°C");
    EXPECT_EQ(l[6], "Set Point Alarm 60.00°C, FAN: 40%");
    EXPECT_EQ(l[7], "IP:192.168.1.50, NetMask:255.255.255.0 ");
    EXPECT_EQ(l[8], "Gateway:192.168.1.1, DNS:8.8.8.8 ");
    EXPECT_EQ(l[9], "State 0x01 0x0a,ES:5,ER:1");
    EXPECT_EQ(l[10], "EXT IO connected");
    EXPECT_EQ(l[11], "ver. 1f, V12: 0.0V, V15: 0.0V, Vamp: 0.0V");
}

// The conversion is C * 1.8 + 32: 48.3 gives 118.94, shown as 118.9, and 47.2 gives 116.96, shown
// as 117.0.
TEST_F(StatusPage, FahrenheitAndExtIo) {
    w->tempMode = 1;
    w->setup->EnableSerial = '1';
    AddErrore(w, 8);
    std::string l[12];
    StatusPageLines(w, state.params, l);
    // With EnableSerial on, the line takes frequency; with it off, as in the Celsius test, it
    // takes measuredFrequency.
    EXPECT_EQ(l[3], "7100000Hz(7000000)");
    EXPECT_EQ(l[4], "Current:014.1A (4096.0), Tbrd:86.00°F, Thsk:212.00°F");
    EXPECT_EQ(l[5], "CPU:118.9°F, GPU:117.0°F");
    EXPECT_EQ(l[6], "Set Point Alarm 140.0°F, FAN: 40%");
    // Error code 8 is what turns this line from connected to no data.
    EXPECT_EQ(l[10], "No EXT IO data");
}

// Views 1 and 3 share a picture, as do 4 and 5, so the picture name alone does not tell which view
// is on.
TEST_F(StatusPage, ViewsAndEscape) {
    const char* pictures[] = {"img1", "img3", "img1", "m5a", "m5a"};
    for (int v = 1; v <= 5; v++) {
        w->viewNumber = v;
        SetWorkImg(w);
        EXPECT_EQ(w->imageName.str(), pictures[v - 1]);
    }
    // Read after the loop, so this is the span that view 5 leaves behind.
    EXPECT_EQ(w->spectrumSpan, 80000);
    w->ampVariant = '1';
    w->viewNumber = 2;
    SetWorkImg(w);
    EXPECT_EQ(w->imageName.str(), "img3b");
    // Outside the status page the key reports 0, so the caller can tell that it was not used up;
    // on the page it clears the flag and reports 1.
    EXPECT_EQ(EscFromStatus(w), 0);
    w->pageFlags = 1;
    EXPECT_EQ(EscFromStatus(w), 1);
    EXPECT_EQ(w->pageFlags, 0);
}

TEST_F(StatusPage, TuneKey) {
    // Empties the ring first, so that the comparisons below see only what GoTune queues.
    DrainRing(w);
    // The 0x80 bit stops GoTune before it sets tuneRunning.
    w->tuneEnabled = 0x80;
    GoTune(w);
    EXPECT_EQ(w->tuneRunning, 0);
    w->tuneEnabled = 0;
    testing::internal::CaptureStderr();
    GoTune(w);  // automatic tuning off in the setup
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "c-START TUNE (0)!!\n");
    EXPECT_TRUE(DrainRing(w).empty());
    w->autoTuneMode = 1;
    w->workMode = 1;
    GoTune(w);
    EXPECT_EQ(w->tuneRunning, 1);
    // The start adds 0x10 to the mode and keeps the 1 that switched automatic tuning on.
    EXPECT_EQ(w->autoTuneMode, 0x11);
    std::vector<int> expected = {18, 15, 22, 13, 17, 21};  // coax relay on RX+TX: AN reset too
    EXPECT_EQ(DrainRing(w), expected);
    EXPECT_EQ(w->tsPwIn, 4095);
}

}  // namespace
