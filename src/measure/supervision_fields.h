// Station-state fields of the supervision loop.
#pragma once
#include "core/shared_text.h"
#include "core/types.h"

struct SupervisionFields {
    AInt tickPeriod{0};
    AInt sentBandRow{0};
    AInt manualTxFlags{0};
    ADouble logTimer{0};
    ALong lastKeyTime{0};
    // Needle angles in radians: live and peak, left (forward) and right meter.
    AFloat needleFwd{0}, needleRight{0}, needlePeakFwd{0}, needlePeakRight{0};
    // Peak hold of the two meters: hold time left (ms), held value, decay tick counter.
    AInt peakHold{0}, peakDecay{0}, peakHold2{0}, peakDecay2{0};
    AFloat peakFwd{0}, peakRight{0};
    AInt rixTx{0};
    AFloat cpuTemp{0}, gpuTemp{0};
    SharedText<80> dateTimeText;
    // Passes of the loop since start (for the period it achieves).
    AU32 tickCount{0};
    // First state of the automatic tuning search.
    AInt tuneStepState{0};
};
