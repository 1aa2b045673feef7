// Display entry points used by start-up before the display code exists.
#include "core/not_built.h"
#include "gfx/fb.h"
#include "gfx/png.h"
#include "gfx/ttf.h"

void getPng(Works*, int) {}
