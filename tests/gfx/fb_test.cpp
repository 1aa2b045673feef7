/*
 * Checks the drawing primitives and the three buffers of a frame buffer: page background, draw
 * buffer and screen. The drawing tests paint on a small in-memory buffer and list the pixels that
 * changed in the draw buffer. Copies run one way, from background to draw with fbSetBack and from
 * draw to screen with fbRealize. The last tests open the device through fbInit in a sandbox and
 * compare the mapped screen with the device file.
 */
#include "gfx/fb.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <syslog.h>

#include <memory>
#include <vector>

#include "support/sandbox.h"
#include "support/station.h"
#include "platform/platform.h"
#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

struct FbDeleter {
    // True is for buffers that came from fbCreate without a screen of their own; a screen mapped
    // by fbInit is unmapped by hand and then destroyed with false.
    void operator()(FrameBuffer* fb) const { fbDestroy(fb, true); }
};
using FbPtr = std::unique_ptr<FrameBuffer, FbDeleter>;

FbPtr makeFb(int w, int h, int bpp) { return FbPtr(fbCreate(w, h, bpp, nullptr)); }

// Pixels of the draw buffer whose bytes differ from zero, as (x, y) pairs.
std::vector<std::pair<int, int>> written(const FrameBuffer* fb) {
    // Works row by row, so the result is ordered by y and then x. Black leaves no trace here,
    // which is why the tests draw with non-zero colours.
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < fb->height; ++y)
        for (int x = 0; x < fb->width; ++x) {
            const uint8_t* p = fb->draw + y * fb->lineLength + x * fb->pixelBytes;
            bool any = false;
            for (int i = 0; i < fb->pixelBytes; ++i) any |= p[i] != 0;
            if (any) out.emplace_back(x, y);
        }
    return out;
}

using Pixels = std::vector<std::pair<int, int>>;

// Each case lists the pixels a line covers, both ends included. A line from a point to itself
// draws nothing, and swapping the ends of the horizontal line gives the same four pixels.
TEST(DrawLine, PixelTables) {
    struct Case {
        int x0, y0, x1, y1;
        Pixels expect;
    } cases[] = {
        {10, 10, 10, 10, {}},
        {10, 10, 13, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {13, 10, 10, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // Shallow: the doubled error steps y at the middle.
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        // Steep and leftwards.
        {5, 0, 4, 3, {{5, 0}, {5, 1}, {4, 2}, {4, 3}}},
    };
    for (const auto& c : cases) {
        // A new zeroed buffer per case, otherwise pixels of the previous line would be counted
        // too.
        auto fb = makeFb(20, 20, 32);
        DrawLine(c.x0, c.y0, c.x1, c.y1, 255, 255, 255, fb.get(), 0);
        Pixels got = written(fb.get());
        std::sort(got.begin(), got.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        Pixels want = c.expect;
        std::sort(want.begin(), want.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        EXPECT_EQ(got, want) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST(DrawLine, ClipsByOffsetOnly) {
    auto fb = makeFb(10, 5, 32);
    // x = width lands on the start of the next row; the last pixel of the buffer is never written.
    DrawLine(10, 1, 10, 1 + 0, 1, 2, 3, fb.get(), 0);  // a point to itself: nothing
    EXPECT_TRUE(written(fb.get()).empty());
    // With 40 bytes per row, (10, 1) lies at 1 * 40 + 10 * 4 = 80, which is also the start of row
    // 2, so the pixel appears at (0, 2).
    DrawLine(9, 1, 10, 1, 1, 2, 3, fb.get(), 0);
    EXPECT_EQ(written(fb.get()), (Pixels{{9, 1}, {0, 2}}));
    auto fb2 = makeFb(10, 5, 32);
    // (9, 4) is the last pixel, at offset 196 of 200. The limit check leaves it out, so just (8,
    // 4) remains.
    DrawLine(8, 4, 9, 4, 1, 2, 3, fb2.get(), 0);
    EXPECT_EQ(written(fb2.get()), (Pixels{{8, 4}}));
    // Far outside: nothing at all, and no crash.
    auto fb3 = makeFb(10, 5, 32);
    DrawLine(-50, -50, -40, -60, 1, 2, 3, fb3.get(), 0);
    DrawLine(0, 100, 5, 120, 1, 2, 3, fb3.get(), 0);
    EXPECT_TRUE(written(fb3.get()).empty());
}

TEST(DrawHorizontalLine, SpansAndBounds) {
    auto fb = makeFb(10, 5, 32);
    // The end column is exclusive: 5 to 5 is empty and 6 to 3 runs backwards, so neither draws,
    // while 5 to 8 below gives columns 5, 6 and 7.
    DrawHorizontalLine(5, 1, 5, 9, 9, 9, fb.get(), 0);
    DrawHorizontalLine(6, 2, 3, 9, 9, 9, fb.get(), 0);
    EXPECT_TRUE(written(fb.get()).empty());
    DrawHorizontalLine(5, 1, 8, 9, 9, 9, fb.get(), 0);
    EXPECT_EQ(written(fb.get()), (Pixels{{5, 1}, {6, 1}, {7, 1}}));
    // Pixels outside the buffer are skipped rather than written past its ends.
    auto fb2 = makeFb(10, 5, 32);
    // Columns -3 to -1 of row 0 have negative offsets and drop out; 0 and 1 stay. The next span
    // loses (9, 4), the last pixel, and all beyond it; row 9 is past the five rows.
    DrawHorizontalLine(-3, 0, 2, 9, 9, 9, fb2.get(), 0);
    DrawHorizontalLine(8, 4, 20, 9, 9, 9, fb2.get(), 0);
    DrawHorizontalLine(0, 9, 10, 9, 9, 9, fb2.get(), 0);
    EXPECT_EQ(written(fb2.get()), (Pixels{{0, 0}, {1, 0}, {8, 4}}));
}

TEST(DrawPrimitives, PixelPacking) {
    auto fb32 = makeFb(4, 4, 32);
    DrawHorizontalLine(0, 0, 1, 0x11, 0x22, 0x33, fb32.get(), 0);
    const uint8_t* p = fb32->draw;
    // Memory order is blue, green, red, then a zero byte.
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0x33, 0x22, 0x11, 0}));

    auto fb16 = makeFb(4, 4, 16);
    EXPECT_EQ(fb16->pixelBytes, 2);
    EXPECT_EQ(fb16->lineLength, 8);
    DrawHorizontalLine(0, 0, 1, 255, 255, 255, fb16.get(), 0);
    // Red in 5-6-5 packing is 0xF800. Stored low byte first at column 1, it gives bytes 2 and 3 as
    // 0x00 and 0xF8.
    DrawHorizontalLine(1, 0, 2, 255, 0, 0, fb16.get(), 0);
    EXPECT_EQ(fb16->draw[0], 0xFF);
    EXPECT_EQ(fb16->draw[1], 0xFF);
    EXPECT_EQ(fb16->draw[2], 0x00);
    EXPECT_EQ(fb16->draw[3], 0xF8);

    // 24 bits is a valid screen, but lines and rectangles draw nothing on it.
    auto fb24 = makeFb(4, 4, 24);
    ASSERT_TRUE(fb24);
    EXPECT_EQ(fb24->pixelBytes, 3);
    DrawLine(0, 0, 3, 3, 255, 255, 255, fb24.get(), 0);
    DrawHorizontalLine(0, 1, 4, 255, 255, 255, fb24.get(), 0);
    EXPECT_TRUE(written(fb24.get()).empty());
}

TEST(DrawPrimitives, BufferSelectorAndNoDescriptor) {
    auto fb = makeFb(4, 4, 32);
    // Selector 0 means the draw buffer; 1 and 7 both reach the background, so any non-zero value
    // is expected to act alike.
    DrawLine(0, 0, 2, 0, 255, 255, 255, fb.get(), 1);
    DrawHorizontalLine(0, 1, 2, 255, 255, 255, fb.get(), 7);
    EXPECT_TRUE(written(fb.get()).empty());
    EXPECT_EQ(fb->background[0], 255);
    EXPECT_EQ(fb->background[fb->lineLength], 255);
    // Without a descriptor every call is a no-op.
    DrawLine(0, 0, 5, 5, 1, 1, 1, nullptr, 0);
    DrawHorizontalLine(0, 0, 5, 1, 1, 1, nullptr, 0);
    fbRealize(nullptr);
    fbSetBack(nullptr);
    TestStation st;
    // DrawRect takes its frame buffer from the station, and none has been set here.
    DrawRect(st.get(), 0, 0, 3, 3, 1, 1, 1);
}

TEST(DrawRect, OutlineAndDegenerate) {
    TestStation st;
    auto fb = makeFb(10, 10, 32);
    st->fb = fb.get();
    DrawRect(st.get(), 1, 1, 4, 3, 200, 200, 200);
    // Bottom span ends before x1; the right edge supplies that corner.
    EXPECT_EQ(written(fb.get()), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {4, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}));
    auto fb2 = makeFb(10, 10, 32);
    st->fb = fb2.get();
    // Equal x0 and x1 collapse the rectangle into one vertical line of three pixels.
    DrawRect(st.get(), 2, 1, 2, 3, 200, 200, 200);
    EXPECT_EQ(written(fb2.get()), (Pixels{{2, 1}, {2, 2}, {2, 3}}));
    // Locals are destroyed in reverse order, so the buffers go before the station; clearing the
    // pointer keeps it from holding freed memory.
    st->fb = nullptr;
}

TEST(FrameCopies, SetBackAndRealize) {
    auto fb = makeFb(4, 2, 32);
    // The 32 bytes get the values 0 to 31, so a shifted or partial copy would show.
    for (int i = 0; i < fb->size; ++i) fb->background[i] = static_cast<uint8_t>(i);
    fbSetBack(fb.get());
    EXPECT_EQ(0, memcmp(fb->draw, fb->background, fb->size));
    // Makes the draw buffer differ from the background, so the next check proves that fbRealize
    // copies the draw buffer.
    fb->draw[5] = 99;
    fbRealize(fb.get());
    EXPECT_EQ(0, memcmp(fb->screen, fb->draw, fb->size));
    // 12 bits per pixel is an unsupported depth: its pixel size is 0 and creation fails with null.
    EXPECT_EQ(fbPixelBytes(12), 0);
    EXPECT_EQ(fbCreate(4, 4, 12, nullptr), nullptr);
}

class FbInitTest : public SandboxTest {};

TEST_F(FbInitTest, VirtualScreenIsGrownAndMappedShared) {
    // The file starts far shorter than one frame of 1,536,000 bytes, so fbInit has to enlarge it
    // before mapping.
    truncate(path("/dev/fb0").c_str(), 100);
    std::vector<std::pair<int, std::string>> log;
    platform::setLogSink([&](int prio, const std::string& t) { log.emplace_back(prio, t); });
    FrameBuffer* fb = fbInit();
    // The sink refers to the local log, so it is removed before that goes out of scope.
    platform::setLogSink(nullptr);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(log, (std::vector<std::pair<int, std::string>>{
                       {LOG_INFO, "Pixel size =4"},
                       {LOG_INFO, "Screen Size x: 800, y: 480, Pixel Size 4 Line size: 3200, Mem size: 1536000\n"}}));
    EXPECT_EQ(fb->width, 800);
    EXPECT_EQ(fb->height, 480);
    EXPECT_EQ(fb->pixelBytes, 4);
    EXPECT_EQ(fb->lineLength, 3200);
    EXPECT_EQ(fb->size, 800 * 480 * 4);
    struct stat st;
    ASSERT_EQ(stat(path("/dev/fb0").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 800 * 480 * 4);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(fb->draw[i * 997], 0);
    DrawHorizontalLine(0, 0, 1, 1, 2, 3, fb, 0);
    fbRealize(fb);
    std::string screen = readFile("/dev/fb0");
    // Reading the file shows the pixel, which needs a shared mapping. The explicit length 4 keeps
    // the zero byte in the expected string.
    EXPECT_EQ(screen.substr(0, 4), std::string("\x03\x02\x01\x00", 4));
    // The mapping is released here because fbDestroy is told with false to leave the screen alone.
    munmap(fb->screen, fb->size);
    fbDestroy(fb, false);
}

TEST_F(FbInitTest, MissingDeviceIsReported) {
    unlink(path("/dev/fb0").c_str());
    std::vector<std::string> log;
    platform::setLogSink([&](int, const std::string& t) { log.push_back(t); });
    EXPECT_EQ(fbInit(), nullptr);
    platform::setLogSink(nullptr);
    ASSERT_FALSE(log.empty());
    // Just the last message is compared, so earlier ones may precede it.
    EXPECT_EQ(log.back(), "Unable to read framebuffer device: /dev/fb0\n");
}

}  // namespace
