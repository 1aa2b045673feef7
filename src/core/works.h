// The station state record: one record shared by every thread. Each subsystem keeps its group of
// fields in its own header; fields touched by two threads without a lock are atomic.
#pragma once
#include "amp/amp_fields.h"
#include "amp/thermal_fields.h"
#include "config/setup.h"
#include "config/table_fields.h"
#include "gfx/gfx_fields.h"
#include "core/types.h"
#include "measure/supervision_fields.h"
#include "measure/tuner_fields.h"
#include "radio/radio_fields.h"
#include "remote/remote_fields.h"
#include "ui/error_fields.h"
#include "ui/ui_fields.h"

struct CoreFields {
    AInt running{0};
    AU8 startupDone{0};
    char versionText[8] = {0};
    AInt updateFlags{0};
    SharedText<32> lanInfo;
};

// Working values derived from the setup file.
struct SettingsFields {
    Setup* setup = nullptr;
    AInt audioCompress{0};
    AInt audioFrameSamples{0};
    SharedText<16> serverAddress;
    AI16 tcpPort{0};
    AInt antennaIdx{0};
    AU8 enablePwrPeak{0}, tempMode{0}, freqSensIn{0};
    AInt freqPeriodTime{0};
    AU8 attenuator{0}, attenuatorTune{0};
    AFloat swrEscAutoTune{0};
    AU8 viewTimeStr{0}, viewTemp{0};
    AFloat maxTemperature{0}, maxTemperature2{0};
    AU8 autoTuneMaxCicli{0}, powerUnits{0}, saveScreenIdx{0}, autoTuneMode{0};
    AInt divideSetting{0};
    AInt maxTempAllowed{0};
    AInt pSpar1{0}, pSpar2{0}, pSpar3{0}, pSpar4{0};
    AInt gmPar1{0}, gmPar2{0};
    AInt isteresi1{0}, isteresi2{0};
    ADouble offsetPlot{0};
    AU8 tuneEnabled{0};
    AInt numBanco{0}, maxBank{0};
    AU8 enableDebug{0}, enableLogTemp{0};
    AInt audioBuffers{0};
    AInt cpuTempVentola{0}, cpuPercVentola{0};
};

// The auxiliary micro-controller's one-byte mailbox.
struct AuxFields {
    AU8 tinyCmd{0};
    AU8 tinyPending{0};
    // Set while the input thread runs and empties the mailbox; without it nobody would.
    AInt tinyConsumer{0};
};

struct Works : CoreFields, SettingsFields, AuxFields, LinkFields, TelemetryFields, ThermalFields,
               TableFields, TunerFields, SupervisionFields, RadioFields, RemoteFields, ErrorFields,
               UiFields, GfxFields {};

// Program-wide values of the setup file and the meters.
extern std::atomic<double> TIME_LONG_PRESS;
extern AInt number_ofStep_meter_FWD, number_ofStep_meter_REFL, number_ofStep_meter_SWR,
    number_ofStep_meter_PW;
extern AInt fattoremedia;
extern std::atomic<double> PeakDecrement;
extern AInt PeakDecrementTime, TimerPeakSec;

void InitGlobalVar(Works* works);

// Waits (polling without sleep) until the auxiliary controller's mailbox is empty, then posts cmd.
// With no input thread to empty it, the command replaces the pending one instead of waiting forever.
void PostTinyCmd(Works* works, uint8_t cmd);

extern const char* const kVersionText;
