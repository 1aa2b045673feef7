/*
 * Brings the station up, waits while the running flag is set, then takes it down. StationMain owns
 * the state record and wires its storage into it, loads defaults and then files, and starts the
 * threads around a timed loading screen. SIGTERM and SIGINT only clear the running flag, so a stop
 * leaves through the same shutdown as any other end of the loop. The audio codec is created before
 * the link threads start and destroyed after the threads are joined.
 */
#include "core/station.h"

#include <opus/opus.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "amp/linear.h"
#include "config/network.h"
#include "config/setup.h"
#include "config/tables.h"
#include "core/maintenance.h"
#include "core/threads.h"
#include "core/works.h"
#include "gfx/fb.h"
#include "gfx/png.h"
#include "gfx/ttf.h"
#include "platform/platform.h"
#include "radio/serial.h"
#include "ui/nuova.h"

namespace {

// A signal handler gets no user argument, so it finds the record here. Null, before installation
// and after shutdown, makes it do nothing.
std::atomic<Works*> signalTarget{nullptr};

// A service stop takes the normal shutdown path.
void onStopSignal(int) {
    Works* w = signalTarget.load();
    if (w) w->running = 0;
}

void installStopSignals(Works* w) {
    // Set before the handlers are registered, so the first signal already finds the record.
    signalTarget = w;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void showPage(Works* w, const char* name) {
    w->imageName.set(name);
    getPng(w, 1);
    fbSetBack(w->fb);
    fbRealize(w->fb);
}

// audioCompress is both switch and bitrate in bits per second: zero or less means no codec. Any
// failure sets it to 0, yet an encoder failure does not stop the decoder from being created, so
// one half can exist while compression is off.
void createCodec(Works* w) {
    if (w->audioCompress <= 0) return;
    int err = 0;
    w->opusEncoder = opus_encoder_create(w->audioRate, 2, OPUS_APPLICATION_AUDIO, &err);
    if (err != OPUS_OK || !w->opusEncoder) {
        platform::logError("failed to create an encoder: %s", opus_strerror(err));
        w->opusEncoder = nullptr;
        w->audioCompress = 0;
    } else {
        err = opus_encoder_ctl(w->opusEncoder, OPUS_SET_BITRATE(static_cast<opus_int32>(w->audioCompress)));
        if (err < 0) {
            platform::logError("failed to set bitrate: %s", opus_strerror(err));
            opus_encoder_destroy(w->opusEncoder);
            w->opusEncoder = nullptr;
            w->audioCompress = 0;
        }
    }
    w->opusDecoder = opus_decoder_create(w->audioRate, 2, &err);
    if (err != OPUS_OK || !w->opusDecoder) {
        platform::logError("failed to create decoder: %s", opus_strerror(err));
        w->opusDecoder = nullptr;
        w->audioCompress = 0;
    }
}

void destroyCodec(Works* w) {
    // The pointers decide, not audioCompress, because a half-created codec leaves that at 0.
    // Clearing them makes a second call harmless.
    if (w->opusEncoder) opus_encoder_destroy(w->opusEncoder);
    if (w->opusDecoder) opus_decoder_destroy(w->opusDecoder);
    w->opusEncoder = nullptr;
    w->opusDecoder = nullptr;
}

void shutdown(Works* w) {
    fprintf(stderr, "Close..\n");
    w->imageName.set("start");
    getPng(w, 1);
    fbSetBack(w->fb);
    fbRealize(w->fb);
    fbSetBack(w->fb);
    putString(9, 330, 400, "Error! Close Program! Restart hw.", 255, 255, 255, w->fb, 0, 0, 0, 0);
    fbRealize(w->fb);
    platform::sleepMs(2000);
    platform::logInfo("Communicator operations end");
    // Joining comes first so that no joined thread can still be using the codec when it is
    // destroyed.
    JoinThreads(w);
    // A codec left from a start whose compression was later switched off is released as well.
    destroyCodec(w);
    fprintf(stderr, "Closed!\n");
}

}  // namespace

void LoadStationFonts() {
    const char* bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    const char* sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    struct {
        const char* file;
        int size, slot;
    } fonts[] = {{bold, 24, 0},
                 {sans, 22, 1},
                 {"/opt/fonts/PTS55F_W.ttf", 22, 2},
                 {bold, 24, 0},
                 {"/opt/fonts/PTS75F_W.ttf", 24, 4},
                 {sans, 8, 5},
                 {sans, 14, 6},
                 {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf", 24, 7},
                 {sans, 20, 8},
                 {sans, 30, 9},
                 {sans, 18, 10},
                 {bold, 21, 11}};
    for (auto& f : fonts) TTFLoad(f.file, f.size, f.slot);
}

int StationMain() {
    fprintf(stderr, "START Main ----------------------------------------------------------------\n");
    fprintf(stderr, "ZORVEL version %s\n", kVersionText);
    platform::logInfo("ZORVEL version %s", kVersionText);

    // main's own storage for the life of the program
    static Setup setup;
    static RixParams params;
    static std::mutex sendMutex, connectMutex, serMut;
    static int spectrumA[1024], spectrumB[1024];
    // Never freed: the detached maintenance threads may still hold it while the process exits.
    static Works* const w = new Works();

    FrameBuffer* fb = fbInit();
    snprintf(w->versionText, sizeof w->versionText, "%s", kVersionText);
    w->fb = fb;
    w->microReset = 0;
    // Must precede InitGlobalVar, which sets a field of the setup record only when this pointer is
    // not null.
    w->setup = &setup;
    w->sendMutex = &sendMutex;
    w->connectMutex = &connectMutex;
    w->serMut = &serMut;
    installStopSignals(w);

    // Defaults go in before the files are read, otherwise they would overwrite the loaded values.
    InitGlobalVar(w);
    StepTune1 = 8;
    CntIP = CntDNS = CntNetMask = CntGateway = 3;

    ReadConfigFile(w);
    InitMicroCmd(w);
    ReadVentolaFile(w);
    LoadTabFiltri(w);
    readSetup(w);
    LoadAllBankTable(w, w->numBanco);
    fprintf(stderr, "ModeWorkIdx %i \n", w->workMode.load());

    memset(spectrumA, 0, sizeof spectrumA);
    memset(spectrumB, 0, sizeof spectrumB);
    w->spectrumA = spectrumA;
    w->spectrumB = spectrumB;
    ReadLanParam();

    LoadStationFonts();

    StartThreadGPIO(w);
    platform::sleepMs(1000);
    PostTinyCmd(w, 0xC5);
    StartThreadLinear(w);
    platform::sleepMs(1000);

    // LoadThread copies this as the start of its countdown, so it is set before the thread exists.
    // The sleep below then lasts (10 + 1) * 1000 ms, or 11 seconds.
    waitRIX = 10;
    w->lastKeyTime = platform::nowSeconds();
    showPage(w, w->ampVariant == '1' ? "start120" : "start");

    // Has to be 1 before the thread starts, or its loop would end at once.
    startInitThread = 1;
    thInit = std::thread(LoadThread, w);
    platform::sleepMs((waitRIX + 1) * 1000L);
    startInitThread = 0;

    thDebug = std::thread(LANInfoThread, w);
    thAggFw = std::thread(AggFWThread, w);

    showPage(w, "statusB");

    InitMenuNova(w);
    LoadButtons(w, params);
    getParameters(&params, w);
    // Replaces the default of 14070000 Hz from InitGlobalVar.
    w->frequency = params.currentFrequency;

    createCodec(w);

    StartThreadKeyb(w);
    StartThreadSoket(w);
    StartThreadRIX(w);

    Setup* s = w->setup;
    // One switch that is on brings up the whole group. ExitThreadRemote first sets all four to
    // '0', because StartThreadCommRemote starts only those it finds at '0'. With just EnableCAT on
    // beforehand, all four are '1' afterwards.
    if (isOn(s->EnableWrite) || isOn(s->EnableRead) || isOn(s->EnableCAT) || isOn(s->EnableFFT)) {
        ExitThreadRemote(w);
        platform::sleepMs(2000);
        StartThreadCommRemote(w);
        platform::sleepMs(2000);
        w->remoteMode = 1;
    }
    StartThreadCATserial(w);
    StartThreadTime(w);

    while (w->running) platform::sleepMs(1000);

    shutdown(w);
    // A signal arriving from here on is ignored.
    signalTarget = nullptr;
    return 0;
}
