// Station-state fields of the working frequency and the transceiver links.
#pragma once
#include "core/types.h"

struct RadioFields {
    ALong frequency{0}, lastFrequency{0}, measuredFrequency{0};
    ALong ft817Frequency{0};
    AInt spectrumSpan{0};
    AInt rixTuneHold{0};
    // The spectrum store of main: two lines of 1024 values (filled by the spectrum readers).
    int* spectrumA = nullptr;
    int* spectrumB = nullptr;
};
