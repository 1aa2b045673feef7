// The network text of the top line, and the confirmation that this version started well.
#include "core/maintenance.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/works.h"
#include "platform/platform.h"

void ReadLANconnection(Works* w) {
    char text[32] = "No Conn";
    w->lanInfo.set(text);
    FILE* p = platform::openPipe("my_kavo");
    if (!p) {
        platform::logError("my_kavo cannot be started");
        exit(1);
    }
    // each read of up to 31 characters replaces the previous one: the last line (or piece) stays
    while (fgets(text, sizeof text, p)) {
    }
    for (char& c : text)
        if (c == '\n' || c == '\t') c = 0;
    w->lanInfo.set(text);
    platform::closePipe(p);
}

void LANInfoThread(Works* w) { ReadLANconnection(w); }

namespace {

// Logs at error priority and repeats the text on the error stream.
bool failed(int status, const char* fmt) {
    if (status == 0) return false;
    char text[160];
    snprintf(text, sizeof text, fmt, status);
    platform::logError("%s", text);
    fprintf(stderr, "%s\n", text);
    return true;
}

}  // namespace

void AggFWConfirm() {
    if (failed(platform::runShell("mount -o remount defaults,rw /opt/set"), "can't mount rw /opt/set/ error %d"))
        return;
    if (failed(platform::runShell("rm -f /opt/good >/dev/null 2>&1"),
               "can't :rm -f /opt/good >/dev/null 2>&1  ->error %d"))
        return;
    int status = platform::runShell("mount -v -n -o remount -r /opt/set");
    if (status != 0) platform::logError("can't mount ro /opt/set/ error %d", status);
    fprintf(stderr, "--------- END THREAD AGG FW!!!\n");
}

void AggFWThread(Works* w) {
    // a program stopped within the 30 seconds has not proved itself
    for (int i = 0; i < 30 && w->running; i++) platform::sleepMs(1000);
    if (w->running) AggFWConfirm();
}
