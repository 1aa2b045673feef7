// Temperature supervision, fan control and the protections of the amplifier.
#pragma once
struct Works;

// NTC characteristic of the heat-sink sensors: temperature (C) and resistance (kOhm).
extern const float K_T_R[34][2];

float CalcolaTemp(int reading);
void GestTemperatureFunction(Works* works, int alarmCode, int afterCode, int warnCode, float temperature,
                             float limit);
void AttivaDisattivaProtezione(Works* works, int on);
void searchPercentVentola(Works* works);
float SearchTemperatureFromVentola(Works* works, int percent);
