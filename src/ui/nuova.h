// Soft-key menus and the screen overlay.
#pragma once
#include "radio/serial.h"
struct Works;

void InitMenuNova(Works* works);
void LoadButtons(Works* works, RixParams radioParams);
