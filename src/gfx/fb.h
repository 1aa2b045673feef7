// The framebuffer descriptor and the drawing primitives.
#pragma once
#include <cstdint>

struct Works;

// Screens are 32 bits per pixel, stored blue, green, red, 0; colours are passed red, green, blue.
struct FrameBuffer {
    int width;
    int height;
    int size;        // bytes in one frame
    int lineLength;  // bytes in one row: width * pixelBytes
    int pixelBytes;
    uint8_t* screen;
    uint8_t* draw;
    uint8_t* background;
};

FrameBuffer* fbInit();
void fbRealize(FrameBuffer* fb);
void fbSetBack(FrameBuffer* fb);

// Bytes per pixel for a driver depth; 0 for a depth the display cannot drive.
int fbPixelBytes(int bitsPerPixel);
// A descriptor over the given screen memory (or memory of its own when screen is null), with
// zero-filled draw and background buffers. For off-screen composition and for tests.
FrameBuffer* fbCreate(int width, int height, int bitsPerPixel, uint8_t* screen);
// Releases a descriptor made by fbCreate with screen memory of its own.
void fbDestroy(FrameBuffer* fb, bool ownScreen);

void DrawHorizontalLine(int x0, int y, int x1, uint8_t red, uint8_t green, uint8_t blue, FrameBuffer* fb,
                        int toBackground);
void DrawLine(int x0, int y0, int x1, int y1, uint8_t red, uint8_t green, uint8_t blue, FrameBuffer* fb,
              int toBackground);
void DrawRect(Works* works, int x0, int y0, int x1, int y1, uint8_t red, uint8_t green, uint8_t blue);
