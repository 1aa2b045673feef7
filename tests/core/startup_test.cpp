// The station program started in a sandbox, as a service would start and stop it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "support/sandbox.h"
#include "support/wait_for.h"

namespace {

// Runs the real program as a child process and watches it from outside, through its log and the
// files it writes. A test prepares its files, calls start, waits for a text or a file to appear,
// and ends with stop.
class Startup : public SandboxTest {
protected:
    // Stays -1 while no child is running; TearDown relies on this to know whether there is
    // something to kill.
    pid_t pid = -1;
    std::string log() { return readFile("/zorvel.log"); }

    // The selected bank is in RIX mode, so that the EXT IO link starts and marks the end of start-up.
    void start() {
        // A bank file that the test has already written is kept.
        if (!exists("/opt/set/antenna_b1.txt")) writeFile("/opt/set/antenna_b1.txt", "!Rix\n");
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string logPath = path("/zorvel.log");
            // Redirected in the child only, so the test's own output is untouched. The redirection
            // survives execl, which is how the program's stderr ends up in the file that log
            // reads.
            freopen(logPath.c_str(), "w", stderr);
            freopen("/dev/null", "w", stdout);
            setenv("ZORVEL_LOG_STDERR", "1", 1);
            if (chdir(path("/work").c_str()) != 0) _exit(127);
            execl(ZORVEL_BINARY_DIR "/zorvel", "zorvel", (char*)nullptr);
            // Reached only if execl fails. _exit leaves without running the exit handlers or
            // flushing the buffers copied from the test process.
            _exit(127);
        }
    }
    bool waitFor(const std::function<bool()>& cond, int seconds) { return WaitFor(cond, seconds); }
    bool logHas(const std::string& text) { return log().find(text) != std::string::npos; }
    int stop() {
        kill(pid, SIGTERM);
        int status = -1;
        waitpid(pid, &status, 0);
        // Once reaped, the number may be given to another process, so TearDown must not signal it.
        pid = -1;
        // A child ended by a signal gives -1, so a result of 0 means that the program handled
        // SIGTERM and exited by itself.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void TearDown() override {
        // A failed ASSERT leaves the test before stop is called, and the child would otherwise go
        // on running.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        SandboxTest::TearDown();
    }
};

size_t posOf(const std::string& text, const std::string& what) { return text.find(what); }

}  // namespace

TEST_F(Startup, OneRemoteSwitchTurnsOnAllFour) {
    writeFile("/opt/set/setup.txt", "EnableRead: 1\n");
    start();
    // The program itself rewrites the file with the other three switches on, so the wait polls the
    // file and not the log.
    ASSERT_TRUE(waitFor(
        [&] {
            std::string s = readFile("/opt/set/setup.txt");
            return s.find("EnableRead: 1") != std::string::npos && s.find("EnableWrite: 1") != std::string::npos &&
                   s.find("EnableCAT: 1") != std::string::npos && s.find("EnableFFT: 1") != std::string::npos;
        },
        40))
        << readFile("/opt/set/setup.txt");
    EXPECT_TRUE(logHas(">>>>>>>>>>>>>>>>>>>>>>>>> REMOTE STOP \n"));
    std::string l = log();
    // Compares where each text first appears in the log: the stop message comes first, then the
    // write, read and CAT starts in that order.
    EXPECT_LT(posOf(l, "REMOTE STOP"), posOf(l, "Th_scrivi start"));
    EXPECT_LT(posOf(l, "Th_scrivi start"), posOf(l, "Th_leggi start"));
    EXPECT_LT(posOf(l, "Th_leggi start"), posOf(l, "Cat start"));
    EXPECT_EQ(stop(), 0);
}

class StartupWebSocket : public Startup, public ::testing::WithParamInterface<char> {};

TEST_P(StartupWebSocket, ModeSelectsServerClientOrNeither) {
    char mode = GetParam();
    writeFile("/opt/set/setup.txt", std::string("WebSocket: ") + mode + "\n");
    start();
    ASSERT_TRUE(waitFor([&] { return logHas("ModeWorkIdx"); }, 30)) << log();
    // the start screen's countdown, then the remote link starter
    ASSERT_TRUE(waitFor([&] { return logHas("RIXread start"); }, 30)) << log();
    EXPECT_EQ(logHas(">>>>>>>>>> SOCKET SERVER start"), mode == '1');
    EXPECT_EQ(logHas(">>>>>>>>>> SOCKET CLIENT start"), mode == '2');
    EXPECT_EQ(stop(), 0);
    // Written only while closing, so it can be checked only after stop. Mode 0 starts neither side
    // and has nothing to join.
    EXPECT_EQ(logHas("Communicator joined Wsocket end"), mode != '0');
}

INSTANTIATE_TEST_SUITE_P(Modes, StartupWebSocket, ::testing::Values('0', '1', '2'));

TEST_F(Startup, FirstStartCreatesSetupAndStopsCleanlyOnSigterm) {
    start();
    ASSERT_TRUE(waitFor([&] { return exists("/opt/set/setup.txt"); }, 10));
    ASSERT_TRUE(waitFor([&] { return logHas("RIXread start"); }, 30)) << log();
    EXPECT_EQ(stop(), 0);
    std::string l = log();
    const char* order[] = {"START Main ---", "ZORVEL version 0.059", "Init CRT ... ", "Init Setup! ", "ModeWorkIdx ",
                           "Time Loading ...10..", "Time Loading ... 1..", "Close..",
                           "Communicator operations end", "Communicator joined Key end",
                           "Communicator joined Wsocket end", "Communicator joined Serial end", "Communicator joined Linear end",
                           "Communicator joined Time end", "Communicator joined GPIO end", "Closed!"};
    // Each search begins at the previous match, so a step that is logged only before its
    // predecessor counts as missing.
    size_t at = 0;
    for (const char* step : order) {
        size_t p = l.find(step, at);
        ASSERT_NE(p, std::string::npos) << "missing or out of order: " << step << "\n" << l;
        at = p;
    }
    // The factory setup has EnableFFT and EnableCAT at 0, so neither has anything to join at the
    // end.
    EXPECT_EQ(l.find("Communicator joined FFT end"), std::string::npos);
    EXPECT_EQ(l.find("Communicator joined Cat end"), std::string::npos);
    EXPECT_EQ(l.find("Communicator joined CatSerial end"), std::string::npos);  // RIX mode: no FT-817 link
}
