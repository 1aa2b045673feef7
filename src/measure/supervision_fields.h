// Station-state fields of the supervision loop.
#pragma once
#include "core/types.h"

struct SupervisionFields {
    AInt tickPeriod{0};
    AInt sentBandRow{0};
    AInt manualTxFlags{0};
    AInt logTimer{0};
    ALong lastKeyTime{0};
};
