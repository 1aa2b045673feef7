// Station-state fields of the display and the user interface.
#pragma once
#include "core/shared_text.h"
#include "core/types.h"

struct FrameBuffer;

struct UiFields {
    FrameBuffer* fb = nullptr;
    SharedText<32> imageName;
    AInt reloadMainImage{0};
    AInt viewNumber{0};
    AInt pageFlags{0};
    AInt menuIndex{0};
    AInt screenSaverOn{0};
    AInt paramIdx{0}, paramItem{0};
    AInt memRow{0}, memCol{0};
    AInt hintFlags{0};
    AInt filterView{0};
    // Last readings of the auxiliary micro-controller.
    AInt tinyVersion{0}, tinyV12{0}, tinyV15{0}, tinyVamp{0};
};
