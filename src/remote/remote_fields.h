// Station-state fields of the remote link and the audio stream.
#pragma once
#include <mutex>

#include "core/types.h"

struct OpusEncoder;
struct OpusDecoder;

struct RemoteFields {
    AInt wsSock{0};
    AInt wsConnected{0};
    // Room for 12 characters and the terminating zero.
    char passPhrase[13] = {0};
    OpusEncoder* opusEncoder = nullptr;
    OpusDecoder* opusDecoder = nullptr;
    AInt audioFormat{0};
    AInt audioRate{0};
    AInt remoteMode{0};
    AInt remoteFault{0};
    AInt playbackReady{0};
    // These three start null and must point at live mutexes before code locks through them.
    std::mutex* sendMutex = nullptr;
    std::mutex* connectMutex = nullptr;
    std::mutex* serMut = nullptr;
};
