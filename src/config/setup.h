// The setup record and the setup file /opt/set/setup.txt.
#pragma once
#include <string>

#include "core/shared_text.h"
#include "core/types.h"

struct Works;

// One-character fields are switches ('0'/'1') or digits; texts have the width of the file format
// (terminator included) and a longer value is cut to it.
struct Setup {
    AChar EnableKeyb{0}, EnableSpi{0}, EnableTouch{0}, DelayedTouch{0}, EnableRead{0}, EnableWrite{0},
        EnableCAT{0}, EnableSerial{0}, EnableLinear{0}, EnableTime{0}, EnableGPIO{0}, WebSocket{0};
    SharedText<10> Pitch;
    SharedText<4> Quality;
    SharedText<20> AudioIn;
    AChar EnableFFT{0}, LiveSpectrum{0}, Enable1600{0};
    SharedText<3> Divide;
    SharedText<2> InChannels;
    SharedText<10> AudioCompress;
    SharedText<3> Multiplier;
    SharedText<20> AudioOut;
    SharedText<16> Server;
    SharedText<13> CatPort, SerPort, LinPort;
    AChar NumAntenna{0}, EnablePwrPeak{0}, TempMode{0}, FreqSensIn{0};
    SharedText<5> FreqPeriodTime;
    AChar Attenuator{0}, AttenuatorTune{0};
    SharedText<6> SWRescAutoTune;
    AChar ViewTimeStr{0}, ViewTemp{0};
    SharedText<6> MaxTemperature, MaxTemperature2;
    AChar AutoTuneMaxCicli{0}, PowerUnits{0}, SaveScreenIdx{0}, AutoTuneMode{0};
    SharedText<6> MaxTempAllowed, PSpar1, PSpar2, PSpar3, PSpar4;
    AChar Isteresi1{0}, Isteresi2{0};
    SharedText<6> OffsetPlot;
    AChar EnableCatSerial{0};
    SharedText<13> CatSerialPort;
    SharedText<4> TUNEenabled, NumBanco;
    SharedText<6> GMpar1, GMpar2, Peak_media, Peak_ValDec, Peak_TimeDec, Peak_Time;
    SharedText<4> MAXbank;
    SharedText<6> BTN_longpress_Time;
    AChar EnableDebug{0}, EnableLOGTemp{0};
    SharedText<6> AudioBuffers;
    AChar AutoTuneTipo{0};
    SharedText<6> CPUTempVentola, CPUPercVentola;
};

// A switch or feature is on only when its character is exactly '1'.
inline bool isOn(const AChar& sw) { return sw.load() == '1'; }

void initSetup(Works* works);
void readSetup(Works* works);
int writeSetup(Works* works);
// The parameter menu's factory reset: bank files, then the setup file.
void FactoryReset(Works* works);

extern const char* const kSetupPath;
