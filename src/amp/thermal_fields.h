// Station-state fields of temperature, fan and protection control.
#pragma once
#include "core/types.h"

struct ThermalFields {
    AInt fanPercent{0};
    AInt fanTarget{0};
    AInt fanPending{0};
    AInt cpuFan{0}, cpuFanSent{0};
    AInt logReset{0};
};
