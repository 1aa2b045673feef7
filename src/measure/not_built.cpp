#include "measure/autotune.h"

void TuneTask(Works*) {}
void EscAutoTune(Works*, int) {}
