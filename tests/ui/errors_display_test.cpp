// Error tiles and the reset procedure of key 1.
#include <gtest/gtest.h>

#include "measure/tick_fixture.h"
#include "ui/error_display.h"
#include "ui/error_reset.h"

namespace {

struct ErrorScreen : ::testing::Test, TickStation {
    // red, green, blue of a pixel in the draw buffer
    std::array<int, 3> pixel(int x, int y) {
        const uint8_t* p = fb->draw + y * fb->lineLength + x * fb->pixelBytes;
        return {p[2], p[1], p[0]};
    }
};

TEST_F(ErrorScreen, SevenErrorsShowTheSixNewest) {
    for (int code : {1, 3, 5, 6, 7, 9, 16}) AddErrore(w, code);
    DrawError(w);
    // box 0 holds the second oldest (code 3, an error: red); box 5 the newest (16, a warning)
    EXPECT_EQ(pixel(60, 400), (std::array<int, 3>{255, 30, 0}));
    EXPECT_EQ(pixel(700, 400), (std::array<int, 3>{250, 150, 0}));
    EXPECT_EQ(pixel(5, 380), (std::array<int, 3>{255, 255, 255}));  // frame
    w->pageFlags = 1;
    fbSetBack(fb);
    DrawError(w);
    EXPECT_EQ(pixel(60, 400), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(ErrorScreen, KeyOneClearsAutoTuneWarnings) {
    AddErrore(w, 3);
    AddErrore(w, 12);
    AddErrore(w, 13);
    DeleteErrore(w, 3);
    AddErrore(w, 16);
    w->errorFlags = 4;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GPIO_Errori(w), 1);
    std::string out = ::testing::internal::GetCapturedStderr();
    // each removal names the code's place in the list as it then stands
    EXPECT_NE(out.find("Del temp err: 12 (0 , 3)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Del temp err: 13 (0 , 2)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Del temp err: 16 (0 , 1)\n"), std::string::npos) << out;
    EXPECT_EQ(w->errorCount, 0);
    EXPECT_EQ(w->errorFlags, 0);
    EXPECT_EQ(VerifyError(w), 0);
    EXPECT_TRUE(DrainRing(w).empty());
    EXPECT_EQ(GPIO_Errori(w), 0);
}

TEST_F(ErrorScreen, OnlyTemperatureAlarmKeepsTheMenuAction) {
    AddErrore(w, 2);
    w->errorFlags = 0;
    EXPECT_EQ(GPIO_Errori(w), 0);
    EXPECT_EQ(w->errorCount, 1);
}

TEST_F(ErrorScreen, ProtectionResetCycle) {
    w->ampStatus1 = 2;  // high SWR
    AddErrore(w, 1);
    AddErrore(w, 12);
    EXPECT_EQ(w->errorFlags, 5);
    DrainRing(w);
    EXPECT_EQ(GPIO_Errori(w), 1);
    EXPECT_EQ(w->resetMarker, 1);
    EXPECT_EQ(w->cmdBurst, 1);
    std::vector<int> burst = DrainRing(w);
    std::vector<int> expected = {13, 17, 19, 14};
    EXPECT_EQ(burst, expected);
    EXPECT_EQ(w->errorCount, 2);  // the list waits for the amplifier
    GestErroreSerial(w);
    EXPECT_EQ(w->errorCount, 0);
    EXPECT_EQ(w->errorFlags & 2, 2);
}

TEST_F(ErrorScreen, ResetBurstFollowsTheAmplifierState) {
    const struct {
        int status1, status2, standby;
        std::vector<int> burst;
    } cases[] = {
        {0, 0, 0, {17, 19, 14}},
        {0, 0, 1, {17, 20, 14}},
        {2, 0, 0, {13, 17, 19, 14}},
        {0, 0x20, 1, {13, 17, 20, 14}},
    };
    for (auto& c : cases) {
        DrainRing(w);
        w->ampStatus1 = c.status1;
        w->ampStatus2 = c.status2;
        w->standby = c.standby;
        ResetBiasCmd(w);
        EXPECT_EQ(DrainRing(w), c.burst) << c.status1 << " " << c.status2 << " " << c.standby;
    }
    // a restarted micro-controller gets its start-up commands again, then the reset
    w->ampStatus2 = 0x80;
    w->standby = 0;
    ResetBiasCmd(w);
    std::vector<int> sent = DrainRing(w);
    ASSERT_GT(sent.size(), 4u);
    EXPECT_EQ(sent.front(), 13);
    EXPECT_EQ(sent[1], 0);  // the start-up sequence
    std::vector<int> tail(sent.end() - 3, sent.end());
    EXPECT_EQ(tail, (std::vector<int>{17, 19, 14}));
}

}  // namespace
