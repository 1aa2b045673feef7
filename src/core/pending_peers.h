// Fields and entry points of units being written in parallel branches; each entry goes away when
// its owner's version is merged.
#pragma once
#include <cstdint>
#include <mutex>

#include "core/shared_text.h"
#include "core/types.h"

struct Works;
struct FrameBuffer;

struct PendingPeerFields {
    // tuning
    AInt tuneStepState{0};
};

// drawing
#include "gfx/fb.h"
#include "gfx/plot.h"
// tuner and tuning
void EscAutoTune(Works* works, int store);
// setup list and table pages
void DrawSetupPages(Works* works);
// network settings texts
extern char IP[32], NetMask[32], Gateway[32], DNS[32];
// remote link
int sendWebSockStatusFrame(Works* works, const char* data, int length);
