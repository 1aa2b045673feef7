// A station state record together with the storage main gives it: the setup record and the mutexes
// the remote-link fields point at. Used by main, the tools, the tests and the benchmarks.
#pragma once
#include <memory>
#include <mutex>

#include "core/works.h"

struct StationRecord {
    Setup setup;
    std::mutex sendMutex, connectMutex, serMut;
    std::unique_ptr<Works> works = std::make_unique<Works>();

    StationRecord() {
        works->setup = &setup;
        works->sendMutex = &sendMutex;
        works->connectMutex = &connectMutex;
        works->serMut = &serMut;
        InitGlobalVar(works.get());
    }
    Works* operator->() { return works.get(); }
    Works* get() { return works.get(); }
};
