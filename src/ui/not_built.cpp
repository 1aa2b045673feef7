#include "ui/gpio.h"

void GPIO(Works*) {}
