// TrueType text in the font slots loaded at start-up.
#pragma once
#include <cstdint>

struct FrameBuffer;

constexpr int kFontSlots = 20;

void TTFLoad(const char* filename, int pixelSize, int index);
// Draws UTF-8 text with its baseline at (x, y). Text is always upright, left to right: mirror,
// rotate and flip are accepted for the callers' sake and ignored. toBackground 0 = draw buffer.
void putString(int index, int x, int y, const char* text, uint8_t red, uint8_t green, uint8_t blue,
               FrameBuffer* fb, int mirror, int rotate, int flip, int toBackground);
int getStringSpace(int index, const char* text);

// True when the slot holds a face (nothing is drawn from an empty slot).
bool TTFSlotLoaded(int index);
// Rendered glyphs are kept per slot and reused (same pixels); off renders every character afresh.
void TTFSetGlyphCache(bool enabled);
