// The command catalogue: every text is built from the station state at the moment it is sent.
#include <cstdio>
#include <cstring>
#include <string>

#include "amp/linear.h"
#include "config/tables.h"
#include "core/works.h"
#include "measure/tuner.h"

namespace {

int put(char* out, size_t size, const char* fixed) { return snprintf(out, size, "%s", fixed); }

// "GS%s;" carries the general settings with bit 1 of the second character following the work
// mode: clear in the transceiver modes, set in Generic mode.
void adjustGeneralSettings(Works* w) {
    std::string gs = w->gsSettings.str();
    if (gs.size() < 2) return;
    if (w->workMode != 0)
        gs[1] = static_cast<char>(gs[1] & ~0x02);
    else
        gs[1] = static_cast<char>(gs[1] | 0x02);
    w->gsSettings.set(gs);
}

bool usesTuneWordFlag(int index) { return index == 27 || index == 39 || index == 40; }

// Changes the tune word for 27, 39 and 40 just before it is sent (the busy flag is held).
void prepareTuneWord(Works* w, int index) {
    if (index == 27) {
        LoadTuneFromMEM(w, w->antennaIdx);
        w->atuBypass = 0;
    } else if (index == 39) {
        w->tuneValue = (w->tuneValue | kTuneModeBypass) & ~(kTuneModeLC | kTuneModeCL);
        w->atuBypass = 1;
    } else if (index == 40) {
        w->tuneValue = kTuneModeCL;
        w->tuneC = 0;
        w->tuneL = 0;
        w->atuBypass = 0;
    }
}

const char* echoPrefix(int index) {
    switch (index) {
        case 21: case 23: case 24: case 28: case 33: return ">> ";
        case 41: return ">>CPU ";
        case 34: return ">>r: ";
        default: return nullptr;
    }
}

// Effects of a command once its text is out.
void afterSend(Works* w, int index) {
    switch (index) {
        case 11: w->atuBypass = (w->tuneValue >> 16) & 1; break;
        case 19:
            w->standbyRequested = 0;
            fprintf(stderr, ">> AB0;\n");
            break;
        case 20:
            w->standbyRequested = 1;
            w->attKeyPos = 4;
            fprintf(stderr, ">> AB1;\n");
            break;
        case 23:
            w->fanPending = 0;
            w->fanSent = w->fanTarget.load();
            break;
        case 41:
            w->fanPending = 0;
            w->fanSent = w->cpuFan.load();
            break;
        case 30:
            w->updateFlags |= 0x04;
            w->menuIndex = 0;
            break;
        default: break;
    }
}

}  // namespace

const char* AttenuatorText(int value) {
    static const char* const texts[4] = {"AT00;", "AT01;", "AT10;", "AT11;"};
    return value >= 0 && value < 4 ? texts[value] : nullptr;
}

int BuildLinearCommand(Works* w, int index, char* out, size_t size) {
    int n = 0;
    switch (index) {
        case 0: n = put(out, size, "VSM;"); break;
        case 1: n = put(out, size, "ST;"); break;
        case 7: n = snprintf(out, size, "SA%d;", w->antennaIdx + 1); break;
        case 8: n = put(out, size, "FM;"); break;
        case 9: n = snprintf(out, size, "FA%011lu;", static_cast<unsigned long>(w->frequency.load())); break;
        case 10: n = put(out, size, "MT;"); break;
        case 11: case 27: case 39: case 40:
            n = snprintf(out, size, "MT1%08X;", w->tuneValue.load());
            break;
        case 12: n = snprintf(out, size, "FS%01d%04d;", w->freqSensIn.load(), w->freqPeriodTime / 10); break;
        case 13: n = put(out, size, "CPFFFF;"); break;
        case 14: case 15: case 16: {
            int v = index == 14 ? w->attenuator.load() : index == 15 ? w->attenuatorTune.load() : 3;
            const char* t = AttenuatorText(v);
            n = t ? put(out, size, t) : 0;
            break;
        }
        case 17: n = put(out, size, "MP0;"); break;
        case 18: n = put(out, size, "MP1;"); break;
        case 19: n = put(out, size, "AB0;"); break;
        case 20: n = put(out, size, "AB1;"); break;
        case 21: n = snprintf(out, size, "AN%d;", w->anSelect.load()); break;
        case 22:
            n = snprintf(out, size, "TS%04d%04d%04d%04d;", w->tsPwIn.load(), w->tsFwd.load(), w->tsRefl.load(),
                         w->tsCurrent.load());
            break;
        case 23: n = snprintf(out, size, "FN1%03d;", w->fanTarget.load()); break;
        case 24:
            n = snprintf(out, size, "PS%04d%04d%04d%04d;", w->pSpar1.load(), w->pSpar2.load(), w->pSpar3.load(),
                         w->pSpar4.load());
            break;
        case 28: n = snprintf(out, size, "SF30000%02x;", w->filterMask.load()); break;
        case 30: n = put(out, size, "MR1;"); break;
        case 32: n = put(out, size, "MR0;"); break;
        case 33: n = snprintf(out, size, "GM%04d%04d;", w->gmPar1.load(), w->gmPar2.load()); break;
        case 34: n = put(out, size, "GS;"); break;
        case 35: n = snprintf(out, size, "GS%s;", w->gsSettings.str().c_str()); break;
        case 36: n = put(out, size, "ER0000;"); break;
        case 37: n = put(out, size, "ER0001;"); break;
        case 38: n = put(out, size, "ER0002;"); break;
        case 41: n = snprintf(out, size, "FN1%03d;", w->cpuFan.load()); break;
        default: n = 0; break;
    }
    if (n < 0 || static_cast<size_t>(n) >= size) return 0;
    return n;
}

void SetAttenuatorCMD(Works* w, int value, int state) {
    LastCmdSent(w, 'A', 'T', state);
    const char* text = AttenuatorText(value);
    if (!text) {
        // Nothing to send; staying in this state would try again forever.
        linearProcessStatus = 1;
        return;
    }
    writeLinearPort(w->linFD, text, static_cast<int>(strlen(text)), w);
    fprintf(stderr, ">> %s\n", text);
    linearProcessStatus = kLinkWaiting;
}

int SendLinearCommand(Works* w, int index) {
    if (index == 14 || index == 15 || index == 16) {
        int v = index == 14 ? w->attenuator.load() : index == 15 ? w->attenuatorTune.load() : 3;
        SetAttenuatorCMD(w, v, index);
        return linearProcessStatus;
    }
    bool flag = usesTuneWordFlag(index);
    if (flag) WaitSemaforoTuneval(w);
    prepareTuneWord(w, index);
    if (index == 35) adjustGeneralSettings(w);
    char text[64];
    int n = BuildLinearCommand(w, index, text, sizeof text);
    if (n <= 0) {
        if (flag) StopSemaforoTuneval(w);
        return 1;
    }
    LastCmdSent(w, text[0], text[1], index);
    writeLinearPort(w->linFD, text, n, w);
    if (flag) StopSemaforoTuneval(w);
    if (const char* prefix = echoPrefix(index)) fprintf(stderr, "%s%s\n", prefix, text);
    afterSend(w, index);
    return index == 30 ? kLinkParked : kLinkWaiting;
}
