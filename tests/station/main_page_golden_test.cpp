// The main page with known telemetry against its reference picture.
#include <cstdlib>

#include "gfx/png_read.h"
#include "station/station_fixture.h"

namespace {

const std::string kGolden = std::string(ZORVEL_SOURCE_DIR) + "/tests/station/golden/main_page.png";

// Pixels of the screen that differ from the picture by more than a shade in some colour.
int differingPixels(const Picture& ref, const FrameBuffer* fb) {
    int off = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 800; x++) {
            const uint8_t* r = ref.at(x, y);
            const uint8_t* s = fb->screen + y * fb->lineLength + x * fb->pixelBytes;
            for (int c = 0; c < 3; c++)
                if (abs(r[c] - s[c]) > 48) {
                    off++;
                    break;
                }
        }
    return off;
}

struct MainPage : StationSandbox {
    void SetUp() override {
        StationSandbox::SetUp();
        w->workMode = 0;
        w->measuredFrequency = 14070000;
        w->standby = 0;
        w->attenuator = 1;
        w->antennaIdx = 1;
        w->atuBypass = 0;
        w->ampStatus0 = 1;
        w->ampStatus1 = 1;  // transmitting: the TX marker
        w->ampVariant = '0';
        w->pwrFwd = 45.0f;
        w->pwrRefl = 2.5f;
        w->pwrIn = 3.0f;
        w->swr = 1.6f;
        w->temp1 = 31.5f;
        w->temp2 = 29.0f;
        w->tinyVamp = 140;
        w->rawCurrent = 2500;
        w->numBanco = 1;
        w->errorsBlocked = 0;
        AddErrore(w, 16);  // one warning tile
    }
};

TEST_F(MainPage, MatchesTheReferenceWithinTolerance) {
    TimerState state;
    state.readTemperatures = false;
    testing::internal::CaptureStderr();
    TimerTick(w, state);
    TimerTick(w, state);  // the first pass loads the picture of the view
    testing::internal::GetCapturedStderr();
    if (getenv("ZORVEL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(WriteFrameBufferPng(kGolden, fb));
    }
    shot("main_page");
    Picture ref;
    ASSERT_TRUE(readPicture(kGolden, &ref)) << kGolden;
    ASSERT_EQ(ref.width, 800);
    ASSERT_EQ(ref.height, 480);
    // Font rendering may move edges by a shade; a changed caption, needle or box moves many pixels.
    int off = differingPixels(ref, fb);
    EXPECT_LT(off, 200) << off << " pixels differ";
}

TEST_F(MainPage, AMovedNeedleIsNoticed) {
    TimerState state;
    state.readTemperatures = false;
    w->pwrFwd = 10.0f;
    testing::internal::CaptureStderr();
    TimerTick(w, state);
    TimerTick(w, state);
    testing::internal::GetCapturedStderr();
    Picture ref;
    ASSERT_TRUE(readPicture(kGolden, &ref));
    // the needle (three lines of 200 pixels) and the value text
    EXPECT_GT(differingPixels(ref, fb), 500);
}

}  // namespace
