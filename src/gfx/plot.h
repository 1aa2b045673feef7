// The panoramic spectrum plot of the spectrum views: level grid, offset labels, trace, frequency.
#pragma once
#include <string>
#include <vector>

#include "core/types.h"

struct Works;

// Plot geometry in pixels (levels in dBm); the change of view sets divX and xRangeEnd, the setup
// list RefLevel, RefPos and PointDiv.
extern AInt SchermoWidth, SchermoHeight, divX, divY, borderLeft, borderRight, borderTop, borderBottom;
extern AInt xRangeStart, xRangeEnd, RefLevel, RefPos, PointDiv;
extern AInt r_x, r_y, bound_left, bound_right, b_top, b_bottom;

struct PlotPoint {
    float x, y;
};

struct PlotLabel {
    std::string text;
    int x, y;
};

void InitGrid();
void DrawGrid(Works* works);
void DrawFreq(Works* works);
// Screen position of trace point x with level y, held inside the grid's height.
PlotPoint CalculatePoint(int low, int high, double x, double y);

// The level labels (top to bottom) and the offset labels (left to right) of the current geometry
// for a span in Hz.
std::vector<PlotLabel> GridLabels(int span);
// The frequency caption for f in Hz; empty when f is not positive.
std::string FreqText(long f);
