// A station record with its setup record, as main provides them.
#pragma once
#include <memory>
#include <mutex>

#include "core/works.h"

struct BenchStation {
    Setup setup;
    std::mutex sendMutex, connectMutex, serMut;
    std::unique_ptr<Works> works = std::make_unique<Works>();
    BenchStation() {
        works->setup = &setup;
        works->sendMutex = &sendMutex;
        works->connectMutex = &connectMutex;
        works->serMut = &serMut;
        InitGlobalVar(works.get());
    }
    Works* get() { return works.get(); }
};
