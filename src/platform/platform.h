// The thin layer between the station and the machine it runs on: path mapping under ZORVEL_ROOT,
// shell commands, the system log, the process clock and sleeps.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

namespace platform {

// The root every absolute path of the system is resolved under ("" = the real root).
std::string rootDir();
// Maps an absolute path under the root; relative paths and kernel pseudo files stay as they are.
std::string mapPath(const std::string& path);
// Maps every absolute path that stands as a word (or after a redirection) inside a shell command.
std::string mapCommand(const std::string& command);

// Runs a command text through /bin/sh and waits: its exit status, or -1 when it could not run.
int runShell(const std::string& command);
// Starts a command with its standard output readable (popen); nullptr when it cannot start.
FILE* openPipe(const std::string& command);
// Waits for a piped command: its exit status or -1.
int closePipe(FILE* pipe);

// The system log at the two priorities the station uses.
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Tests observe the log through a sink; the sandbox mirrors it to the error stream.
using LogSink = std::function<void(int priority, const std::string& text)>;
void setLogSink(LogSink sink);

// Processor time used by the whole process, in seconds.
double cpuSeconds();
// Steady elapsed time in seconds, for timers that must follow real time.
double monotonicSeconds();
// Wall-clock seconds since the epoch.
long nowSeconds();
void sleepMs(long ms);
void sleepUs(long us);

}  // namespace platform
