// The supervision loop.
#pragma once
struct Works;

void timer(Works* works);
void SearchCambioSoglie_TS(Works* works);
// Amplifier supply voltage from the auxiliary controller's reading.
double CalvTensVadcAmp(Works* works, int reading);
