/*
 * Logs the named feature as absent and returns normally.
 */
#include "core/not_built.h"

#include "platform/platform.h"

void NotBuilt(const char* feature) {
    platform::logInfo("%s: not built in this version", feature);
}
