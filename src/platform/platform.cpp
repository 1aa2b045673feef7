/*
 * Resolves absolute paths under an optional root from the environment, runs shell commands with
 * the same mapping, and sends log lines to syslog, on request to stderr, and to an installable
 * sink. rootDir feeds mapPath, mapPath feeds mapCommand, and both process helpers pass their text
 * through mapCommand before the shell sees it. The sink is shared state: sinkMutex covers
 * replacing it as well as calling it.
 */
#include "platform/platform.h"

#include <sys/wait.h>
#include <syslog.h>

#include <cstdarg>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

namespace platform {

namespace {

std::mutex sinkMutex;
LogSink sink;

bool isPseudoFile(const std::string& path) {
    return path == "/dev/null" || path == "/dev/zero" || path == "/dev/random" || path == "/dev/urandom";
}

bool mirrorLogToStderr() {
    const char* v = std::getenv("ZORVEL_LOG_STDERR");
    return v && *v == '1';
}

void vlog(int priority, const char* fmt, va_list ap) {
    // Longer messages are cut to 1023 characters by vsnprintf.
    char text[1024];
    vsnprintf(text, sizeof text, fmt, ap);
    syslog(priority, "%s", text);
    if (mirrorLogToStderr()) fprintf(stderr, "[%s] %s\n", priority == LOG_ERR ? "error" : "info", text);
    // The sink runs with the mutex held, so it must not log or call setLogSink itself: std::mutex
    // cannot be locked twice by one thread.
    std::lock_guard<std::mutex> lock(sinkMutex);
    if (sink) sink(priority, text);
}

}  // namespace

std::string rootDir() {
    const char* root = std::getenv("ZORVEL_ROOT");
    if (!root) return "";
    // Trailing slashes go because mapped paths bring their own; a root of "/" ends up empty, the
    // same as no root.
    std::string r = root;
    while (!r.empty() && r.back() == '/') r.pop_back();
    return r;
}

std::string mapPath(const std::string& path) {
    if (path.empty() || path[0] != '/' || isPseudoFile(path)) return path;
    std::string root = rootDir();
    // A path already under the root is returned as it is, so mapping twice does no harm.
    if (root.empty() || path.rfind(root + "/", 0) == 0) return path;
    return root + path;
}

std::string mapCommand(const std::string& command) {
    if (rootDir().empty()) return command;
    std::string out;
    size_t i = 0;
    while (i < command.size()) {
        // The start of the text counts as a blank, so a leading path is mapped too. With root /r,
        // "cat /etc/a >/tmp/b" becomes "cat /r/etc/a >/r/tmp/b", while the slash inside "a/b"
        // stays.
        char prev = out.empty() ? ' ' : out.back();
        bool wordStart = prev == ' ' || prev == '\t' || prev == '>' || prev == '<' || prev == '=' ||
                         prev == '"' || prev == '\'' || prev == ';' || prev == '|' || prev == '&';
        if (command[i] == '/' && wordStart) {
            size_t end = command.find_first_of(" \t;|&<>\"'", i);
            if (end == std::string::npos) end = command.size();
            out += mapPath(command.substr(i, end - i));
            i = end;
        } else {
            out += command[i++];
        }
    }
    return out;
}

int runShell(const std::string& command) {
    int status = std::system(mapCommand(command).c_str());
    if (status == -1) return -1;
    // A shell ended by a signal has no exit status and gives -1.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return -1;
}

FILE* openPipe(const std::string& command) { return popen(mapCommand(command).c_str(), "r"); }

int closePipe(FILE* pipe) {
    int status = pclose(pipe);
    if (status == -1) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void logError(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vlog(LOG_ERR, fmt, ap);
    va_end(ap);
}

void logInfo(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vlog(LOG_INFO, fmt, ap);
    va_end(ap);
}

void setLogSink(LogSink s) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    sink = std::move(s);
}

double cpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double monotonicSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

long nowSeconds() { return static_cast<long>(time(nullptr)); }

void sleepMs(long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
void sleepUs(long us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); }

}  // namespace platform
