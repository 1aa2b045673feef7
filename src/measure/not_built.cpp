#include "core/not_built.h"
#include "measure/autotune.h"
#include "measure/time.h"

void timer(Works*) {}
void SearchCambioSoglie_TS(Works*) {}
void TuneTask(Works*) {}
