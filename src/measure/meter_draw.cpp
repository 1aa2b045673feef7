// The two analogue meters of views 1 to 3: needles, peak needles and value texts.
#include <cmath>
#include <cstdio>

#include "core/works.h"
#include "gfx/fb.h"
#include "gfx/plot.h"
#include "gfx/ttf.h"
#include "measure/meter_draw.h"
#include "measure/time.h"

namespace {

constexpr int kPivotY = 260;
constexpr int kLeftPivotX = 210, kRightPivotX = 590;

// Angle 0 points straight up and positive angles lean left. The second term of each coordinate
// adds a quarter-turn offset, which lengthens the horizontal reach to about 215 and shortens the
// vertical one to about 185. For a = 0 and px = 210 the tip is near (210, 75).
void drawNeedle(FrameBuffer* fb, int px, float a, uint8_t r, uint8_t g, uint8_t b) {
    // a reading without a value (a NaN coefficient of the band table) has no needle; its end point
    // would not be a pixel
    if (!std::isfinite(a)) return;
    double ex = px - 200.0 * sin(a) + 15.0 * cos(a + 1.5708463265);
    double ey = kPivotY - 200.0 * cos(a) + 15.0 * sin(a + 1.5708463265);
    // Three lines with neighbouring feet and one shared tip give a needle that tapers.
    for (int dx = -1; dx <= 1; dx++)
        DrawLine(px + dx, kPivotY, static_cast<int>(ex), static_cast<int>(ey), r, g, b, fb, 0);
}

void powerText(Works* w, float watts, char* text, size_t size) {
    if (w->powerUnits == 1) {
        double dbm = ConvertW_to_dBm(watts);
        // The inverted test also catches NaN. Zero watts gives minus infinity, so it prints dashes
        // too, as does anything below 1 mW.
        if (!(dbm >= 0))
            snprintf(text, size, "---dBm");
        else
            snprintf(text, size, "%02.01fdBm", dbm);
    } else {
        snprintf(text, size, "%02.01fW", watts);
    }
}

// NaN fails v >= lo and therefore comes out as lo, which keeps it away from the needles and the
// stored peaks.
float limit(float v, float lo, float hi) { return !(v >= lo) ? lo : v > hi ? hi : v; }

// The first peak of a meter is taken as it is; later ones go through the hold and averaging.
void feedPeak(Works* w, AFloat& angle, AFloat& peak, void (*hold)(Works*, float), float value) {
    // The timer function zeroes both peak angles before its loop, so the first pass lands here.
    if (angle == 0)
        peak = value;
    else
        hold(w, value);
}

}  // namespace

void DrawMeters(Works* w) {
    FrameBuffer* fb = w->fb;
    bool peaks = w->enablePwrPeak == 1;
    // Needle and text share this limited value, so neither goes beyond 60 W, or 120 W for variant
    // '1'.
    float fwd = limit(w->pwrFwd, 0, w->ampVariant == '1' ? 120.f : 60.f);
    w->needleFwd = NeedleAngle(fwd, number_ofStep_meter_FWD);
    if (peaks) {
        float peakIn = w->pwrFwdPeak;
        // A NaN must not get into the peak: each later comparison with it is false and averaging
        // keeps it NaN, so it would stay there.
        feedPeak(w, w->needlePeakFwd, w->peakFwd, CalcolaPwrPeak, std::isnan(peakIn) ? 0.f : peakIn);
        w->needlePeakFwd = NeedleAngle(w->peakFwd, number_ofStep_meter_FWD);
    }

    int view = w->viewNumber;
    float right = 0, steps = 60;
    if (view == 1) {
        right = limit(w->pwrRefl, 0, 60);
        steps = number_ofStep_meter_REFL;
    } else if (view == 2) {
        // CalcolaSWR turns the ratio into a scale position. The needle and its peak work on that
        // position, while the text further down prints the ratio itself.
        right = CalcolaSWR(limit(w->swr, 0, 100));
        steps = number_ofStep_meter_SWR;
    } else {
        right = limit(w->pwrIn, 0, 60);
        steps = number_ofStep_meter_PW;
    }
    w->needleRight = NeedleAngle(right, steps);
    if (peaks) {
        feedPeak(w, w->needlePeakRight, w->peakRight, CalcolaPwrPeak2, right);
        w->needlePeakRight = NeedleAngle(w->peakRight, steps);
    }

    // Needles go first so that the texts lie on top, and each black peak needle is drawn over its
    // red one.
    drawNeedle(fb, kLeftPivotX, w->needleFwd, 255, 0, 0);
    if (peaks) drawNeedle(fb, kLeftPivotX, w->needlePeakFwd, 0, 0, 0);
    drawNeedle(fb, kRightPivotX, w->needleRight, 255, 0, 0);
    if (peaks) drawNeedle(fb, kRightPivotX, w->needlePeakRight, 0, 0, 0);

    char text[32];
    putString(8, 155, 160, "FORWARD", 0, 0, 0, fb, 0, 0, 0, 0);
    powerText(w, fwd, text, sizeof text);
    putString(8, 180, 180, text, 0, 0, 0, fb, 0, 0, 0, 0);
    if (view == 1) {
        putString(8, 535, 160, "REFLECTED", 0, 0, 0, fb, 0, 0, 0, 0);
        powerText(w, right, text, sizeof text);
        putString(8, 565, 180, text, 0, 0, 0, fb, 0, 0, 0, 0);
    } else if (view == 2) {
        putString(8, 570, 160, "SWR", 0, 0, 0, fb, 0, 0, 0, 0);
        snprintf(text, sizeof text, "%02.01f", w->swr.load());
        putString(8, 580, 180, text, 0, 0, 0, fb, 0, 0, 0, 0);
    } else {
        putString(8, 560, 160, "PRWIN", 0, 0, 0, fb, 0, 0, 0, 0);
        powerText(w, right, text, sizeof text);
        putString(8, 570, 180, text, 0, 0, 0, fb, 0, 0, 0, 0);
    }
    DrawFreq(w);
}
