/*
 * Supplies an empty keyb, so its caller returns at once.
 */
#include "input/keyb.h"
void keyb(Works*) {}
