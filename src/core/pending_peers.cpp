// Stand-ins for units of parallel branches (see pending_peers.h).
#include "core/pending_peers.h"

#include "core/not_built.h"

char IP[32], NetMask[32], Gateway[32], DNS[32];

void EscAutoTune(Works*, int) {}
void DrawSetupPages(Works*) {}
int sendWebSockStatusFrame(Works*, const char*, int) { return 0; }
