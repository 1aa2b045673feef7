// The RIX transceiver's EXT IO link and its parameter block.
#pragma once
struct Works;

// The parameter block read from the transceiver, guarded by serMut.
struct RixParams {
    long currentFrequency = 14070000;
};

void Serial(Works* works);
void getParameters(RixParams* params, Works* works);
