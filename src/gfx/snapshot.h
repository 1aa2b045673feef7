// PNG pictures of screens: for the artwork, for reviews, and for watching a sandboxed station.
#pragma once
#include <cstdint>
#include <string>

struct FrameBuffer;

// Writes packed rows (top to bottom, no padding) as a PNG file of the given libpng colour type and
// bit depth (16-bit samples big-endian). The file appears whole or not at all. False on failure.
bool WritePngRaw(const std::string& path, int width, int height, int colorType, int bitDepth, const uint8_t* data);
// 8-bit red, green, blue, alpha, 4 bytes per pixel.
bool WritePngRgba(const std::string& path, int width, int height, const uint8_t* rgba);
// A 32-bit screen buffer (blue, green, red, 0 per pixel) as an opaque picture.
bool WriteScreenPng(const std::string& path, const uint8_t* screen, int width, int height, int lineLength);
// What a framebuffer shows on its screen.
bool WriteFrameBufferPng(const std::string& path, const FrameBuffer* fb);
// The virtual 800 x 480 x 32 screen file (the device path under the root when screenFile is empty).
bool SnapshotScreenFile(const std::string& path, const std::string& screenFile = "");
