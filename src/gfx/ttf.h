// TrueType text in the font slots loaded at start-up.
#pragma once
#include <cstdint>

struct FrameBuffer;

void TTFLoad(const char* filename, int pixelSize, int index);
void putString(int index, int x, int y, const char* text, uint8_t red, uint8_t green, uint8_t blue,
               FrameBuffer* fb, int mirror, int rotate, int flip, int toBackground);
int getStringSpace(int index, const char* text);
