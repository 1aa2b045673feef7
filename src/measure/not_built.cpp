#include "measure/autotune.h"

void TuneTask(Works*) {}
