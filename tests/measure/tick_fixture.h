// A station with a virtual screen of its own, ready for single passes of the supervision loop.
#pragma once
#include "config/tables.h"
#include "gfx/fb.h"
#include "support/ring.h"
#include "measure/time.h"
#include "platform/platform.h"
#include "support/station.h"
#include "ui/errors.h"
#include "ui/menus.h"

struct TickStation {
    TestStation st;
    Works* w = st.get();
    FrameBuffer* fb = fbCreate(800, 480, 32, nullptr);
    TimerState state;
    TickStation() {
        w->fb = fb;
        state.readTemperatures = false;
        w->lastKeyTime = platform::nowSeconds();
        InitMenuNova(w);
        w->errorsBlocked = 0;
        w->standby = 0;
        InitTabAntenna(w, 0);
    }
    ~TickStation() { fbDestroy(fb, true); }
    void tick() { TimerTick(w, state); }
};
