// Fields and entry points of units being written in parallel branches; each entry goes away when
// its owner's version is merged.
#pragma once
#include <cstdint>
#include <mutex>

#include "core/shared_text.h"
#include "core/types.h"

struct Works;
struct FrameBuffer;

struct BandRow {
    uint32_t fStart, fStop;
    float kFwd, kRefl, kIn, kReflCorr;
    float thrPwIn, thrCurrent, thrRefl, thrFwd;
    int32_t startL[5], startC[5];
    int32_t tuneStep;
};

struct AntennaEntry {
    char name[8];
    uint32_t fStart, fStop;
    uint8_t ampEnable, ant, atu, att;
    float pwr;
};

struct ErrorEntry {
    uint8_t type;
    char line1[30];
    char line2[30];
};

struct PendingPeerFields {
    // amplifier telemetry
    AFloat pwrIn{0}, pwrFwd{0}, pwrRefl{0}, pwrFwdPeak{0}, swr{0}, rawCurrent{0}, temp1{0}, temp2{0};
    AInt rawIn{0}, rawFwd{0}, rawRefl{0};
    AInt ampStatus0{0}, ampStatus1{0}, ampStatus2{0};
    SharedText<8> ampFirmware;
    SharedText<32> ampEeprom0, ampEeprom1;
    AInt attKeyPos{0}, retryGiveUps{0}, fanSent{0};
    // auxiliary micro-controller readings
    AInt tinyVersion{0}, tinyV12{0}, tinyV15{0}, tinyVamp{0};
    // tuner
    AInt tuneL{0}, tuneC{0}, tuneRunning{0}, tuneStepState{0};
    // error list
    ErrorEntry errorCatalogue[25] = {};
    AInt errorList[25] = {};
    AInt errorCount{0};
    AInt errorFlags{0};
    // tables
    BandRow* bandRows = nullptr;
    AInt bandRowCount{0};
    AntennaEntry antennaTab[11] = {};
    AInt antennaCount{0};
};

// error catalogue
void InitErrorCatalogue(Works* works);
// tables
void SetFilterFromfreq(Works* works);
int AtuIdxSearch(long frequency, long* segStart, long* segEnd, int* firstSlot, int* endSlot);
int EsisteTuneValInTabRam(Works* works, int index, int firstSlot, int endSlot, int antenna);
void SaveToBank(Works* works, int bank, int antenna);
void LogTempFunction(Works* works, int what);
// drawing
void DrawHorizontalLine(int x0, int y, int x1, uint8_t r, uint8_t g, uint8_t b, FrameBuffer* fb,
                        int toBackground);
void DrawLine(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b, FrameBuffer* fb,
              int toBackground);
void DrawRect(Works* works, int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b);
void InitGrid();
void DrawGrid(Works* works);
void DrawFreq(Works* works);
extern int divX, xRangeEnd;
// amplifier link
bool LinearRingEmpty(Works* works);
// tuner and tuning
int DecodeModoFromTuneval(uint32_t word);
void EscAutoTune(Works* works, int store);
// setup list and table pages
void DrawSetupPages(Works* works);
// network settings texts
extern char IP[32], NetMask[32], Gateway[32], DNS[32];
// remote link
int sendWebSockStatusFrame(Works* works, const char* data, int length);
