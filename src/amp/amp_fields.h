// Station-state fields of the amplifier link and its telemetry.
#pragma once
#include "core/shared_text.h"
#include "core/types.h"

struct LinkFields {
    AInt linFD{-1};
    AInt failedLink{0};
    SharedText<64> failedLinkText;
    AInt cmdBurst{0};
    AInt retryTotal{0};
    AInt commWarnHold{0};
    AInt microReset{0};
    // Thresholds in reading units, sent with "TS".
    AInt tsPwIn{0}, tsFwd{0}, tsRefl{0}, tsCurrent{0};
    AInt anSelect{0};
};

struct TelemetryFields {
    AInt standby{0};
    AInt tunerReply{0};
    AU8 ampRegion{0}, ampVariant{0};
};
