/*
 * Checks the spectrum plot from its grid geometry and labels to the painted trace. The plot state
 * lives in globals such as divX and xRangeEnd, which the tests set directly, and DrawGrid derives
 * the division width from them. The levels, the offset and the target buffer come from the
 * station. The wide view has 16 divisions and shows the full line, the narrow one has 8 and shows
 * its middle half.
 */
#include "gfx/plot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "gfx/fb.h"
#include "gfx/ttf.h"
#include "support/station.h"

namespace {

// Takes the half-open range from..to. GridLabels puts the 11 level labels first, so the frequency
// labels start at index 11.
std::vector<std::string> texts(const std::vector<PlotLabel>& labels, size_t from, size_t to) {
    std::vector<std::string> out;
    for (size_t i = from; i < to; ++i) out.push_back(labels[i].text);
    return out;
}

class PlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The grid globals outlive a test, so they are reset before and after each one; otherwise
        // a narrow view would leak into the next test.
        InitGrid();
        st->fb = fbCreate(800, 480, 32, nullptr);
        st->viewNumber = 4;
        st->spectrumSpan = 160000;
    }
    void TearDown() override {
        fbDestroy(st->fb, true);
        st->fb = nullptr;
        InitGrid();
    }
    const uint8_t* px(int x, int y) { return st->fb->draw + y * st->fb->lineLength + x * 4; }
    bool is(int x, int y, int r, int g, int b) {
        const uint8_t* p = px(x, y);
        // The draw buffer holds blue first, so the components are compared in reverse; the fourth
        // byte is ignored.
        return p[0] == b && p[1] == g && p[2] == r;
    }
    TestStation st;
};

TEST_F(PlotTest, DefaultGeometry) {
    // The divisions fill the frame exactly: 70 + 16 * 43 = 758 across and 60 + 10 * 17 = 230 down.
    EXPECT_EQ(r_x, 43);
    EXPECT_EQ(r_y, 17);
    EXPECT_EQ(bound_left, 70);
    EXPECT_EQ(bound_right, 758);
    EXPECT_EQ(b_top, 60);
    EXPECT_EQ(b_bottom, 230);
}

TEST_F(PlotTest, LabelsOfBothViews) {
    auto wide = GridLabels(160000);
    ASSERT_EQ(wide.size(), 11u + 17u);
    EXPECT_EQ(texts(wide, 0, 11), (std::vector<std::string>{"-10", "-20", "-30", "-40", "-50", "-60", "-70", "-80",
                                                             "-90", "-100", "-110"}));
    EXPECT_EQ(wide[0].x, 35);
    EXPECT_EQ(wide[0].y, 60);
    EXPECT_EQ(wide[10].y, 230);
    EXPECT_EQ(texts(wide, 11, 28), (std::vector<std::string>{"-80", "-70", "-60", "-50", "-40", "-30", "-20", "-10", "0",
                                                              "+10", "+20", "+30", "+40", "+50", "+60", "+70", "+80"}));
    // Labels other than 0 start 10 pixels left of their division.
    EXPECT_EQ(wide[11].x, 60);
    // Index 19 is the ninth frequency label, the 0 in the centre at x = 414.
    EXPECT_EQ(wide[19].x, 70 + 8 * 43);
    EXPECT_EQ(wide[20].x, 70 + 9 * 43 - 10);
    EXPECT_EQ(wide[11].y, 243);

    divX = 8;
    xRangeEnd = 427;
    DrawGrid(st.get());  // the drawing re-derives the division width
    // Eight divisions share the same 688 pixels, so each becomes 86 wide and the right edge stays
    // put.
    EXPECT_EQ(r_x, 86);
    EXPECT_EQ(bound_right, 758);
    auto narrow = GridLabels(80000);
    EXPECT_EQ(texts(narrow, 11, 20),
              (std::vector<std::string>{"-40", "-30", "-20", "-10", "0", "+10", "+20", "+30", "+40"}));
}

TEST_F(PlotTest, PointsAreHeldInsideTheGrid) {
    struct Case {
        double x, level;
        float px, py;
    } cases[] = {
        {0, -120, 70, 230}, {0, -110, 70, 230}, {0, -5, 70, 60}, {0, -10, 70, 60},
        {427, -60, 70 + 344, 145}, {854, -60, 758, 145},
    };
    for (const auto& c : cases) {
        // Level -60 is halfway between -110 and -10, so y = 230 - 0.5 * 170 = 145. Levels -120 and
        // -5 are outside and held at the bottom and top edges. Position 427 of 854 lands in the
        // middle, at 70 + 344.
        PlotPoint p = CalculatePoint(-110, -10, c.x, c.level);
        EXPECT_FLOAT_EQ(p.x, c.px) << c.x << " " << c.level;
        EXPECT_FLOAT_EQ(p.y, c.py) << c.x << " " << c.level;
    }
}

TEST_F(PlotTest, FrequencyTexts) {
    struct Case {
        long f;
        // The unit changes exactly at 1000 and 1000000, so 999999 is still shown in kHz. Zero and
        // negative frequencies give an empty text.
        const char* text;
    } cases[] = {{7074000, "7.074MHz"}, {999999, "999.999kHz"}, {500, "500Hz"}, {1000, "1.000kHz"},
                 {1000000, "1.000MHz"}, {0, ""}, {-5, ""}};
    for (const auto& c : cases) EXPECT_EQ(FreqText(c.f), c.text) << c.f;
}

TEST_F(PlotTest, GridAndTraceArePainted) {
    TTFLoad("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14, 6);
    for (float& l : st->spectrumLevel) l = -65;
    st->offsetPlot = 5;  // every level moves up to -60 dBm
    DrawGrid(st.get());
    // The trace runs along -60 dBm, halfway up; grid lines are grey.
    EXPECT_TRUE(is(300, 145, 250, 0, 150));
    EXPECT_TRUE(is(71, 145, 250, 0, 150));
    EXPECT_TRUE(is(300, 60, 120, 120, 120));
    EXPECT_TRUE(is(70, 100, 120, 120, 120));
    EXPECT_TRUE(is(758, 100, 120, 120, 120));
    EXPECT_FALSE(is(759, 100, 120, 120, 120));
    // One row below the top grid line and between two verticals the ground is still black, so the
    // line is one pixel thick at this point.
    EXPECT_TRUE(is(300, 61, 0, 0, 0));

    // The narrow view shows the middle half of the line over the whole width.
    memset(st->fb->draw, 0, st->fb->size);
    // Levels 213 to 639, the middle 427, lie below the range and are held at the bottom edge; the
    // outer ones would run along the top. Column 300 is about level 143 of the view, so a view
    // that started at 0 instead of 213 would show the trace at y = 60.
    for (int j = 0; j < kSpectrumLevels; ++j) st->spectrumLevel[j] = j < 213 || j > 639 ? -10.0f : -115.0f;
    st->offsetPlot = 0;
    divX = 8;
    xRangeEnd = 427;
    DrawGrid(st.get());
    EXPECT_TRUE(is(300, 230, 250, 0, 150));
    EXPECT_FALSE(is(300, 60, 250, 0, 150));

    // A status, memory or filter page hides the plot.
    memset(st->fb->draw, 0, st->fb->size);
    st->pageFlags = 2;
    DrawGrid(st.get());
    for (int i = 0; i < st->fb->size; ++i) ASSERT_EQ(st->fb->draw[i], 0);
}

TEST_F(PlotTest, RangeWiderThanTheLineStopsAtItsEnd) {
    divX = 8;
    // Starting at 213, a range of 854 would reach level 1067.
    xRangeEnd = 854;  // would read past the line from level 213 on
    for (float& l : st->spectrumLevel) l = -60;
    DrawGrid(st.get());
    EXPECT_TRUE(is(300, 145, 250, 0, 150));
}

// The input loop changes the view while the supervision loop draws: one frame keeps one set of
// divisions for its lines and labels.
TEST_F(PlotTest, ViewChangeDuringAFrame) {
    TTFLoad("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14, 6);
    std::atomic<bool> stop{false};
    std::thread view([&] {
        for (int n = 0; !stop; ++n) {
            // The two globals are set one after the other, so a frame can also start between them
            // and see a mixed pair.
            divX = n % 2 ? 8 : 16;
            xRangeEnd = n % 2 ? 427 : 854;
        }
    });
    for (int i = 0; i < 1000; ++i) DrawGrid(st.get());
    stop = true;
    // The thread has to end before the check and before TearDown resets the same globals.
    view.join();
    // Both views end at 758, as 16 * 43 and 8 * 86 are both 688. Mixing the count of one with the
    // width of the other would move the edge, for example to 70 + 8 * 43 = 414.
    EXPECT_EQ(bound_right, 758);
}

}  // namespace
