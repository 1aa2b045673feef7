// The supervision loop: working frequency and its consequences, the screen, the remote status.
#include <cstdio>

#include "amp/link_ring.h"
#include "amp/linear.h"
#include "config/tables.h"
#include "core/works.h"
#include "gfx/fb.h"
#include "gfx/png.h"
#include "gfx/plot.h"
#include "gfx/ttf.h"
#include "measure/autotune.h"
#include "measure/meter_draw.h"
#include "measure/time.h"
#include "platform/platform.h"
#include "radio/serial.h"
#include "remote/threads.h"
#include "ui/errors.h"
#include "ui/nuova.h"
#include "ui/views.h"

const int SaveScreen[5] = {5, 10, 20, 30, 60};

namespace {

constexpr int kErrRixAborts = 14;

// autoTuneMode bits shared with the EXT IO link
enum : uint8_t {
    kAtEnabled = 0x01,
    kAtOurs = 0x02,
    kAtTxStopped = 0x08,
    kAtFromKey = 0x10,
    kAtCarrierWanted = 0x20,
    kAtCarrierAsked = 0x40,
};

void loadPage(Works* w, const char* name) {
    w->imageName.set(name);
    getPng(w, 1);
    fbSetBack(w->fb);
}

// One atomic step per change, because the EXT IO link shares these bits; a separate load and store
// could undo its update.
void clearBits(AU8& v, uint8_t bits) { v.fetch_and(static_cast<uint8_t>(~bits)); }
void setBits(AU8& v, uint8_t bits) { v.fetch_or(bits); }

// The work mode decides where the working frequency comes from: the transceiver's parameters in
// mode 1, ft817Frequency in mode 2 and the measured value in mode 0. Other modes leave it
// unchanged.
void frequencySource(Works* w, TimerState& st) {
    switch (w->workMode) {
        case 1:
            getParameters(&st.params, w);
            // While bit 0 of ampStatus1 is set, the working frequency is held although the
            // parameters are still read.
            if (!(w->ampStatus1 & 1)) w->frequency = st.params.currentFrequency;
            break;
        case 2:
            // Outside mode 1 a selection left above 0 is put back once; clearing it first means
            // the command is not queued again on the next pass.
            if (w->anSelect > 0) {
                w->anSelect = 0;
                IncPNTIn_CMDLinear(kCmdAnSelect, w);
            }
            w->frequency = w->ft817Frequency.load();
            break;
        case 0:
            w->frequency = w->measuredFrequency.load();
            if (w->anSelect > 0) {
                w->anSelect = 0;
                IncPNTIn_CMDLinear(kCmdAnSelect, w);
            }
            break;
        default: break;
    }
}

void frequencyChange(Works* w) {
    // A bandRowIdx of -1 forces one full pass on an unchanged frequency. GestioneAntennaAutomatica
    // then stores a row or 100, which ends the forcing.
    if (w->frequency == w->lastFrequency && w->bandRowIdx != -1) return;
    if (w->workMode != 0) IncPNTIn_CMDLinear(kCmdSendFrequency, w);
    SetFilterFromfreq(w);
    SearchCambioSoglie_TS(w);
    GestioneAntennaAutomatica(w);
    w->lastFrequency = w->frequency.load();
    w->fineTune = 0;
}

// Advances one step per loop pass, so count and mark measure passes, not milliseconds. The
// branches are tried in order: transmission with neither kAtOurs nor kAtFromKey set starts a tune,
// kAtTxStopped runs a settling delay, and kAtFromKey waits for the carrier.
void rixTuneHandshake(Works* w, TimerState& st) {
    uint8_t mode = w->autoTuneMode;
    int tx = st.params.transmit;
    if (tx == 1 && !(mode & (kAtOurs | kAtFromKey))) {
        if (w->manualTxFlags == 0 && w->rixTuneHold == 0) {
            StartAutotune(w);
            setBits(w->autoTuneMode, kAtOurs);
            st.count = st.mark = 0;
        } else if (w->rixTuneHold > 0) {
            // Each pass spent transmitting uses up one unit of the hold; the tune can start only
            // once it reaches 0.
            w->rixTuneHold--;
        }
    } else if ((mode & kAtTxStopped) && (tx == 1 || tx == 0)) {
        // Starting from 0, mark becomes 1 on the second pass and the bits are cleared on the pass
        // that finds count at 12. Until then the handshake cannot start again.
        if (st.mark + 10 < st.count) {
            clearBits(w->autoTuneMode, kAtOurs | kAtTxStopped | kAtFromKey);
            if (tx == 0) st.count = st.mark = 0;
        } else {
            if (st.mark == 0) st.mark = st.count;
            st.count++;
        }
    } else if (mode & kAtFromKey) {
        if (tx == 0 && !(mode & kAtCarrierAsked)) {
            // The carrier is requested only after the queued amplifier commands have drained;
            // until then this branch simply tries again on the next pass.
            if (CmdRingSize(w) == 0) {
                setBits(w->autoTuneMode, kAtCarrierWanted);
                st.count = st.mark = 0;
            }
        } else if (tx == 0) {
            // With the carrier asked for but no transmission seen, 31 passes are let by. The next
            // one ends the tune, records the error and drops the key request.
            if (st.count <= 30) {
                st.count++;
            } else {
                EscAutoTune(w, 0);
                AddErrore(w, kErrRixAborts);
                clearBits(w->autoTuneMode, kAtFromKey | kAtCarrierAsked);
            }
        } else if (tx == 1 && !(mode & kAtCarrierAsked)) {
            st.count = st.mark = 0;
        }
    }
}

void rixMode(Works* w, TimerState& st) {
    if (!(w->ampStatus1 & 1)) {
        w->rixTx = st.params.transmit == 1 ? 1 : 0;
        // The selection changes only at rest: no tune running, no transmission, and bits 0x30 of
        // manualTxFlags clear. A refused change is not lost, because the difference is found again
        // on a later pass.
        if (st.params.an != w->anSelect && w->tuneRunning != 1 && w->rixTx == 0 &&
            (w->manualTxFlags & 0x30) == 0) {
            w->anSelect = st.params.an;
            IncPNTIn_CMDLinear(kCmdAnSelect, w);
        }
    }
    if (w->autoTuneMode & kAtEnabled) rixTuneHandshake(w, st);
}

void topLine(Works* w) {
    std::string text = w->lanInfo.str() + " " + w->dateTimeText.str();
    // The width is measured first so that the text ends at x = 780 whatever its length.
    int width = getStringSpace(6, text.c_str());
    putString(6, 780 - width, 17, text.c_str(), 255, 255, 255, w->fb, 0, 0, 0, 0);
}

void failureScreen(Works* w, TimerState& st) {
    loadPage(w, w->ampVariant == '1' ? "start120" : "start");
    char text[96];
    snprintf(text, sizeof text, "Error! %s", w->failedLinkText.str().c_str());
    putString(9, 130, 300, text, 255, 255, 255, w->fb, 0, 0, 0, 0);
    w->menuIndex = 5;
    LoadButtons(w, st.params);
}

void screenSaver(Works* w) {
    // Whole minutes are compared, so a five-minute timeout trips at 300 seconds. An index outside
    // the table falls back to its first entry.
    long minutes = (platform::nowSeconds() - w->lastKeyTime) / 60;
    int idx = w->saveScreenIdx;
    if (idx < 0 || idx > 4) idx = 0;
    // The flag makes the saver page load once and also stops TimerTick from drawing the normal
    // page.
    if (minutes >= SaveScreen[idx] && w->screenSaverOn == 0) {
        w->screenSaverOn = 1;
        loadPage(w, "start");
    }
}

void drawPage(Works* w, TimerState& st) {
    if (st.readTemperatures) ReadCPUTemp(w);
    ReadDataOra(w);
    if (w->viewTimeStr && w->pageFlags == 0) topLine(w);
    // The page image is reloaded only on request, and before the buttons and meters so that they
    // are drawn over it.
    if (w->reloadMainImage == 1) {
        loadPage(w, w->ampVariant == '1' ? "img1b" : "img1");
        w->reloadMainImage = 0;
    }
    LoadButtons(w, st.params);
    int view = w->viewNumber;
    if (view <= 3 && w->pageFlags == 0) DrawMeters(w);
    if ((view == 4 || view == 5) && w->pageFlags == 0) DrawGrid(w);
}

}  // namespace

// One pass runs in a fixed order: choose the frequency, apply its consequences, draw, send the
// status, then show the frame. A failed link replaces the first three steps with its own screen,
// but the status still goes to a connected remote unit.
void TimerTick(Works* w, TimerState& st) {
    fbSetBack(w->fb);
    int failed = w->failedLink;
    // -1 is a one-pass request to return to the work image; it resets to 0, so normal work resumes
    // on the next pass. Values from 1 up keep the failure screen.
    if (failed == -1) {
        w->menuIndex = 0;
        SetWorkImg(w);
        w->failedLink = 0;
    } else if (failed >= 1) {
        failureScreen(w, st);
    } else {
        screenSaver(w);
        frequencySource(w, st);
        frequencyChange(w);
        if (w->workMode == 1) rixMode(w, st);
        if (!w->screenSaverOn) drawPage(w, st);
    }
    if (w->wsConnected) {
        char buffer[kStatusBufferSize];
        CreaBufferDiStato(w, buffer);
        sendWebSockStatusFrame(w, buffer, kStatusLength);
    }
    fbRealize(w->fb);
}

void TimerAccount(Works* w, double dt) {
    int ms = static_cast<int>(dt);
    if (w->commWarnHold > 0) w->commWarnHold = w->commWarnHold > ms ? w->commWarnHold - ms : 0;
    struct Meter {
        AInt& hold;
        AInt& decay;
        AFloat& peak;
    } meters[] = {{w->peakHold, w->peakDecay, w->peakFwd}, {w->peakHold2, w->peakDecay2, w->peakRight}};
    // The hold counts milliseconds, but decay counts passes. While the hold runs, the peak drops
    // by PeakDecrement each time decay reaches PeakDecrementTime, and stops at 0.
    for (Meter& m : meters) {
        if (m.hold <= 0) continue;
        m.hold -= ms;
        if (m.decay >= PeakDecrementTime) {
            float p = m.peak - static_cast<float>(PeakDecrement.load());
            m.peak = p < 0 ? 0 : p;
            m.decay = 0;
        } else {
            m.decay++;
        }
    }
    // Elapsed time is summed only while logging is enabled and logReset is 1, giving one log call
    // for about every 5000 ms.
    if (w->enableLogTemp == 1 && w->logReset == 1) {
        w->logTimer = w->logTimer + dt;
        if (w->logTimer >= 5000) {
            LogTempFunction(w, 0);
            w->logTimer = 0;
        }
    }
}

void timer(Works* w) {
    // Zero angles tell feedPeak that no peak has been taken yet, so this must come before the
    // first pass.
    w->needlePeakFwd = 0;
    w->needlePeakRight = 0;
    platform::logInfo("Timer thread started");
    InitGrid();
    TimerState st;
    // The hold and decay timers follow elapsed time: the process's processor time grows far slower
    // than the clock here, which stretched a 3 s peak hold to minutes.
    while (w->running) {
        // Taken before the tick, so the accounting covers drawing and sleep together. The running
        // flag is tested once per pass, so a stop takes effect only after the current sleep.
        double start = platform::monotonicSeconds();
        TimerTick(w, st);
        w->tickCount++;
        platform::sleepUs(w->tickPeriod);
        TimerAccount(w, (platform::monotonicSeconds() - start) * 1000.0);
    }
    platform::logInfo("Timer operations end\n");
}
