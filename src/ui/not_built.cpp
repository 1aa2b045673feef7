#include "ui/errors.h"
#include "ui/gpio.h"
#include "ui/nuova.h"

void InitMenuNova(Works*) {}
void LoadButtons(Works*, RixParams) {}
void GPIO(Works*) {}
void AddErrore(Works*, int) {}
void DeleteErrore(Works*, int) {}
int ExistError(Works*, int) { return 0; }
int ExistAnError(Works*) { return -1; }
