/*
 * Draws the spectrum plot into the draw buffer, where it waits for fbRealize. The settings, such
 * as borders, division counts and reference level, are shared atomics, and derive turns them into
 * the cell sizes and bounds that the other functions read. DrawGrid takes the division counts
 * once, derives the geometry, then draws grid, labels, trace and frequency caption in that order,
 * so the trace lies over the grid.
 */
#include "gfx/plot.h"

#include <cstdio>
#include <mutex>

#include "core/works.h"
#include "gfx/fb.h"
#include "gfx/ttf.h"

AInt SchermoWidth{800}, SchermoHeight{280}, divX{16}, divY{10}, borderLeft{70}, borderRight{40}, borderTop{60},
    borderBottom{50};
AInt xRangeStart{0}, xRangeEnd{854}, RefLevel{-110}, RefPos{0}, PointDiv{10};
AInt r_x{43}, r_y{17}, bound_left{70}, bound_right{758}, b_top{60}, b_bottom{230};

namespace {

constexpr int kLabelSlot = 6, kUnitSlot = 8, kFreqSlot = 4;
// First level of the middle half of the line, shown stretched on the narrow view.
constexpr int kNarrowFirstLevel = 213;

// The division counts of one frame: the change of view may alter them while a frame is drawn, and
// the lines, labels and bounds of that frame must all use the same ones.
struct Divisions {
    int x, y;
};

// Reads each count once and raises anything below 1 to 1, because derive divides by both.
Divisions divisions() {
    int dx = divX, dy = divY;
    return {dx > 0 ? dx : 1, dy > 0 ? dy : 1};
}

// Cells are whole pixels, so the far bounds are computed back from the cell size and the grid may
// end short of the border. With the defaults, (800 - 70 - 40) / 16 = 43, and the right bound is 70
// + 16 * 43 = 758 rather than 760.
void derive(Divisions d) {
    r_x = (SchermoWidth - borderLeft - borderRight) / d.x;
    r_y = (SchermoHeight - borderTop - borderBottom) / d.y;
    bound_left = borderLeft.load();
    bound_right = borderLeft + d.x * r_x;
    b_top = borderTop.load();
    b_bottom = borderTop + d.y * r_y;
}

// Level at the bottom edge. RefPos shifts it down by whole divisions; the defaults give -110 at
// the bottom and 10 * 10 - 110 = -10 at the top.
int lowLevel() { return RefLevel - RefPos * PointDiv; }
int highLevel(Divisions d) { return d.y * PointDiv + lowLevel(); }

// Puts the d.y + 1 level labels first and the d.x + 1 offset labels after them; DrawGrid finds its
// labels by that order.
std::vector<PlotLabel> gridLabels(int span, Divisions d) {
    std::vector<PlotLabel> out;
    char text[24];
    const int high = highLevel(d), step = PointDiv, left = bound_left, top = b_top, bottom = b_bottom;
    const int dx = r_x, dy = r_y;
    for (int i = 0; i <= d.y; ++i) {
        snprintf(text, sizeof text, "%d", high - i * step);
        out.push_back({text, left - 35, top + i * dy});
    }
    for (int i = 0; i <= d.x; ++i) {
        int x = left + i * dx;
        // One division stands for 10 kHz and span / 2000 is half the span in kHz. A span of 160000
        // Hz labels 16 divisions from -80 to +80, with 0 at the ninth line.
        int m = 10 * i - span / 2000;
        snprintf(text, sizeof text, m > 0 ? "+%d" : "%d", m);
        out.push_back({text, m == 0 ? x : x - 10, bottom + 13});
    }
    return out;
}

void drawTrace(Works* works, FrameBuffer* fb, int low, int high, Divisions d) {
    float level[kSpectrumLevels];
    {
        // The levels are copied under the mutex and drawn after its release, so the links that
        // write them do not wait for the drawing.
        std::unique_lock<std::mutex> lock;
        if (works->serMut) lock = std::unique_lock<std::mutex>(*works->serMut);
        std::copy(std::begin(works->spectrumLevel), std::end(works->spectrumLevel), level);
    }
    const double offset = works->offsetPlot;
    // Any division count other than 16 counts as the narrow view.
    const int first = d.x == 16 ? 0 : kNarrowFirstLevel, end = xRangeEnd;
    PlotPoint p = CalculatePoint(low, high, 0, level[first] + offset);
    // A range wider than the line stops at its end.
    for (int k = 0; k <= end - 2 && first + k + 1 < kSpectrumLevels; ++k) {
        PlotPoint q = CalculatePoint(low, high, k + 1, level[first + k + 1] + offset);
        DrawLine(static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(q.x), static_cast<int>(q.y), 250, 0,
                 150, fb, 0);
        p = q;
    }
}

}  // namespace

// Restores the default settings and derives the bounds from them, so points and labels can be
// computed before a first DrawGrid.
void InitGrid() {
    SchermoWidth = 800;
    SchermoHeight = 280;
    divX = 16;
    divY = 10;
    borderLeft = 70;
    borderRight = 40;
    borderTop = 60;
    borderBottom = 50;
    xRangeStart = 0;
    xRangeEnd = 854;
    RefLevel = -110;
    RefPos = 0;
    PointDiv = 10;
    derive(divisions());
}

// Scales linearly from trace index and level to pixels, with higher levels nearer the top. With
// the defaults, index 427 and level -60 give x = 70 + 0.5 * 688 = 414 and y = 230 - 0.5 * 170 =
// 145. An empty range maps to the left or bottom edge instead of dividing by zero.
PlotPoint CalculatePoint(int low, int high, double x, double y) {
    double range = xRangeEnd - xRangeStart, levels = high - low;
    double px = bound_left + (range != 0 ? (x - xRangeStart) / range : 0) * (bound_right - borderLeft);
    double py = b_bottom - (levels != 0 ? (y - low) / levels : 0) * (b_bottom - borderTop);
    if (py < borderTop) py = borderTop;
    if (py > b_bottom) py = b_bottom;
    return {static_cast<float>(px), static_cast<float>(py)};
}

std::vector<PlotLabel> GridLabels(int span) { return gridLabels(span, divisions()); }

// The unit changes at 1000 and 1000000: 999 gives "999Hz", 7100 gives "7.100kHz" and 14250000
// gives "14.250MHz".
std::string FreqText(long f) {
    char text[40];
    if (f <= 0) return "";
    if (f < 1000)
        snprintf(text, sizeof text, "%.00fHz", static_cast<double>(f));
    else if (f < 1000000)
        snprintf(text, sizeof text, "%.03fkHz", f / 1000.0);
    else
        snprintf(text, sizeof text, "%.03fMHz", f / 1000000.0);
    return text;
}

// Draws only while pageFlags is 0.
void DrawGrid(Works* works) {
    if (!works || works->pageFlags != 0) return;
    FrameBuffer* fb = works->fb;
    if (!fb) return;
    const Divisions d = divisions();
    derive(d);
    const int low = lowLevel(), high = highLevel(d);
    putString(kUnitSlot, bound_left - 35, b_top - r_y, "dBm", 180, 180, 180, fb, 0, 0, 0, 0);
    const std::vector<PlotLabel> labels = gridLabels(works->spectrumSpan, d);
    auto label = [&](size_t n) {
        putString(kLabelSlot, labels[n].x, labels[n].y, labels[n].text.c_str(), 180, 180, 180, fb, 0, 0, 0, 0);
    };
    for (int i = 0; i <= d.y; ++i) {
        DrawHorizontalLine(bound_left, b_top + i * r_y, bound_right, 120, 120, 120, fb, 0);
        label(i);
    }
    for (int i = 0; i <= d.x; ++i) {
        int x = bound_left + i * r_x;
        DrawLine(x, b_top, x, b_bottom, 120, 120, 120, fb, 0);
        // Skips the d.y + 1 level labels that come first in the list.
        label(d.y + 1 + i);
    }
    drawTrace(works, fb, low, high, d);
    DrawFreq(works);
}

// Places the caption from the derived bounds, so they must be current. With the defaults it starts
// at x = 344 + 70 - 75 = 339, y = 60 - 8 = 52.
void DrawFreq(Works* works) {
    if (!works || !works->fb) return;
    std::string text = FreqText(works->frequency);
    if (text.empty()) return;
    bool spectrumView = works->viewNumber == 4 || works->viewNumber == 5;
    uint8_t r = spectrumView ? 250 : 0, g = spectrumView ? 150 : 0;
    putString(kFreqSlot, (bound_right - bound_left) / 2 + bound_left - 75, b_top - r_y / 2, text.c_str(), r, g, 0,
              works->fb, 0, 0, 0, 0);
}
