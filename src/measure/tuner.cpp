/*
 * Converts between step numbers and the packed tuning word, which holds a nine-bit C step, a
 * nine-bit L step and a mode field. The setters replace one field of the shared tuneValue and keep
 * the rest, and ReadTnePar goes the other way, refreshing the separate C, L and mode values from
 * the word. The Wait and Stop pair is a busy flag around that word; the setters do not take it
 * themselves.
 */
#include "measure/tuner.h"

#include <cstdio>

#include "core/works.h"
#include "platform/platform.h"
#include "ui/labels.h"

namespace {

// Word bit of each step bit, step bit 0 first.
constexpr int kCapBits[9] = {15, 2, 4, 6, 14, 12, 10, 8, 20};
constexpr int kIndBits[9] = {1, 3, 5, 7, 13, 11, 9, 19, 21};
constexpr int kManualTuneMenu = 4;

// The old field is cleared first, so the mask must cover all the listed bits. C step 5 has bits 0
// and 2, which land on word bits 15 and 4: 0x8010. Step bits above 8 are dropped.
uint32_t pack(uint32_t word, uint32_t mask, const int (&bits)[9], int step) {
    word &= ~mask;
    for (int k = 0; k < 9; k++)
        if (step & (1 << k)) word |= 1u << bits[k];
    return word;
}

int unpack(uint32_t word, const int (&bits)[9]) {
    int step = 0;
    for (int k = 0; k < 9; k++)
        if (word & (1u << bits[k])) step |= 1 << k;
    return step;
}

}  // namespace

uint32_t TuneWordSetC(uint32_t word, int c) { return pack(word, kTuneCapMask, kCapBits, c); }
uint32_t TuneWordSetI(uint32_t word, int l) { return pack(word, kTuneIndMask, kIndBits, l); }

void SetC(Works* w, int c) { w->tuneValue = TuneWordSetC(w->tuneValue, c); }
void SetI(Works* w, int l) { w->tuneValue = TuneWordSetI(w->tuneValue, l); }

const char* TuneModeCaption(int mode) {
    switch (mode) {
        case 1: return "CL";
        case 2: return " LC";
        default: return "ByP";
    }
}

void SetMode(Works* w, int mode) {
    uint8_t m = static_cast<uint8_t>(mode);
    w->tuneMode = m;
    // A mode above 3 is kept in tuneMode but leaves the word and the bypass flag as they were.
    // Modes 0 and 3 both select bypass.
    if (m > 3) return;
    mode = m;
    uint32_t bit = mode == 1 ? kTuneModeCL : mode == 2 ? kTuneModeLC : kTuneModeBypass;
    w->tuneValue = (w->tuneValue & ~kTuneModeMask) | bit;
    w->atuBypass = (mode == 1 || mode == 2) ? 0 : 1;
    if (w->menuIndex == kManualTuneMenu) SetManualTuneModeCaption(w, TuneModeCaption(mode));
}

int DecodeCapacitaFromTuneval(uint32_t word) { return unpack(word, kCapBits); }
int DecodeInduttanzaFromTuneval(uint32_t word) { return unpack(word, kIndBits); }

int DecodeModoFromTuneval(uint32_t word) {
    uint32_t m = word & kTuneModeMask;
    if (m == 0) return 0;
    if (m == kTuneModeCL) return 1;
    if (m == kTuneModeLC) return 2;
    if (m == kTuneModeBypass) return 3;
    // Reached only when more than one mode bit is set; the word is logged and treated as having no
    // mode.
    fprintf(stderr, "DecodeModoFromTuneval -> tune: 0x%x \n", m);
    return 0;
}

void ReadTnePar(Works* w) {
    uint32_t word = w->tuneValue;
    w->tuneC = DecodeCapacitaFromTuneval(word);
    w->tuneL = DecodeInduttanzaFromTuneval(word);
    int mode = DecodeModoFromTuneval(word);
    w->tuneMode = static_cast<uint8_t>(mode);
    // A word without a usable mode is rewritten as bypass, so tuneMode ends at 3, not 0.
    if (mode == 0) SetMode(w, 3);
}

// The exchange sets the flag and returns its old value in one step, so only one waiter gets
// through. Calling it again before StopSemaforoTuneval waits on oneself.
void WaitSemaforoTuneval(Works* w) {
    while (w->tuneValueBusy.exchange(1) == 1) platform::sleepUs(1);
}

void StopSemaforoTuneval(Works* w) { w->tuneValueBusy = 0; }
