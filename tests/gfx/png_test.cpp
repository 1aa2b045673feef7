/*
 * Checks how getPng loads a picture into the background or the draw buffer, and what it refuses.
 * Each test writes its own files into a working directory, sets up a screen with known fill bytes,
 * and loads by name without the extension. Error messages are gathered through the log sink. A
 * refused picture must give one message per attempt and leave both buffers as they were.
 */
#include "gfx/png.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/fb.h"
#include "gfx/snapshot.h"
#include "platform/platform.h"
#include "work_dir.h"
#include "support/station.h"

namespace {

// getPng reads from the working directory, as the station does from its own.
class PngTest : public WorkDirTest {
protected:
    void SetUp() override {
        // The base class goes first here and last in TearDown, so the working directory is there
        // for the whole test.
        WorkDirTest::SetUp();
        platform::setLogSink([this](int prio, const std::string& t) {
            // Syslog priorities grow less severe with the number; 3 is LOG_ERR, so warnings and
            // notes are dropped.
            if (prio <= 3) errors.push_back(t);
        });
    }
    void TearDown() override {
        platform::setLogSink(nullptr);
        // Some tests have no screen at the end, either because none was made or because they
        // destroyed it and cleared the pointer.
        if (st->fb) fbDestroy(st->fb, true);
        WorkDirTest::TearDown();
    }
    void screen(int w, int h, int bpp) {
        st->fb = fbCreate(w, h, bpp, nullptr);
        // Two different fill bytes, so a write to either buffer, or a copy from one to the other,
        // is noticed.
        memset(st->fb->background, 0x77, st->fb->size);
        memset(st->fb->draw, 0x55, st->fb->size);
    }
    // A picture whose pixel (c, r) is (c, r, 200, 9).
    static std::vector<uint8_t> rgba(int w, int h) {
        std::vector<uint8_t> px;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) px.insert(px.end(), {uint8_t(c), uint8_t(r), 200, 9});
        return px;
    }
    void load(const char* name, int toBackground) {
        st->imageName.set(name);
        getPng(st.get(), toBackground);
    }
    bool untouched() const {
        // Compares all bytes of both buffers, so a picture refused halfway through decoding must
        // not have left rows behind.
        for (int i = 0; i < st.works->fb->size; ++i)
            if (st.works->fb->background[i] != 0x77 || st.works->fb->draw[i] != 0x55) return false;
        return true;
    }

    TestStation st;
    std::vector<std::string> errors;
};

TEST_F(PngTest, SmallPictureGoesToTheTopLeftCorner) {
    screen(10, 8, 32);
    auto px = rgba(3, 2);
    ASSERT_TRUE(WritePngRgba("small.png", 3, 2, px.data()));
    load("small", 1);
    EXPECT_TRUE(errors.empty());
    const FrameBuffer* fb = st->fb;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 10; ++c) {
            const uint8_t* p = fb->background + r * fb->lineLength + c * 4;
            std::vector<int> got{p[0], p[1], p[2], p[3]};
            // The file holds red, green, blue, so (c, r, 200) arrives as 200, r, c. Outside the 3
            // by 2 corner the fill must remain.
            if (r < 2 && c < 3)
                EXPECT_EQ(got, (std::vector<int>{200, r, c, 0})) << c << "," << r;
            else
                EXPECT_EQ(got, (std::vector<int>{0x77, 0x77, 0x77, 0x77})) << c << "," << r;
        }
    EXPECT_EQ(fb->draw[0], 0x55);

    // Into the draw buffer the picture shows at once.
    load("small", 0);
    EXPECT_EQ(fb->draw[0], 200);
    // Loading into the draw buffer also updates the screen, with no fbRealize call in the test.
    EXPECT_EQ(0, memcmp(fb->screen, fb->draw, fb->size));
}

TEST_F(PngTest, RefusalsLeaveBothBuffersAndSayWhy) {
    // wide is one column too many and tall one row too many for the 10 by 8 screen, while fits is
    // exactly full size.
    auto wide = rgba(11, 2), tall = rgba(2, 9), fits = rgba(10, 8);
    // 12 pixels each: three bytes per pixel for 8-bit RGB, eight for 16-bit RGBA.
    std::vector<uint8_t> rgb(4 * 3 * 3, 10), deep(4 * 3 * 8, 10);
    ASSERT_TRUE(WritePngRgba("wide.png", 11, 2, wide.data()));
    ASSERT_TRUE(WritePngRgba("tall.png", 2, 9, tall.data()));
    ASSERT_TRUE(WritePngRgba("fits.png", 10, 8, fits.data()));
    ASSERT_TRUE(WritePngRaw("rgb.png", 4, 3, PNG_COLOR_TYPE_RGB, 8, rgb.data()));
    ASSERT_TRUE(WritePngRaw("deep.png", 4, 3, PNG_COLOR_TYPE_RGBA, 16, deep.data()));
    std::ofstream("text.png") << "this is no picture at all";
    // Four bytes, less than the eight of a full PNG signature.
    std::ofstream("short.png") << "\x89PNG";
    // A good signature followed by garbage, and a picture cut in its image data.
    std::ofstream("badhead.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << std::string(64, 'x');
    {
        // The block closes both streams, so the shortened file is fully written before it is
        // loaded. The closing IEND chunk takes 12 of the 30 bytes, so the cut reaches into the
        // chunk before it.
        std::ifstream in("fits.png", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), {});
        std::ofstream("cut.png", std::ios::binary) << all.substr(0, all.size() - 30);
    }
    struct Case {
        const char* name;
        int bpp;
        // In the format message the first number is the bit depth of the file and the second the
        // bytes per pixel of the screen. Colour type 2 is RGB and 6 is RGBA, so 8-bit RGBA on a
        // 4-byte screen passes.
        const char* message;
    } cases[] = {
        {"wide", 32, "wide.png image has 11 cols not 10"},
        {"tall", 32, "tall.png image has 9 rows not 8"},
        {"rgb", 32, "rgb.png image has 8 pixels not 4 or color_type is 2 not 6"},
        {"deep", 32, "deep.png image has 16 pixels not 4 or color_type is 6 not 6"},
        {"fits", 16, "fits.png image has 8 pixels not 2 or color_type is 6 not 6"},
        {"text", 32, "text.png image is not a PNG file"},
        {"short", 32, "short.png image is not a PNG file"},
        {"missing", 32, "missing.png image could not be opened"},
        {"badhead", 32, "badhead.png error during init_io"},
        {"cut", 32, "cut.png error during reading image"},
    };
    for (const auto& c : cases) {
        screen(10, 8, c.bpp);
        errors.clear();
        load(c.name, 1);
        load(c.name, 0);
        // Two attempts, one for each buffer, with exactly one message each.
        ASSERT_EQ(errors.size(), 2u) << c.name;
        EXPECT_EQ(errors[0], c.message);
        EXPECT_TRUE(untouched()) << c.name;
        fbDestroy(st->fb, true);
        // Cleared so that TearDown does not destroy the same buffer again if a later step fails.
        st->fb = nullptr;
    }
    // The same full-size picture is fine on a 32-bit screen.
    screen(10, 8, 32);
    errors.clear();
    load("fits", 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PngTest, NoScreenNoLoad) {
    // No such file exists either, yet no error is logged: the missing screen is noticed before the
    // file is opened.
    load("anything", 1);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
