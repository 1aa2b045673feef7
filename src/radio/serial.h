// The RIX transceiver's EXT IO link and its parameter block.
#pragma once
struct Works;

// The parameter block read from the transceiver, guarded by serMut.
struct RixParams {
    long currentFrequency = 14070000;
    int transmit = 0;  // 1 while the transceiver transmits
    int an = 0;        // AN setting, passed on to the amplifier
};

void Serial(Works* works);
void getParameters(RixParams* params, Works* works);
