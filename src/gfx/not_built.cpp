// Display entry points used by start-up before the display code exists.
#include "core/not_built.h"
#include "gfx/fb.h"
#include "gfx/png.h"
#include "gfx/ttf.h"

void TTFLoad(const char*, int, int) {}
void putString(int, int, int, const char*, uint8_t, uint8_t, uint8_t, FrameBuffer*, int, int, int, int) {}
int getStringSpace(int, const char*) { return 0; }
void getPng(Works*, int) {}
