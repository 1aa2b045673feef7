// Writes the virtual screen of a sandboxed station as a PNG picture, again and again, so that a
// person can watch it with any image viewer:
//   screenwatch --out FILE [--every MS]
// The screen is $ZORVEL_ROOT/dev/fb0. SIGTERM or SIGINT stop it.
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/snapshot.h"
#include "platform/platform.h"

namespace {
std::atomic<bool> stopping{false};
void onStop(int) { stopping = true; }
}  // namespace

int main(int argc, char** argv) {
    std::string out;
    long every = 1000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--out"))
            out = argv[i + 1];
        else if (!strcmp(argv[i], "--every"))
            every = atol(argv[i + 1]);
    }
    if (out.empty() || every <= 0) {
        fprintf(stderr, "usage: screenwatch --out FILE [--every MS]\n");
        return 2;
    }
    signal(SIGTERM, onStop);
    signal(SIGINT, onStop);
    bool warned = false;
    while (!stopping) {
        bool ok = SnapshotScreenFile(out);
        if (!ok && !warned) fprintf(stderr, "screenwatch: cannot write %s\n", out.c_str());
        warned = !ok;
        platform::sleepMs(every);
    }
    return 0;
}
