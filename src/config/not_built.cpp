// Configuration entry points used by start-up before their code exists.
#include "config/network.h"
#include "core/not_built.h"

int ReadLanParam() {
    NotBuilt("network settings");
    return -1;
}
