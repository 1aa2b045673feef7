// Configuration entry points used by start-up before their code exists.
#include "config/network.h"
#include "core/not_built.h"

char IP[32], NetMask[32], Gateway[32], DNS[32];

int ReadLanParam() {
    NotBuilt("network settings");
    return -1;
}
