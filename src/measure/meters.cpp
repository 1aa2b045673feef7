// Meter maths: needle angles, the SWR scale, peak hold and unit conversions.
#include <cmath>

#include "core/works.h"
#include "measure/time.h"

namespace {

struct SwrPoint {
    double swr;
    double position;
};
// Rows must rise in swr, since CalcolaSWR stops at the first larger one and interpolates from the
// row before. An SWR of 1.75 gives 11 + 0.25 * 9 / 0.5 = 15.5, returned as 15.
const SwrPoint CONV_SWR[12] = {{1.0, 0},  {1.5, 11}, {2.0, 20}, {3.0, 30}, {4.0, 36},  {5.0, 40},
                               {6.0, 43}, {7.0, 45}, {8.0, 47}, {9.0, 48}, {10.0, 50}, {100.0, 60}};

// The meters were calibrated with this value; it is not pi.
constexpr double kNeedlePi = 3.141692653;

// A higher reading takes over at once and restarts the hold, which TimerAccount counts down. After
// that, lower readings pull the peak down by a weighted mean: factor 3, peak 40 and reading 20
// give 35.
void peakHoldStep(AFloat& peak, AInt& hold, float x) {
    if (x > peak) {
        peak = x;
        hold = TimerPeakSec.load();
    } else if (hold <= 0) {
        int f = fattoremedia;
        peak = (f * peak + x) / (f + 1);
    }
}

}  // namespace

int CalcolaSWR(double x) {
    if (x >= 100.0) return 60;
    for (int i = 0; i < 12; i++) {
        if (CONV_SWR[i].swr > x) {
            if (i == 0) return 0;
            const SwrPoint& a = CONV_SWR[i - 1];
            const SwrPoint& b = CONV_SWR[i];
            return static_cast<int>(a.position + (x - a.swr) * (b.position - a.position) / (b.swr - a.swr));
        }
    }
    // NaN fails all the comparisons above and ends here at full scale.
    return 60;
}

// Zero gives +0.24 and full scale -0.24 times kNeedlePi; half scale is upright.
float NeedleAngle(double value, double fullScale) {
    return static_cast<float>((0.24 - value / fullScale * 0.48) * kNeedlePi);
}

void CalcolaPwrPeak(Works* w, float x) { peakHoldStep(w->peakFwd, w->peakHold, x); }
void CalcolaPwrPeak2(Works* w, float x) { peakHoldStep(w->peakRight, w->peakHold2, x); }

double ConvertW_to_dBm(double watts) { return 10.0 * log10(watts * 1000.0); }

double ConversionCelsius_to_Fahrenheit(double celsius) { return celsius * 9.0 / 5.0 + 32.0; }

double CalvTensVadcAmp(Works* w, int reading) {
    double k = w->ampVariant == '1' ? 348.0 : 118.0;
    return (reading & 0xFF) * 3.3 * k / 255.0 / 18.0;
}
