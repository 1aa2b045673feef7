// Reads back what a piece of code queued for the amplifier link.
#pragma once
#include <vector>

#include "amp/link_ring.h"
#include "core/works.h"

inline std::vector<int> DrainRing(Works* w) {
    std::vector<int> out;
    int idx;
    while (CmdRingPop(w, &idx)) out.push_back(idx);
    return out;
}
