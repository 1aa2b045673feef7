// The packed tuner word: nine inductor relays, nine capacitor relays and three network-mode relays.
#pragma once
#include <cstdint>

struct Works;

constexpr uint32_t kTuneCapMask = 0x0050D554;
constexpr uint32_t kTuneIndMask = 0x002A2AAA;
constexpr uint32_t kTuneModeMask = 0x00850000;
constexpr uint32_t kTuneModeCL = 1u << 23;
constexpr uint32_t kTuneModeLC = 1u << 18;
constexpr uint32_t kTuneModeBypass = 1u << 16;

void SetC(Works* works, int c);
void SetI(Works* works, int l);
void SetMode(Works* works, int mode);
int DecodeCapacitaFromTuneval(uint32_t word);
int DecodeInduttanzaFromTuneval(uint32_t word);
int DecodeModoFromTuneval(uint32_t word);
void ReadTnePar(Works* works);
void WaitSemaforoTuneval(Works* works);
void StopSemaforoTuneval(Works* works);

// Pure forms of the above, for code that builds a word without touching the station.
uint32_t TuneWordSetC(uint32_t word, int c);
uint32_t TuneWordSetI(uint32_t word, int l);
// The caption the manual-tune menu shows for a network mode ("CL", " LC", "ByP").
const char* TuneModeCaption(int mode);
