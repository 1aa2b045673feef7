// Station-state fields of temperature, fan and protection control.
#pragma once
#include "core/types.h"

struct ThermalFields {
    AInt fanPercent{0};  // percentage in force; -1 before the first command
    AInt fanTarget{0};
    AInt fanPending{0};  // a fan command is queued and not yet sent
    AInt cpuFan{0}, cpuFanSent{0};
    AInt logReset{0};
    // Temperature alarms in force (bit = alarm code), and whether one of them put the amplifier
    // into bypass, so that the end of the last one puts it back into operation.
    AU32 tempAlarmMask{0};
    AInt tempBypassOwned{0};
};
