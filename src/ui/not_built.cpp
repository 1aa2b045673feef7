#include "ui/errors.h"
#include "ui/gpio.h"

void GPIO(Works*) {}
void AddErrore(Works*, int) {}
void DeleteErrore(Works*, int) {}
int ExistError(Works*, int) { return 0; }
int ExistAnError(Works*) { return -1; }
