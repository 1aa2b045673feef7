// Amplifier link entry points used before the link code exists.
#include "amp/linear.h"

int IncPNTIn_CMDLinear(int index, Works*) { return index; }
void Linear(Works*) {}
