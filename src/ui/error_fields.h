// Station-state fields of the error list.
#pragma once
#include "core/types.h"

struct ErrorFields {
    AInt errorsBlocked{0};
    AInt resetMarker{0};
};
