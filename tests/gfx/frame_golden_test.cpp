// One whole frame on the virtual screen against a stored picture. The tolerance absorbs the small
// differences of glyph rendering between FreeType versions, not misplaced or missing drawing.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "gfx/fb.h"
#include "gfx/png.h"
#include "gfx/snapshot.h"
#include "gfx/ttf.h"
#include "png_read.h"
#include "work_dir.h"
#include "support/station.h"

namespace {

// Lies in the source tree and not the build tree, because an update run writes its new picture to
// this same path.
const std::string kGolden = std::string(ZORVEL_SOURCE_DIR) + "/tests/gfx/golden/frame.png";

class GoldenFrameTest : public WorkDirTest {
protected:
    // A page picture of its own, so the frame does not change with the artwork.
    static void writePage() {
        std::vector<uint8_t> px(800 * 480 * 4);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x) {
                uint8_t* p = &px[(y * 800 + x) * 4];
                bool face = y > 25 && y < 275;
                // Rows 26 to 274 form the light face, the rest is dark. The gradients stay within
                // a byte: red runs from 20 to 39 down the dark part, blue from 210 to 229 across
                // the face.
                p[0] = face ? 240 : static_cast<uint8_t>(20 + y / 24);
                p[1] = face ? 232 : 22;
                p[2] = face ? static_cast<uint8_t>(210 + x / 40) : 28;
                p[3] = 255;
            }
        // A failed ASSERT returns from the function it stands in, so this helper has to stay void,
        // and the calling test goes on.
        ASSERT_TRUE(WritePngRgba("golden_page.png", 800, 480, px.data()));
    }
};

TEST_F(GoldenFrameTest, ComposedFrameMatchesTheStoredPicture) {
    writePage();
    // The slot numbers 0, 1, 6 and 8 are the ones the putString calls below select.
    TTFLoad("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 24, 0);
    TTFLoad("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 22, 1);
    TTFLoad("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14, 6);
    TTFLoad("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20, 8);
    TestStation st;
    FrameBuffer* fb = fbInit();
    ASSERT_NE(fb, nullptr);
    st->fb = fb;
    st->imageName.set("golden_page");
    getPng(st.get(), 1);
    // Copies the page over the whole draw buffer, so it has to come before the needles and texts
    // or it would erase them.
    fbSetBack(fb);
    // Three lines one pixel apart at the pivot meet in the same tip, which gives a needle that
    // tapers.
    for (int d = -1; d <= 1; ++d) DrawLine(210 + d, 260, 120, 90, 255, 0, 0, fb, 0);
    DrawLine(590, 260, 700, 120, 0, 0, 0, fb, 0);
    DrawRect(st.get(), 1, 278, 110, 303, 200, 200, 200);
    // Sixty spans of columns 0 to 129 fill a solid block, the ground for the two soft key texts
    // drawn afterwards.
    for (int y = 420; y < 480; ++y) DrawHorizontalLine(0, y, 130, 40, 40, 40, fb, 0);
    putString(8, 155, 160, "FORWARD", 0, 0, 0, fb, 0, 0, 0, 0);
    putString(8, 180, 180, "37.2W", 0, 0, 0, fb, 0, 0, 0, 0);
    putString(8, 10, 298, "NEXRIX", 0, 200, 255, fb, 0, 0, 0, 0);
    putString(6, 600, 17, "2026-12-18 16:58:07", 255, 255, 255, fb, 0, 0, 0, 0);
    putString(0, 20, 445, "  MEM", 250, 150, 0, fb, 0, 0, 0, 0);
    putString(1, 30, 472, "BANK1", 250, 150, 0, fb, 0, 0, 0, 0);
    // The literal is split before the C because a hex escape would otherwise take it as another
    // digit.
    putString(8, 10, 327, "PA Temp1: 34.5\xC2\xB0" "C", 0, 200, 0, fb, 0, 0, 0, 0);
    // The snapshot reads the screen file, so the frame has to be there first.
    fbRealize(fb);

    std::string shot = path("/tmp/frame.png");
    ASSERT_TRUE(SnapshotScreenFile(shot));
    // With this variable set the stored picture is replaced first, so the comparison below then
    // sets the new frame against itself.
    if (getenv("ZORVEL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(SnapshotScreenFile(kGolden));
    }
    Picture golden, taken;
    ASSERT_TRUE(readPicture(kGolden, &golden)) << kGolden;
    ASSERT_TRUE(readPicture(shot, &taken));
    // The loops index 800 * 480 pixels without further checks, so a stored picture of another size
    // must stop the test here.
    ASSERT_EQ(golden.width, 800);
    ASSERT_EQ(golden.height, 480);
    // The snapshot of the screen file is the screen itself.
    for (int i = 0; i < 800 * 480; ++i)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(taken.bgra[i * 4 + c], fb->screen[i * 4 + c]) << i;

    int off = 0;
    double sum = 0;
    for (int i = 0; i < 800 * 480; ++i) {
        int worst = 0;
        // A pixel counts by its worst colour channel; alpha is left out. Differences of 3, 10 and
        // 50 give 50, which is over the limit of 48.
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(golden.bgra[i * 4 + c]) - fb->screen[i * 4 + c]));
        sum += worst;
        off += worst > 48;
    }
    // The two limits catch different faults. A shift of one level everywhere leaves off at 0 but
    // gives a mean of 1.0 and fails, while a small misplaced text hardly moves the mean but can
    // exceed 400 pixels.
    EXPECT_LT(off, 400) << "pixels far from the stored frame";
    EXPECT_LT(sum / (800 * 480), 0.5) << "mean difference";
    munmap(fb->screen, fb->size);
    fbDestroy(fb, false);
}

}  // namespace
