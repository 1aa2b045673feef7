// Station-state fields of the supervision loop.
#pragma once
#include "core/shared_text.h"
#include "core/types.h"

struct SupervisionFields {
    AInt tickPeriod{0};
    AInt sentBandRow{0};
    AInt manualTxFlags{0};
    AInt logTimer{0};
    ALong lastKeyTime{0};
    AFloat cpuTemp{0}, gpuTemp{0};
    SharedText<80> dateTimeText;
};
