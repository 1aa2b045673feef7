/*
 * Checks text drawing and font loading through numbered font slots. The text tests share two fonts
 * loaded once, draw into a fresh in-memory buffer, and judge the result by exact pixel values or
 * by the bounding box of what changed. The loading tests use a sandbox and read the log to see why
 * a font was refused. Slots and the glyph cache switch are global, so a test has to leave them
 * usable for the next.
 */
#include "gfx/ttf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/fb.h"
#include "platform/platform.h"
#include "support/sandbox.h"

namespace {

const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// These slots stay loaded across the tests. Slot 15 has to remain empty, as other tests rely on
// that, and 16 is used for the loading tests.
constexpr int kSlot = 18, kBoldSlot = 17;

struct FbDeleter {
    void operator()(FrameBuffer* fb) const { fbDestroy(fb, true); }
};
using FbPtr = std::unique_ptr<FrameBuffer, FbDeleter>;

class TextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TTFLoad(kSans, 20, kSlot);
        TTFLoad(kBold, 24, kBoldSlot);
    }
    // A new fixture object is made for each test, so each starts with its own buffer of 200 by 60
    // pixels.
    FbPtr fb{fbCreate(200, 60, 32, nullptr)};

    void fill(uint8_t v) { memset(fb->draw, v, fb->size); }
    const uint8_t* px(int x, int y) const { return fb->draw + y * fb->lineLength + x * 4; }
    struct Box {
        int x0, y0, x1, y1;  // x1 = -1: nothing drawn
    };
    // Bounding box of the pixels that differ from the fill value v.
    Box box(uint8_t v) const {
        // The minimums start far above any coordinate and the maximums at -1, so the first
        // differing pixel sets all four, and an x1 still at -1 means that nothing was drawn.
        Box b{1 << 30, 1 << 30, -1, -1};
        for (int y = 0; y < fb->height; ++y)
            for (int x = 0; x < fb->width; ++x)
                if (px(x, y)[0] != v || px(x, y)[1] != v || px(x, y)[2] != v) {
                    b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
                }
        return b;
    }
    // White text on a black screen: where it lands.
    Box white(int slot, int x, int y, const char* text, FrameBuffer* target) {
        // Clears the fixture's own buffer even when target is null, so the box then shows that
        // nothing was drawn there.
        fill(0);
        putString(slot, x, y, text, 255, 255, 255, target, 0, 0, 0, 0);
        return box(0);
    }
};

TEST_F(TextTest, BlendIsScaledBackgroundPlusAndedComponent) {
    ASSERT_TRUE(TTFSlotLoaded(kSlot));
    // White over black gives the coverage itself.
    fill(0);
    // On black the background term is 0 and 255 & a is a, so each byte holds the coverage. The
    // later draws use the same text and position, so the index i refers to the same pixel.
    putString(kSlot, 10, 40, "Wg8", 255, 255, 255, fb.get(), 0, 0, 0, 0);
    std::vector<uint8_t> coverage(fb->size / 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        const uint8_t* p = fb->draw + i * 4;
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
        coverage[i] = p[0];
    }
    // Red over white, and a colour whose bits show an AND rather than a product, over grey.
    struct Case {
        // With 0x0F at coverage 128 the AND gives 0, where a product would give about 7, so the
        // two rules can be told apart.
        uint8_t back, r, g, b;
    } cases[] = {{255, 255, 0, 0}, {100, 0x0F, 0xF0, 0x55}};
    for (const auto& c : cases) {
        fill(c.back);
        putString(kSlot, 10, 40, "Wg8", c.r, c.g, c.b, fb.get(), 0, 0, 0, 0);
        for (size_t i = 0; i < coverage.size(); ++i) {
            const int a = coverage[i];
            const uint8_t* p = fb->draw + i * 4;
            // Integer division, as the exact comparison requires. Coverage 128 over white keeps
            // 127 * 255 / 255 = 127; red adds 255 & 128 = 128 and reaches 255, while green and
            // blue stay at 127.
            const int keep = (255 - a) * c.back / 255;
            ASSERT_EQ(p[0], keep + (c.b & a)) << i;
            ASSERT_EQ(p[1], keep + (c.g & a)) << i;
            ASSERT_EQ(p[2], keep + (c.r & a)) << i;
            // Covered pixels get a zero fourth byte; untouched ones still hold the fill value
            // there.
            if (a) ASSERT_EQ(p[3], 0);
            if (a == 128 && c.r == 255) EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{127, 127, 255}));
        }
    }
}

TEST_F(TextTest, PlacementUsesPenColumnAndDescent) {
    // The bitmap starts at the pen, not at the glyph's left bearing; 'l' sits on the baseline.
    Box l = white(kSlot, 50, 40, "l", fb.get());
    EXPECT_EQ(l.x0, 50);
    EXPECT_EQ(l.y1, 40);
    EXPECT_LT(l.y0, 40 - 10);
    // The tail of the g reaches below the given y, so y is the baseline and not the lower edge of
    // the text.
    EXPECT_GT(white(kSlot, 50, 40, "g", fb.get()).y1, 40);
}

TEST_F(TextTest, WidthsAndEmptyText) {
    int l = getStringSpace(kSlot, "l");
    EXPECT_GT(l, 0);
    // Four equal letters measure exactly four advances, so no extra spacing is added between them.
    EXPECT_EQ(getStringSpace(kSlot, "llll"), 4 * l);
    EXPECT_EQ(getStringSpace(kSlot, ""), 0);
    EXPECT_GT(getStringSpace(kBoldSlot, "FORWARD"), getStringSpace(kSlot, "FORWARD"));
    EXPECT_EQ(white(kSlot, 10, 40, "", fb.get()).x1, -1);
    // The second character starts where the first one's advance ends.
    Box two = white(kSlot, 10, 40, "ll", fb.get());
    EXPECT_EQ(two.x0, 10);
    // The second letter begins at 10 + l, so the rightmost pixel is at that column or beyond.
    EXPECT_GE(two.x1, 10 + l);
}

TEST_F(TextTest, NothingFromAnEmptySlotOrWithoutScreen) {
    EXPECT_FALSE(TTFSlotLoaded(15));
    // Slot 15 is valid but empty; kFontSlots is one past the end and -1 is before the start.
    for (int slot : {15, kFontSlots, -1}) EXPECT_EQ(white(slot, 10, 40, "Text", fb.get()).x1, -1) << slot;
    EXPECT_EQ(white(kSlot, 10, 40, nullptr, fb.get()).x1, -1);
    EXPECT_EQ(white(kSlot, 10, 40, "Text", nullptr).x1, -1);
    EXPECT_EQ(getStringSpace(15, "Text"), 0);
    EXPECT_EQ(getStringSpace(-3, "Text"), 0);
}

TEST_F(TextTest, ClippedOnlyAtTheBufferEnds) {
    // Text at the right edge continues on the next row; text beyond both ends writes nothing.
    EXPECT_EQ(white(kSlot, 195, 40, "WWW", fb.get()).x0, 0);
    // Thirty rows above the top, where the descent of the letters does not reach row 0.
    EXPECT_EQ(white(kSlot, 10, -30, "WWW", fb.get()).x1, -1);
    EXPECT_EQ(white(kSlot, 10, 200, "WWW", fb.get()).x1, -1);
}

TEST_F(TextTest, GlyphCacheKeepsPixelsIdentical) {
    // The third text holds broken UTF-8: a two-byte lead followed by a space, and a three-byte
    // sequence that lacks its last byte. The others mix in valid two- and three-byte characters.
    const char* texts[] = {"FORWARD 59.9W", "PA Temp1: 35.5\xC2\xB0" "C", "bad \xC3 \xE0\x80 end", "7.074MHz", "è€"};
    auto compose = [&](bool cached) {
        TTFSetGlyphCache(cached);
        fill(30);
        int n = 0;
        for (int round = 0; round < 2; ++round)
            for (const char* t : texts) {
                // Five texts over two rounds flip the parity of n, so each text is drawn once in
                // each font, at another place and in another colour. A cache that mixed up slots
                // or stored coloured pixels would change the result.
                putString(n % 2 ? kSlot : kBoldSlot, 3 + 17 * n % 150, 20 + 7 * n % 40, t, 250, 150, n * 40,
                          fb.get(), 0, 0, 0, 0);
                ++n;
            }
        return std::vector<uint8_t>(fb->draw, fb->draw + fb->size);
    };
    auto fresh = compose(false);
    auto cached = compose(true);
    EXPECT_TRUE(fresh == cached);
    EXPECT_EQ(getStringSpace(kSlot, texts[1]), (TTFSetGlyphCache(false), getStringSpace(kSlot, texts[1])));
    // The switch outlives the test, so the cache is turned on again for those that follow.
    TTFSetGlyphCache(true);
}

class FontLoadTest : public SandboxTest {};

TEST_F(FontLoadTest, LoadsThroughTheRootAndReportsFailures) {
    std::vector<std::pair<int, std::string>> log;
    platform::setLogSink([&](int prio, const std::string& t) { log.emplace_back(prio, t); });
    auto has = [&](const std::string& t) {
        // Looks for an exact text anywhere in the log, so the order of messages and extra ones do
        // not matter.
        for (auto& l : log)
            if (l.second == t) return true;
        return false;
    };
    writeFile("/opt/fonts/bad.ttf", "not a font at all, just text");
    TTFLoad("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14, 16);
    EXPECT_TRUE(TTFSlotLoaded(16));
    EXPECT_TRUE(has("Face loaded"));
    EXPECT_TRUE(has("Pixel size sat"));
    // Drops the messages of the successful load, so the checks below see just those of the failing
    // ones.
    log.clear();
    TTFLoad("/opt/fonts/bad.ttf", 14, 16);
    EXPECT_TRUE(has("FreeType: file format not supported"));
    // The slot held a good font a moment ago. A failed load empties it instead of keeping the old
    // face.
    EXPECT_FALSE(TTFSlotLoaded(16));
    TTFLoad("/opt/fonts/missing.ttf", 14, 16);
    EXPECT_TRUE(has("FreeType: file error"));
    EXPECT_TRUE(has("Loading face: filename=/opt/fonts/missing.ttf"));
    EXPECT_FALSE(TTFSlotLoaded(16));
    platform::setLogSink(nullptr);
}

}  // namespace
