// Temperature and fan control before that code exists: readings convert to a neutral 25 degrees
// and nothing is supervised or commanded.
#include "amp/thermal.h"

float CalcolaTemp(int) { return 25.0f; }
void GestTemperatureFunction(Works*, int, int, int, float, float) {}
void AttivaDisattivaProtezione(Works*, int) {}
void searchPercentVentola(Works*) {}
float SearchTemperatureFromVentola(Works*, int) { return 0.0f; }
