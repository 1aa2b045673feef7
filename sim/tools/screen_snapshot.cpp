// Writes what the virtual screen shows as a PNG picture:
//   screen_snapshot <output.png> [screen file]
// The screen file defaults to /dev/fb0 under ZORVEL_ROOT (the sandbox's virtual screen).
#include <cstdio>

#include "gfx/snapshot.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s <output.png> [screen file]\n", argv[0]);
        return 2;
    }
    if (!SnapshotScreenFile(argv[1], argc == 3 ? argv[2] : "")) {
        fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
