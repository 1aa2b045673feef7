// Status polls per second of the amplifier link over a pseudo-terminal against the simulator
// answering at once. With nothing queued the link alternates "ST;" (10 ms pause after the reply)
// and "FM;" (20 ms), so the pauses alone allow 1 / 30 ms = 33.3 status polls a second.
//   amp_status_polls [seconds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "amp/linear.h"
#include "amp_sim.h"
#include "core/works.h"
#include "ui/errors.h"

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    ampsim::AmpSim sim;
    ampsim::Pty pty;
    if (!pty.open()) {
        fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    ampsim::AmpSimServer server(sim, pty.master);
    server.start();

    Setup setup;
    auto works = std::make_unique<Works>();
    Works* w = works.get();
    w->setup = &setup;
    InitGlobalVar(w);
    InitErrorCatalogue(w);
    setup.LinPort.set(pty.slavePath);
    w->running = 1;
    // The link's own lines go to the error stream; keep them out of the figures.
    if (!freopen("/dev/null", "w", stderr)) return 1;
    std::thread link(Linear, w);

    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // settle
    long polls0 = sim.snapshot().statusPolls;
    long cmds0 = sim.snapshot().commands;
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    auto t1 = std::chrono::steady_clock::now();
    ampsim::Snapshot s = sim.snapshot();
    w->running = 0;
    link.join();
    server.stop();

    double dt = std::chrono::duration<double>(t1 - t0).count();
    double rate = (s.statusPolls - polls0) / dt;
    double limit = 1.0 / (0.010 + 0.020);
    printf("status polls: %ld in %.2f s = %.2f/s (commands %.2f/s)\n", s.statusPolls - polls0, dt, rate,
           (s.commands - cmds0) / dt);
    printf("limit of the 10 ms + 20 ms pauses: %.2f/s; ratio %.3f\n", limit, rate / limit);
    printf("retries %d, give-ups %d, check-digit errors at the simulator %ld\n", w->retryTotal.load(),
           w->retryGiveUps.load(), s.crcErrors);
    return 0;
}
