#include "core/not_built.h"

#include <cstdio>

#include "platform/platform.h"

void NotBuilt(const char* feature) {
    platform::logInfo("%s: not built in this version", feature);
    fprintf(stderr, "%s: not built in this version\n", feature);
}
