// The amplifier micro-controller simulator as a program.
//   ampsim [--link PATH | --device DEV] [--control FIFO] [--state FILE] [--variant C] [--delay MS]
// With --link it serves a new pseudo-terminal and makes PATH a symbolic link to its slave side.
// Control lines written to the FIFO change the model or inject faults (see sim/README.md); the
// state file is rewritten after every control line and once a second.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "amp_sim.h"

namespace {

volatile sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

void writeState(ampsim::AmpSim& sim, const std::string& path) {
    if (path.empty()) return;
    std::string tmp = path + ".new";
    {
        std::ofstream out(tmp);
        out << sim.stateText();
    }
    rename(tmp.c_str(), path.c_str());
}

int openDevice(const std::string& dev) {
    int fd = open(dev.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return -1;
    termios t;
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B115200);
        cfsetospeed(&t, B115200);
        t.c_cflag |= CLOCAL | CREAD;
        tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    std::string link, device, control, state;
    ampsim::AmpSim sim;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--link") link = next();
        else if (a == "--device") device = next();
        else if (a == "--control") control = next();
        else if (a == "--state") state = next();
        else if (a == "--variant") sim.setVariant(next()[0]);
        else if (a == "--delay") sim.setReplyDelayMs(std::atoi(next().c_str()));
        else {
            fprintf(stderr, "usage: ampsim [--link PATH | --device DEV] [--control FIFO] [--state FILE] "
                            "[--variant C] [--delay MS]\n");
            return 2;
        }
    }
    ampsim::Pty pty;
    int fd;
    if (!device.empty()) {
        fd = openDevice(device);
        if (fd < 0) {
            fprintf(stderr, "ampsim: cannot open %s: %s\n", device.c_str(), strerror(errno));
            return 1;
        }
    } else {
        if (!pty.open()) {
            fprintf(stderr, "ampsim: no pseudo-terminal: %s\n", strerror(errno));
            return 1;
        }
        fd = pty.master;
        if (!link.empty()) {
            unlink(link.c_str());
            if (symlink(pty.slavePath.c_str(), link.c_str()) != 0) {
                fprintf(stderr, "ampsim: cannot link %s: %s\n", link.c_str(), strerror(errno));
                return 1;
            }
        }
        printf("%s\n", pty.slavePath.c_str());
        fflush(stdout);
    }
    int ctl = -1;
    if (!control.empty()) {
        unlink(control.c_str());
        if (mkfifo(control.c_str(), 0600) != 0) {
            fprintf(stderr, "ampsim: cannot make %s: %s\n", control.c_str(), strerror(errno));
            return 1;
        }
        // Opened for writing too, so that a writer closing it never ends the stream.
        ctl = open(control.c_str(), O_RDWR | O_NONBLOCK);
    }
    signal(SIGINT, onSignal);
    signal(SIGTERM, onSignal);
    ampsim::AmpSimServer server(sim, fd);
    server.start();
    std::string lineBuf;
    int ticks = 0;
    while (!stopRequested) {
        char buf[256];
        ssize_t n = ctl >= 0 ? read(ctl, buf, sizeof buf) : 0;
        if (n > 0) {
            lineBuf.append(buf, n);
            size_t nl;
            while ((nl = lineBuf.find('\n')) != std::string::npos) {
                std::string line = lineBuf.substr(0, nl);
                lineBuf.erase(0, nl + 1);
                std::string r = sim.control(line);
                if (r != "ok") fprintf(stderr, "ampsim: %s\n", r.c_str());
                writeState(sim, state);
            }
            continue;
        }
        usleep(50000);
        if (++ticks % 20 == 0) writeState(sim, state);
    }
    server.stop();
    if (!link.empty()) unlink(link.c_str());
    if (!control.empty()) unlink(control.c_str());
    return 0;
}
