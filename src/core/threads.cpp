/*
 * Holds the station's thread objects and starts, stops and joins them. Each starter checks its
 * setup switch and passes its body to launch, which reaps an earlier run before creating the new
 * thread. The remote group is driven through its switches: stopping clears them without joining,
 * and the ended threads are collected by the next launch or by JoinThreads. The start-up command
 * queue and the loading countdown are here as well.
 */
#include "core/threads.h"

#include <cstdio>
#include <mutex>

#include "amp/linear.h"
#include "config/setup.h"
#include "core/maintenance.h"
#include "core/not_built.h"
#include "core/works.h"
#include "gfx/fb.h"
#include "gfx/ttf.h"
#include "input/keyb.h"
#include "measure/time.h"
#include "platform/platform.h"
#include "radio/serial.h"
#include "radio/threads.h"
#include "remote/threads.h"
#include "ui/errors.h"
#include "ui/gpio.h"

// thrWsock serves both the server and the client role, so the two cannot run side by side.
std::thread thrGPIO, thrLin, thrKey, thrWsock, thrSer, thrCatSer, thrTime, thrLeggi, thrScrivi, thrCat,
    thrFFT;
std::thread thInit, thDebug, thAggFw;
std::atomic<int> waitRIX{0};
// Run flag of LoadThread: it loops while this is 1 and finishes once StationMain sets it to 0.
std::atomic<int> startInitThread{0};
std::atomic<int> StepTune1{0};
std::atomic<int> CntIP{0}, CntDNS{0}, CntNetMask{0}, CntGateway{0};

namespace {

// Thread bodies that exist in this version; the starter of any other says it is not built.
constexpr bool kGPIOBuilt = false;
constexpr bool kLinearBuilt = true;
constexpr bool kKeybBuilt = false;
constexpr bool kWsocketBuilt = false;
constexpr bool kWclientBuilt = false;
constexpr bool kSerialBuilt = false;
constexpr bool kAudioReadBuilt = false;
constexpr bool kAudioWriteBuilt = false;
constexpr bool kCatBuilt = false;
constexpr bool kFFTBuilt = false;
constexpr bool kCatSerialBuilt = false;
constexpr bool kTimeBuilt = true;

// A restarted thread's previous run has ended (its switch went to '0'); reap it first.
// Starters run from main, the input thread and the menus; one at a time owns the identifiers.
std::mutex launchMutex;

// Reports an unbuilt feature without touching the thread object. Otherwise it may block: if the
// previous body is still running, the join waits for it with launchMutex held, and other starters
// wait too. The caller must therefore have switched the old run off.
void launch(std::thread& t, void (*body)(Works*), Works* works, bool built, const char* feature) {
    if (!built) {
        NotBuilt(feature);
        return;
    }
    std::lock_guard<std::mutex> lock(launchMutex);
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (t.joinable()) t.join();
    try {
        t = std::thread(body, works);
    } catch (const std::system_error&) {
        // Creation failures are not reported; the station goes on without the thread.
    }
}

}  // namespace

void StartThreadGPIO(Works* w) {
    if (isOn(w->setup->EnableGPIO)) launch(thrGPIO, GPIO, w, kGPIOBuilt, "key input (GPIO)");
}

void StartThreadLinear(Works* w) {
    if (isOn(w->setup->EnableLinear)) launch(thrLin, Linear, w, kLinearBuilt, "amplifier link (Linear)");
}

void StartThreadKeyb(Works* w) {
    if (isOn(w->setup->EnableKeyb)) launch(thrKey, keyb, w, kKeybBuilt, "service keyboard (keyb)");
}

// '1' selects the server and '2' the client; any other value starts nothing.
void StartThreadSoket(Works* w) {
    char mode = w->setup->WebSocket;
    if (mode == '1') {
        fprintf(stderr, ">>>>>>>>>> SOCKET SERVER start\n");
        launch(thrWsock, Wsocket, w, kWsocketBuilt, "remote link server (Wsocket)");
    } else if (mode == '2') {
        fprintf(stderr, ">>>>>>>>>> SOCKET CLIENT start\n");
        launch(thrWsock, Wclient, w, kWclientBuilt, "remote link client (Wclient)");
    }
}

void StartThreadRIX(Works* w) {
    if (!isOn(w->setup->EnableSerial)) return;
    fprintf(stderr, "RIXread start\n");
    launch(thrSer, Serial, w, kSerialBuilt, "EXT IO link (Serial)");
}

void StartThreadAudioRead(Works* w) {
    if (!isOn(w->setup->EnableRead)) return;
    fprintf(stderr, "Th_leggi start\n");
    launch(thrLeggi, th_leggi, w, kAudioReadBuilt, "audio capture (th_leggi)");
}

void StartThreadAudioWrite(Works* w) {
    if (!isOn(w->setup->EnableWrite)) return;
    fprintf(stderr, "Th_scrivi start\n");
    launch(thrScrivi, th_scrivi, w, kAudioWriteBuilt, "audio playback (th_scrivi)");
}

void StartThreadCAT(Works* w) {
    if (!isOn(w->setup->EnableCAT)) return;
    fprintf(stderr, "Cat start\n");
    launch(thrCat, Cat, w, kCatBuilt, "CAT link (Cat)");
}

void StartRixReadFFT(Works* w) {
    if (isOn(w->setup->EnableFFT)) launch(thrFFT, RIXRead, w, kFFTBuilt, "USB spectrum reader (RIXRead)");
}

void StartThreadCATserial(Works* w) {
    if (isOn(w->setup->EnableCatSerial))
        launch(thrCatSer, CatSerial, w, kCatSerialBuilt, "FT-817 serial CAT (CatSerial)");
}

void StartThreadTime(Works* w) {
    if (isOn(w->setup->EnableTime)) launch(thrTime, timer, w, kTimeBuilt, "supervision loop (timer)");
}

// Starts the members whose switch is '0' and leaves the others alone, so a switch already at '1'
// gets no new thread. Call ExitThreadRemote first for a full restart.
void StartThreadCommRemote(Works* w) {
    w->remoteFault = 0;
    Setup* s = w->setup;
    struct Remote {
        // A reference, so that the loop changes the setup record itself and writeSetup then stores
        // the new state.
        AChar& sw;
        void (*start)(Works*);
    } group[] = {{s->EnableWrite, StartThreadAudioWrite},
                 {s->EnableRead, StartThreadAudioRead},
                 {s->EnableCAT, StartThreadCAT},
                 {s->EnableFFT, StartRixReadFFT}};
    for (Remote& r : group) {
        if (r.sw == '0') {
            // Must come before the start call, because each starter returns at once when its
            // switch is off.
            r.sw = '1';
            r.start(w);
        }
    }
    writeSetup(w);
    PostTinyCmd(w, 0x95);
}

// Clears the switches and allows half a second, but joins nothing. The thread objects stay
// joinable until launch or JoinThreads reaps them.
void ExitThreadRemote(Works* w) {
    Setup* s = w->setup;
    s->EnableWrite = '0';
    s->EnableRead = '0';
    s->EnableCAT = '0';
    s->EnableFFT = '0';
    platform::sleepMs(500);
    for (int code : {9, 10, 5, 20}) DeleteErrore(w, code);
    writeSetup(w);
    PostTinyCmd(w, 0xA5);
    fprintf(stderr, ">>>>>>>>>>>>>>>>>>>>>>>>> REMOTE STOP \n");
}

// Queues the start-up commands in a fixed order, with the version and EEPROM reads ahead of the
// protections-off command.
void InitMicroCmd(Works* w) {
    fprintf(stderr, "Init CRT ... \n");
    for (int idx : {kCmdVersion, kCmdReadEeprom0, kCmdReadEeprom1, kCmdReadEeprom2, kCmdProtectionsOff})
        IncPNTIn_CMDLinear(idx, w);
    SearchCambioSoglie_TS(w);
    // Set before kCmdFan is queued, so that command cannot meet the -1 that InitGlobalVar leaves
    // in fanPercent.
    w->fanTarget = 100;
    w->fanPercent = 100;
    for (int idx : {kCmdFan, kCmdAnSelect, kCmdSelectAntenna, kCmdFreqSensing, kCmdSendTuneWord,
                    kCmdProtectionParams, kCmdGenericParams, kCmdAskSettings, kCmdClearProtections, kCmdNormalRun})
        IncPNTIn_CMDLinear(idx, w);
}

// Draws the countdown, one step per second, until startInitThread is cleared, and only then marks
// start-up as done. The flag is tested once per pass, so the end can lag by about a second.
void LoadThread(Works* w) {
    int counter = waitRIX;
    bool posted = false;
    while (startInitThread == 1) {
        fbSetBack(w->fb);
        platform::sleepMs(1000);
        char text[32];
        snprintf(text, sizeof text, "Loading ...%2d", counter);
        // Posts once during the countdown: starting from 10, the counter is 4 on the seventh pass,
        // about seven seconds in. The same command is posted again after the loop.
        if (counter <= 4 && !posted) {
            PostTinyCmd(w, 0xB5);
            posted = true;
        }
        putString(9, 300, 400, text, 255, 255, 255, w->fb, 0, 0, 0, 0);
        counter--;
        fbRealize(w->fb);
        fprintf(stderr, "Time %s..\n", text);
    }
    PostTinyCmd(w, 0xB5);
    w->startupDone = 1;
}

// The conditions are evaluated when the table is built, so a switch that changes during the joins
// has no effect on it. Audio capture and playback are logged as "Touch" and "Spi".
void JoinThreads(Works* w) {
    Setup* s = w->setup;
    struct Join {
        std::thread& t;
        bool condition;
        const char* text;
    } order[] = {
        {thrKey, isOn(s->EnableKeyb), "Communicator joined Key end"},
        {thrFFT, isOn(s->EnableFFT), "Communicator joined FFT end"},
        {thrLeggi, isOn(s->EnableRead), "Communicator joined Touch end"},
        {thrScrivi, isOn(s->EnableWrite), "Communicator joined Spi end"},
        {thrWsock, s->WebSocket != '0', "Communicator joined Wsocket end"},
        {thrCat, isOn(s->EnableCAT), "Communicator joined Cat end"},
        {thrCatSer, isOn(s->EnableCatSerial), "Communicator joined CatSerial end"},
        {thrSer, isOn(s->EnableSerial), "Communicator joined Serial end"},
        {thrLin, isOn(s->EnableLinear), "Communicator joined Linear end"},
        {thrTime, isOn(s->EnableTime), "Communicator joined Time end"},
        {thrGPIO, isOn(s->EnableGPIO), "Communicator joined GPIO end"},
    };
    for (Join& j : order) {
        if (!j.condition) continue;
        // A switch can be on without a thread behind it, as with an unbuilt feature; the text is
        // logged all the same.
        if (j.t.joinable()) j.t.join();
        platform::logInfo("%s", j.text);
    }
    // Remote threads stopped earlier by their switch have ended; reap them too.
    for (std::thread* t : {&thrKey, &thrFFT, &thrLeggi, &thrScrivi, &thrWsock, &thrCat, &thrCatSer, &thrSer,
                           &thrLin, &thrTime, &thrGPIO})
        if (t->joinable()) t->join();
    // Requires startInitThread to be 0 already, as StationMain leaves it, or this join would not
    // return.
    if (thInit.joinable()) thInit.join();
    // The maintenance threads are never joined; they may outlive main's loop by design.
    for (std::thread* t : {&thDebug, &thAggFw})
        if (t->joinable()) t->detach();
}
