/*
 * Keeps the ring consistent by changing slot, positions and count together under one mutex.
 */
#include "amp/link_ring.h"

#include "core/works.h"

void CmdRingPush(Works* w, int index) {
    std::lock_guard<std::mutex> lock(w->cmdRingMutex);
    int pos = w->cmdRingWrite;
    w->cmdRing[pos] = index;
    w->cmdRingWrite = (pos + 1) % kCmdRingSize;
    // The slot just written held the oldest entry, so reading moves on to the next oldest and the
    // count stays at thirty.
    if (w->cmdRingCount == kCmdRingSize)
        w->cmdRingRead = w->cmdRingWrite.load();
    else
        w->cmdRingCount++;
}

bool CmdRingPop(Works* w, int* index) {
    std::lock_guard<std::mutex> lock(w->cmdRingMutex);
    if (w->cmdRingCount == 0) return false;
    int pos = w->cmdRingRead;
    *index = w->cmdRing[pos];
    w->cmdRing[pos] = 0;
    w->cmdRingRead = (pos + 1) % kCmdRingSize;
    w->cmdRingCount--;
    return true;
}

int CmdRingSize(Works* w) { return w->cmdRingCount; }
