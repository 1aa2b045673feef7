// The framebuffer descriptor and the drawing primitives.
#pragma once
#include <cstdint>

struct Works;
struct FrameBuffer;

FrameBuffer* fbInit();
void fbRealize(FrameBuffer* fb);
void fbSetBack(FrameBuffer* fb);
