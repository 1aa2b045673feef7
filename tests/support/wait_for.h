// Polls a condition until it holds or the time runs out; for tests across threads and ptys.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

inline bool WaitFor(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}
