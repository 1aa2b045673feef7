// The station in a sandbox: sample tables, page pictures, fonts and a virtual screen of its own,
// optionally with the amplifier link on a pseudo-terminal to the simulator and the supervision loop.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "support/wait_for.h"
#include "amp/linear.h"
#include "amp_sim.h"
#include "config/tables.h"
#include "core/station.h"
#include "core/threads.h"
#include "gfx/fb.h"
#include "gfx/plot.h"
#include "gfx/snapshot.h"
#include "gfx/work_dir.h"
#include "measure/time.h"
#include "platform/platform.h"
#include "support/station.h"
#include "ui/errors.h"
#include "ui/menus.h"

class StationSandbox : public WorkDirTest {
protected:
    TestStation st;
    Works* w = st.get();
    FrameBuffer* fb = nullptr;
    ampsim::AmpSim sim;
    ampsim::Pty pty;
    std::unique_ptr<ampsim::AmpSimServer> server;
    std::thread link, loop;

    void SetUp() override {
        WorkDirTest::SetUp();
        fb = fbCreate(800, 480, 32, nullptr);
        w->fb = fb;
        w->lastKeyTime = platform::nowSeconds();
        LoadStationFonts();
        ReadConfigFile(w);
        LoadTabFiltri(w);
        LoadAllBankTable(w, w->numBanco);
        InitMenuNova(w);
        InitGrid();
    }
    void TearDown() override {
        w->running = 0;
        if (loop.joinable()) loop.join();
        if (link.joinable()) link.join();
        if (server) server->stop();
        pty.close();
        fbDestroy(fb, true);
        WorkDirTest::TearDown();
    }
    // The link on the simulator, through the start-up burst.
    void startLink() {
        ASSERT_TRUE(pty.open());
        server = std::make_unique<ampsim::AmpSimServer>(sim, pty.master);
        server->start();
        // serial ports are links under the sandbox root
        ASSERT_EQ(symlink(pty.slavePath.c_str(), path("/dev/ttyAMA0").c_str()), 0);
        w->setup->LinPort.set("/dev/ttyAMA0");
        InitMicroCmd(w);
        link = std::thread(Linear, w);
        ASSERT_TRUE(waitFor([&] { return w->errorsBlocked == 0 && w->cmdRingCount == 0; }, 10));
    }
    void startLoop() { loop = std::thread(timer, w); }
    static bool waitFor(const std::function<bool()>& done, double seconds) { return WaitFor(done, seconds); }
    // Sum of the screen bytes in a box: tells two drawings of one place apart.
    long screenSum(int x0, int y0, int x1, int y1) const {
        std::lock_guard<std::recursive_mutex> lock(fbMutex());  // the loop draws meanwhile
        long sum = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                for (int c = 0; c < 3; c++) sum += fb->screen[y * fb->lineLength + x * fb->pixelBytes + c] * (c + 1);
        return sum;
    }
    // With ZORVEL_TEST_SHOTS=DIR the screen is kept as DIR/name.png for a look.
    void shot(const char* name) const {
        std::lock_guard<std::recursive_mutex> lock(fbMutex());
        if (const char* dir = getenv("ZORVEL_TEST_SHOTS")) WriteFrameBufferPng(std::string(dir) + "/" + name + ".png", fb);
    }
    // red, green, blue of a pixel on the screen
    std::array<int, 3> screenPixel(int x, int y) const {
        std::lock_guard<std::recursive_mutex> lock(fbMutex());
        const uint8_t* p = fb->screen + y * fb->lineLength + x * fb->pixelBytes;
        return {p[2], p[1], p[0]};
    }
};
