// Station-state fields of the tuner: the packed relay word and what is decoded from it.
#pragma once
#include "core/types.h"

struct TunerFields {
    AU32 tuneValue{0};
    AInt atuBypass{0};
    AInt fineTune{0};
};
