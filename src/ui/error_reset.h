// The operator's error reset.
#pragma once
struct Works;

// End of a reset: called on the first status reply after the reset commands went out.
void GestErroreSerial(Works* works);
