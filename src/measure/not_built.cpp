/*
 * Supplies empty measurement routines; CalvTensVadcAmp returns 0 for every reading.
 */
#include "core/not_built.h"
#include "measure/autotune.h"
#include "measure/time.h"

void timer(Works*) {}
void SearchCambioSoglie_TS(Works*) {}
void TuneTask(Works*) {}
double CalvTensVadcAmp(Works*, int) { return 0.0; }
