#include <mutex>

#include "core/works.h"
#include "radio/serial.h"
#include "radio/threads.h"

void Serial(Works*) {}
void Cat(Works*) {}
void CatSerial(Works*) {}
void RIXRead(Works*) {}
// Without the EXT IO link the block keeps the working frequency.
void getParameters(RixParams* params, Works* works) { params->currentFrequency = works->frequency; }
