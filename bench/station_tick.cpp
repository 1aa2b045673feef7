// Processor time of one pass of the supervision loop on the virtual screen (all drawing, without
// the 60 ms sleep and without the shell commands), the share of the "my_temp" command, and the
// period the loop achieves when it runs as a thread.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "config/tables.h"
#include "core/station.h"
#include "gfx/fb.h"
#include "gfx/plot.h"
#include "measure/time.h"
#include "platform/platform.h"
#include "core/station_record.h"
#include "ui/errors.h"
#include "ui/menus.h"
#include "ui/views.h"

namespace {

double wallSeconds() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Processor time of the finished child processes (the shell and the command it runs).
double childSeconds() {
    struct rusage ru;
    getrusage(RUSAGE_CHILDREN, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Repeats f n times; processor time of the station, of its children, and wall time per call in ms.
template <typename F>
void measure(const char* name, int n, F f) {
    double c0 = platform::cpuSeconds(), k0 = childSeconds(), t0 = wallSeconds();
    for (int i = 0; i < n; i++) f();
    double cpu = (platform::cpuSeconds() - c0) * 1000 / n, kids = (childSeconds() - k0) * 1000 / n;
    double wall = (wallSeconds() - t0) * 1000 / n;
    printf("%-40s cpu %7.3f ms  children %7.3f ms  wall %7.3f ms  (%d runs)\n", name, cpu, kids, wall, n);
}

}  // namespace

int main() {
    char root[] = "/tmp/zorvel-bench-XXXXXX";
    if (!mkdtemp(root)) return 1;
    std::string layout = std::string("bash ") + ZORVEL_SOURCE_DIR + "/sim/sandbox.sh --layout-only --root " + root +
                         " --build " + ZORVEL_BINARY_DIR + " >/dev/null";
    if (system(layout.c_str()) != 0) return 1;
    setenv("ZORVEL_ROOT", root, 1);
    setenv("PATH", (std::string(root) + "/bin:" + getenv("PATH")).c_str(), 1);
    if (chdir((std::string(root) + "/work").c_str()) != 0) return 1;
    if (!freopen("/dev/null", "w", stderr)) return 1;  // the loop's diagnostic lines

    StationRecord st;
    Works* w = st.get();
    FrameBuffer* fb = fbCreate(800, 480, 32, nullptr);
    w->fb = fb;
    w->lastKeyTime = platform::nowSeconds();
    LoadStationFonts();
    ReadConfigFile(w);
    LoadTabFiltri(w);
    LoadAllBankTable(w, w->numBanco);
    InitMenuNova(w);
    InitGrid();
    w->errorsBlocked = 0;
    w->workMode = 0;
    w->measuredFrequency = 14070000;
    w->pwrFwd = 45;
    w->pwrRefl = 2.5f;
    w->swr = 1.6f;
    w->ampStatus1 = 1;
    w->viewTimeStr = 1;
    w->enablePwrPeak = 1;
    w->lanInfo.set("eth0 192.168.1.50");
    AddErrore(w, 16);
    AddErrore(w, 3);

    TimerState state;
    state.readTemperatures = false;
    for (int v : {1, 2, 4}) {
        w->viewNumber = v;
        w->reloadMainImage = 0;
        SetWorkImg(w);
        char name[64];
        snprintf(name, sizeof name, "tick, view %d (no shell commands)", v);
        measure(name, 300, [&] {
            w->pwrFwd = 20 + (w->tickCount++ % 40);  // the needles move
            TimerTick(w, state);
        });
    }
    w->viewNumber = 1;
    SetWorkImg(w);
    measure("ReadCPUTemp (my_temp command)", 100, [&] { ReadCPUTemp(w); });
    state.readTemperatures = true;
    measure("tick, view 1, with my_temp", 100, [&] { TimerTick(w, state); });

    // The loop as a thread: passes per second of wall time.
    w->tickCount = 0;
    w->running = 1;
    std::thread loop(timer, w);
    double t0 = wallSeconds();
    platform::sleepMs(5000);
    unsigned ticks = w->tickCount;
    double elapsed = wallSeconds() - t0;
    w->running = 0;
    loop.join();
    printf("%-44s %8.2f ms per pass (%u passes in %.1f s)\n", "timer thread period", elapsed * 1000 / ticks, ticks,
           elapsed);
    fbDestroy(fb, true);
    system((std::string("rm -rf ") + root).c_str());
    return 0;
}
