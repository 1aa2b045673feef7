// The supervision loop, the meter maths and the station's small readers.
#pragma once
#include <cstddef>

#include "radio/serial.h"

struct Works;

void timer(Works* works);
void SearchCambioSoglie_TS(Works* works);
void GestioneAntennaAutomatica(Works* works);
void GestioneLoadTuneVal(Works* works, int resetIfNone);
// Antenna-table row whose range holds f (the first or the last such row), -1 when none.
int AntennaRowOf(Works* works, long f, bool last);

int CalcolaSWR(double swr);
void CalcolaPwrPeak(Works* works, float value);
void CalcolaPwrPeak2(Works* works, float value);
double ConvertW_to_dBm(double watts);
double ConversionCelsius_to_Fahrenheit(double celsius);
double CalvTensVadcAmp(Works* works, int reading);
// Angle in radians of a needle showing value on a meter of the given full scale.
float NeedleAngle(double value, double fullScale);

constexpr size_t kStatusBufferSize = 53;  // 44 sent, seven more '0', ";" and the terminator
constexpr int kStatusLength = 44;
void CreaBufferDiStato(Works* works, char* buffer);

void ReadCPUTemp(Works* works);
void ReadDataOra(Works* works);

// Screen-saver timeouts in minutes, indexed by saveScreenIdx.
extern const int SaveScreen[5];

// One pass of the loop up to the sleep (steps of drawing, frequency and status). The counters of
// the transceiver tuning handshake live with the loop.
struct TimerState {
    int count = 0, mark = 0;
    RixParams params;
    bool readTemperatures = true;  // the benchmark leaves the shell command out
};
void TimerTick(Works* works, TimerState& state);
// The accounting after the sleep: dt is the elapsed time of the pass (sleep included), in ms.
void TimerAccount(Works* works, double dtMs);
