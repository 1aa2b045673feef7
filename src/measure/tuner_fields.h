// Station-state fields of the tuner: the packed relay word and what is decoded from it.
#pragma once
#include "core/types.h"

struct TunerFields {
    AU32 tuneValue{0};
    AInt tuneC{0};
    AInt tuneL{0};
    AU8 tuneMode{0};
    AInt atuBypass{0};
    // 1 while a thread owns tuneValue; taken with an atomic exchange.
    AU8 tuneValueBusy{0};
    AInt fineTune{0};
    // Automatic tuning phase the reply decoder follows (0 = not tuning).
    AInt tuneRunning{0};
};
