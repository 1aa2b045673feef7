// The command catalogue: every text is built from the station state at the moment it is sent.
#include <cstdio>
#include <cstring>
#include <string>

#include "amp/linear.h"
#include "config/tables.h"
#include "core/works.h"
#include "measure/tuner.h"

namespace {

// snprintf returns the length the whole text would have, so fixed texts meet the same size check
// at the end of BuildLinearCommand as the formatted ones.
int put(char* out, size_t size, const char* fixed) { return snprintf(out, size, "%s", fixed); }

// "GS%s;" carries the general settings with bit 1 of the second character following the work
// mode: clear in the transceiver modes, set in Generic mode.
void adjustGeneralSettings(Works* w) {
    std::string gs = w->gsSettings.str();
    if (gs.size() < 2) return;
    // Worked on the character code: '1' (0x31) becomes '3' (0x33) with the bit set, and '3' goes
    // back to '1' with it cleared. The other bits are kept.
    if (w->workMode != 0)
        gs[1] = static_cast<char>(gs[1] & ~0x02);
    else
        gs[1] = static_cast<char>(gs[1] | 0x02);
    w->gsSettings.set(gs);
}

// Lists the commands that rewrite the tune word while being sent. kCmdSendTuneWord is left out
// because it only reads the word, although it builds the same text.
bool usesTuneWordFlag(int index) {
    return index == kCmdRecallTune || index == kCmdTunerBypass || index == kCmdTunerReset;
}

// Changes the tune word of the recall, bypass and reset commands just before it is sent (the
// busy flag is held).
void prepareTuneWord(Works* w, int index) {
    if (index == kCmdRecallTune) {
        LoadTuneFromMEM(w, w->antennaIdx);
        w->atuBypass = 0;
    } else if (index == kCmdTunerBypass) {
        // Only these mode bits change and the rest of the word is kept, whereas the reset below
        // replaces the whole word and zeroes tuneC and tuneL with it.
        w->tuneValue = (w->tuneValue | kTuneModeBypass) & ~(kTuneModeLC | kTuneModeCL);
        w->atuBypass = 1;
    } else if (index == kCmdTunerReset) {
        w->tuneValue = kTuneModeCL;
        w->tuneC = 0;
        w->tuneL = 0;
        w->atuBypass = 0;
    }
}

// The attenuator value that commands 14 to 16 send.
int attenuatorValueOf(Works* w, int index) {
    // The 3 at the end serves kCmdBothAttenuators and yields "AT11;".
    if (index == kCmdAttenuator) return w->attenuator;
    if (index == kCmdAttenuatorTune) return w->attenuatorTune;
    return 3;
}

bool isAttenuatorCommand(int index) {
    return index == kCmdAttenuator || index == kCmdAttenuatorTune || index == kCmdBothAttenuators;
}

// With nullptr SendLinearCommand prints nothing. The attenuator and bypass commands are absent
// because SetAttenuatorCMD and afterSend print their own lines.
const char* echoPrefix(int index) {
    switch (index) {
        case kCmdAnSelect: case kCmdFan: case kCmdProtectionParams: case kCmdFilter: case kCmdGenericParams:
            return ">> ";
        case kCmdCpuFan: return ">>CPU ";
        case kCmdAskSettings: return ">>r: ";
        default: return nullptr;
    }
}

// Effects of a command once its text is out.
void afterSend(Works* w, int index) {
    // This runs right after the write, before the amplifier has answered, and again on a retry, so
    // a case here must bear being repeated.
    switch (index) {
        // Bit 16 of the word decides: 0x00010000 gives 1, 0x00800000 gives 0. The recall, bypass
        // and reset commands set atuBypass themselves in prepareTuneWord.
        case kCmdSendTuneWord: w->atuBypass = (w->tuneValue >> 16) & 1; break;
        case kCmdLeaveBypass:
            w->standbyRequested = 0;
            fprintf(stderr, ">> AB0;\n");
            break;
        case kCmdEnterBypass:
            w->standbyRequested = 1;
            w->attKeyPos = 4;
            fprintf(stderr, ">> AB1;\n");
            break;
        case kCmdFan:
            w->fanPending = 0;
            w->fanSent = w->fanTarget.load();
            break;
        case kCmdCpuFan:
            w->fanPending = 0;
            w->fanSent = w->cpuFan.load();
            break;
        case kCmdUpdateMode:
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
        case kCmdVersion: n = put(out, size, "VSM;"); break;
        case kCmdStatus: n = put(out, size, "ST;"); break;
        // antennaIdx counts from 0 and the wire from 1: index 0 goes out as "SA1;", and
        // decodeOther subtracts the 1 again.
        case kCmdSelectAntenna: n = snprintf(out, size, "SA%d;", w->antennaIdx + 1); break;
        case kCmdAskFrequency: n = put(out, size, "FM;"); break;
        case kCmdSendFrequency:
            n = snprintf(out, size, "FA%011lu;", static_cast<unsigned long>(w->frequency.load()));
            break;
        case kCmdAskTuneWord: n = put(out, size, "MT;"); break;
        // One text serves four commands; what sets them apart has already been done to tuneValue
        // by prepareTuneWord.
        case kCmdSendTuneWord: case kCmdRecallTune: case kCmdTunerBypass: case kCmdTunerReset:
            n = snprintf(out, size, "MT1%08X;", w->tuneValue.load());
            break;
        case kCmdFreqSensing:
            // The integer division drops the last digit: a period of 1234 goes out as 0123.
            n = snprintf(out, size, "FS%01d%04d;", w->freqSensIn.load(), w->freqPeriodTime / 10);
            break;
        case kCmdClearProtections: n = put(out, size, "CPFFFF;"); break;
        case kCmdAttenuator: case kCmdAttenuatorTune: case kCmdBothAttenuators: {
            const char* t = AttenuatorText(attenuatorValueOf(w, index));
            n = t ? put(out, size, t) : 0;
            break;
        }
        case kCmdProtectionsOff: n = put(out, size, "MP0;"); break;
        case kCmdProtectionsOn: n = put(out, size, "MP1;"); break;
        case kCmdLeaveBypass: n = put(out, size, "AB0;"); break;
        case kCmdEnterBypass: n = put(out, size, "AB1;"); break;
        case kCmdAnSelect: n = snprintf(out, size, "AN%d;", w->anSelect.load()); break;
        case kCmdThresholds:
            // Four digits are a minimum width, not a limit, so each value has to stay within 0 to
            // 9999 or the fields after it shift. The same holds for PS and GM.
            n = snprintf(out, size, "TS%04d%04d%04d%04d;", w->tsPwIn.load(), w->tsFwd.load(), w->tsRefl.load(),
                         w->tsCurrent.load());
            break;
        case kCmdFan: n = snprintf(out, size, "FN1%03d;", w->fanTarget.load()); break;
        case kCmdProtectionParams:
            n = snprintf(out, size, "PS%04d%04d%04d%04d;", w->pSpar1.load(), w->pSpar2.load(), w->pSpar3.load(),
                         w->pSpar4.load());
            break;
        case kCmdFilter: n = snprintf(out, size, "SF30000%02x;", w->filterMask.load()); break;
        case kCmdUpdateMode: n = put(out, size, "MR1;"); break;
        case kCmdNormalRun: n = put(out, size, "MR0;"); break;
        case kCmdGenericParams:
            n = snprintf(out, size, "GM%04d%04d;", w->gmPar1.load(), w->gmPar2.load());
            break;
        case kCmdAskSettings: n = put(out, size, "GS;"); break;
        case kCmdWriteSettings: n = snprintf(out, size, "GS%s;", w->gsSettings.str().c_str()); break;
        case kCmdReadEeprom0: n = put(out, size, "ER0000;"); break;
        case kCmdReadEeprom1: n = put(out, size, "ER0001;"); break;
        case kCmdReadEeprom2: n = put(out, size, "ER0002;"); break;
        case kCmdCpuFan: n = snprintf(out, size, "FN1%03d;", w->cpuFan.load()); break;
        default: n = 0; break;
    }
    // A text as long as the buffer has lost its last character to the terminator, so it counts as
    // too long and nothing is sent.
    if (n < 0 || static_cast<size_t>(n) >= size) return 0;
    return n;
}

void SetAttenuatorCMD(Works* w, int value, int state) {
    // The state is the catalogue index that a retry runs again; the retry enters through
    // SendLinearCommand and looks the value up afresh.
    LastCmdSent(w, 'A', 'T', state);
    const char* text = AttenuatorText(value);
    if (!text) {
        // Nothing to send; staying in this state would try again forever.
        linearProcessStatus = kCmdStatus;
        return;
    }
    writeLinearPort(w->linFD, text, static_cast<int>(strlen(text)), w);
    fprintf(stderr, ">> %s\n", text);
    linearProcessStatus = kLinkWaiting;
}

int SendLinearCommand(Works* w, int index) {
    // SetAttenuatorCMD writes linearProcessStatus itself, so its result is read back here and the
    // link loop stores the same value again.
    if (isAttenuatorCommand(index)) {
        SetAttenuatorCMD(w, attenuatorValueOf(w, index), index);
        return linearProcessStatus;
    }
    bool flag = usesTuneWordFlag(index);
    // The flag is taken before the word is changed and released only after the text is written, so
    // that word and text belong together. Both ways out below have to release it.
    if (flag) WaitSemaforoTuneval(w);
    prepareTuneWord(w, index);
    if (index == kCmdWriteSettings) adjustGeneralSettings(w);
    char text[64];
    int n = BuildLinearCommand(w, index, text, sizeof text);
    if (n <= 0) {
        if (flag) StopSemaforoTuneval(w);
        return kCmdStatus;
    }
    // The record has to precede the write, because a timeout looks there for the command to
    // repeat.
    LastCmdSent(w, text[0], text[1], index);
    writeLinearPort(w->linFD, text, n, w);
    if (flag) StopSemaforoTuneval(w);
    if (const char* prefix = echoPrefix(index)) fprintf(stderr, "%s%s\n", prefix, text);
    afterSend(w, index);
    // After "MR1;" no reply is awaited: the parked link only sleeps until something else changes
    // linearProcessStatus.
    return index == kCmdUpdateMode ? kLinkParked : kLinkWaiting;
}
