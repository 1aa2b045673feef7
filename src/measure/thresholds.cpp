// Protection thresholds of the band row, converted to the amplifier's reading units.
#include <cmath>
#include <cstdio>

#include "amp/linear.h"
#include "config/tables.h"
#include "core/works.h"
#include "measure/time.h"

namespace {

// Rounds down into 0 to 4095. NaN and negative values give 0, while positive infinity passes the
// first test and becomes 4095.
int limitReading(double v) {
    if (!(v >= 0)) return 0;  // a zero coefficient gives NaN or infinity: no usable threshold
    return v > 4095 ? 4095 : static_cast<int>(std::floor(v));
}

// Power is taken as k times the square of the reading, hence the root: 100 W with k = 0.25 gives
// 20.
int readingOf(float watts, float k) { return limitReading(std::sqrt(watts / k)); }

}  // namespace

void SearchCambioSoglie_TS(Works* w) {
    int count = w->bandRowCount;
    long f = w->frequency;
    if (count > 0 && static_cast<int>(w->bandRows.size()) >= count && f != 0) {
        fprintf(stderr, "Soglia TS (freq %ld):\n", f);
        int row = SearchBandRow(w, f);
        // Thresholds are queued only when the row differs from the last one sent; moving within a
        // row costs nothing.
        if (row < 0 || row == w->sentBandRow) return;
        const BandRow& b = w->bandRows[row];
        w->tsPwIn = readingOf(b.thrPwIn, b.kIn);
        w->tsCurrent = limitReading(std::floor(b.thrCurrent * 4096.0 / 14.05));
        w->tsFwd = readingOf(b.thrFwd, b.kFwd);
        w->tsRefl = readingOf(b.thrRefl, b.kRefl);
        w->sentBandRow = row;
        IncPNTIn_CMDLinear(kCmdThresholds, w);
        return;
    }
    // The fixed values apply only while sentBandRow is negative. Setting it to 0 below keeps them
    // from being queued on each call.
    if (w->sentBandRow >= 0) return;
    w->tsPwIn = 4095;
    w->tsCurrent = 3700;
    w->tsFwd = 4095;
    w->tsRefl = 1500;
    w->sentBandRow = 0;
    IncPNTIn_CMDLinear(kCmdThresholds, w);
}
