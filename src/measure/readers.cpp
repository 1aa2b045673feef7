// Controller temperatures from the installation's script, and the clock text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/works.h"
#include "measure/time.h"
#include "platform/platform.h"

void ReadCPUTemp(Works* w) {
    FILE* p = platform::openPipe("my_temp");
    if (!p) {
        platform::logError("my_temp cannot be started");
        // Failing to open the pipe ends the whole process, not just this reading.
        exit(1);
    }
    char line[32];
    int n = 0;
    while (fgets(line, sizeof line, p)) {
        // The first line is parsed from its start, the second from its sixth character and over
        // four characters at most: "temp=48.3" gives 48.3.
        if (n == 0) {
            w->cpuTemp = static_cast<float>(atof(line));
        } else if (n == 1 && strlen(line) > 5) {
            char part[5] = {0};
            memcpy(part, line + 5, 4);
            w->gpuTemp = static_cast<float>(atof(part));
        }
        // a longer line comes in more reads; only whole lines count
        if (strchr(line, '\n')) n++;
    }
    platform::closePipe(p);
}

void ReadDataOra(Works* w) {
    static thread_local time_t lastSecond = 0;
    time_t now = time(nullptr);
    // The text is rebuilt only when the second changes, however often the loop calls; the
    // remembered second is kept per thread.
    if (now == lastSecond) return;
    lastSecond = now;
    struct tm tm;
    localtime_r(&now, &tm);
    char text[80];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    w->dateTimeText.set(text);
}
