// Station-state fields of the error list.
#pragma once
#include <mutex>

#include "core/shared_text.h"
#include "core/types.h"

constexpr int kErrorCodes = 25;

// One catalogue entry: type bit 0 = error (else warning), bit 1 = protection reset needed,
// bit 2 = temporary warning.
struct ErrorEntry {
    AU8 type{0};
    SharedText<30> line1, line2;
};

struct ErrorFields {
    ErrorEntry errorCatalogue[kErrorCodes];
    // Active codes, oldest first; changed only under errorMutex, read by the drawing without it.
    AInt errorList[kErrorCodes] = {};
    AInt errorCount{0};
    AInt errorFlags{0};
    AInt errorsBlocked{0};
    AInt resetMarker{0};
    std::mutex errorMutex;
};
