// The 30-entry command ring between every producer and the link thread.
#pragma once
struct Works;

// Queues an index; a full ring gives up its oldest entry so that the newest thirty are kept.
void CmdRingPush(Works* works, int index);
// Takes the oldest index; false when the ring is empty.
bool CmdRingPop(Works* works, int* index);
int CmdRingSize(Works* works);
