// Station-state fields of the band table, filters, antenna banks and tune memories.
#pragma once
#include <vector>

#include "core/types.h"

// One segment of the band table: meter calibration, protection thresholds, tuning start values.
// Filled at start-up before the threads run and read-only afterwards.
struct BandRow {
    uint32_t fStart = 0, fStop = 0;
    float kFwd = 0, kRefl = 0, kIn = 0, kReflCorr = 0;
    float thrPwIn = 0, thrCurrent = 0, thrRefl = 0, thrFwd = 0;
    int32_t startL[5] = {0}, startC[5] = {0};
    int32_t tuneStep = 0;
};

struct TableFields {
    // Band table (read once at start-up).
    std::vector<BandRow> bandRows;
    AInt bandRowCount{0};
    AInt bandRowIdx{0};
    AU8 filterMask{0};
    AInt filterRow{0};
    AInt workMode{0};
};
