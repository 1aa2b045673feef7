// Station-state fields of the amplifier link and its telemetry.
#pragma once
#include <mutex>

#include "core/shared_text.h"
#include "core/types.h"

constexpr int kCmdRingSize = 30;

struct LinkFields {
    AInt linFD{-1};
    AInt failedLink{0};
    SharedText<100> failedLinkText;
    // Command indices waiting to be sent; producers advance cmdRingWrite under cmdRingMutex,
    // only the link thread reads.
    AInt cmdRing[kCmdRingSize] = {};
    AInt cmdRingRead{0}, cmdRingWrite{0};
    // Entries waiting: with it all thirty places hold commands (equal positions alone cannot
    // tell a full ring from an empty one).
    AInt cmdRingCount{0};
    std::mutex cmdRingMutex;
    AInt cmdBurst{0};
    AChar lastCmdLetters[2] = {};
    AInt lastCmdState{0};
    AInt retryTotal{0};
    AInt retryCount{0};
    AInt retryGiveUps{0};
    AInt commWarnHold{0};
    AInt microReset{0};
    AInt standbyRequested{0};
    AInt fanSent{0};
    // Thresholds in reading units, sent with "TS".
    AInt tsPwIn{0}, tsFwd{0}, tsRefl{0}, tsCurrent{0};
    AInt anSelect{0};
    // General settings of the micro-controller, 10 characters.
    SharedText<11> gsSettings;
};

struct TelemetryFields {
    AInt standby{0};
    AInt tunerReply{0};
    AU8 ampRegion{0}, ampVariant{0};
    SharedText<8> ampFirmware;
    AU8 ampEeprom0[32] = {}, ampEeprom1[32] = {};
    AU8 ampStatus0{0}, ampStatus1{0}, ampStatus2{0};
    std::atomic<uint16_t> rawIn{0}, rawFwd{0}, rawRefl{0};
    AFloat pwrIn{0}, pwrFwd{0}, pwrRefl{0}, pwrFwdPeak{0}, swr{0}, rawCurrent{0}, temp1{0}, temp2{0};
    AU8 attKeyPos{0};
};
