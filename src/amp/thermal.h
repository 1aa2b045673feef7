// Temperature, fan and protection control, run after each status reply.
#pragma once
struct Works;

// Degrees Celsius from a 12-bit sensor reading.
float CalcolaTemp(int reading);
void GestTemperatureFunction(Works* works, int alarmCode, int afterCode, int warnCode, float temperature,
                             float limit);
void AttivaDisattivaProtezione(Works* works, int on);
void searchPercentVentola(Works* works);
float SearchTemperatureFromVentola(Works* works, int percent);
