#include "ui/gpio.h"

void GPIO(Works*) {}
void DrawSetupPages(Works*) {}
