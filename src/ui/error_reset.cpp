/*
 * Carries out an error reset: it issues amplifier commands, removes codes from the list and
 * restarts remote threads after a fault. GPIO_Errori and GestErrore start a reset, choosing the
 * steps from errorFlags and the list, and GestErroreSerial completes it. In errorFlags, bit 0
 * calls for a protection reset and bit 2 for removing temporary warnings.
 */
#include "ui/error_reset.h"

#include <cstdio>
#include <vector>

#include "amp/linear.h"
#include "core/threads.h"
#include "core/works.h"
#include "ui/errors.h"

namespace {

// The list as it stands; removals go through DeleteErrore one by one.
std::vector<int> listed(Works* w) { return ErrorListSnapshot(w); }

int typeOf(Works* w, int code) { return code >= 0 && code < 25 ? w->errorCatalogue[code].type.load() : 0; }

// Walks a snapshot because DeleteErrore shifts the live list down, which would make an index into
// it skip entries. DeleteErrore also takes errorMutex, so the lock must not be held here.
void removeWhere(Works* w, bool (*pick)(Works*, int)) {
    std::vector<int> codes = listed(w);
    int count = static_cast<int>(codes.size());
    for (int i = 0; i < static_cast<int>(codes.size()); i++) {
        int code = codes[i];
        if (!pick(w, code)) continue;
        fprintf(stderr, "Del temp err: %i (%i , %i)\n", code, i, count);
        DeleteErrore(w, code);
        count--;
    }
}

}  // namespace

void VerifyWarningTemporanei(Works* w) {
    removeWhere(w, [](Works* w, int code) { return (typeOf(w, code) & 4) != 0; });
}

void VerifyWarningTemporaneiDopoResetBias(Works* w) {
    // AddErrore stores no negative codes, so this removes every code in the snapshot, not just the
    // temporary ones.
    removeWhere(w, [](Works*, int code) { return code >= 0; });
}

void ResetBiasCmd(Works* w) {
    // Clearing is sent only when a status bit asks for it; the last three commands go out on every
    // call and restate protection, bypass and attenuator.
    if (w->ampStatus2 != 0 || (w->ampStatus1 & 2)) {
        IncPNTIn_CMDLinear(kCmdClearProtections, w);
        fprintf(stderr, ">>> ERRORI: RESET Protezione AMPL!\n");
    }
    if (w->ampStatus2 & 0x80) InitMicroCmd(w);
    IncPNTIn_CMDLinear(kCmdProtectionsOff, w);
    IncPNTIn_CMDLinear(w->standby == 1 ? kCmdEnterBypass : kCmdLeaveBypass, w);
    IncPNTIn_CMDLinear(kCmdAttenuator, w);
}

void VerificaEsistonoErrori(Works* w) {
    int code = ExistAnError(w);
    if (code == -1) return;
    fprintf(stderr, "FOUND ERR: %d \n", code);
    ResetBiasCmd(w);
    VerifyWarningTemporaneiDopoResetBias(w);
}

void GestErroreRemote(Works* w) {
    Setup* s = w->setup;
    fprintf(stderr, ">>> RESTART REMOTE: %i %i audio %x %x\n", w->remoteMode.load(), w->remoteFault.load(),
            s->EnableWrite.load(), s->EnableRead.load());
    if (w->remoteMode != 1 || w->remoteFault != 1) return;
    fprintf(stderr, ">>> RESTART REMOTE!\n");
    // Cleared before the restarts, so a further call returns early until a new fault is reported.
    w->remoteFault = 0;
    // The Enable fields hold the characters '0' and '1'. A thread is started only from '0', and
    // the field is set first, so one marked as running is not started twice.
    if (s->EnableWrite == '0') {
        s->EnableWrite = '1';
        fprintf(stderr, "start audio write\n");
        StartThreadAudioWrite(w);
    }
    if (s->EnableRead == '0') {
        s->EnableRead = '1';
        fprintf(stderr, "start audio read\n");
        StartThreadAudioRead(w);
    }
    if (s->EnableCAT == '0') {
        s->EnableCAT = '1';
        StartThreadCAT(w);
    }
    if (s->EnableFFT == '0') {
        s->EnableFFT = '1';
        StartRixReadFFT(w);
    }
}

void GestErrore(Works* w) {
    fprintf(stderr, ">>> ERRORI: GestErrore\n");
    int flags = w->errorFlags;
    // The protection reset takes precedence: with flags 5 the temporary warnings wait. Bit 0 stays
    // set here, as GestErroreSerial tests it.
    if (flags & 1) {
        fprintf(stderr, ">>> ERRORI: ResetBiasCmd\n");
        ResetBiasCmd(w);
        w->cmdBurst = 1;
        w->resetMarker = 1;
    } else if (flags & 4) {
        VerifyWarningTemporanei(w);
        w->errorFlags.fetch_and(~4);
    } else if (w->errorCount > 0) {
        fprintf(stderr, ">>> ERRORI2: VerificaEsistonoErrori\n");
        VerificaEsistonoErrori(w);
    }
    GestErroreRemote(w);
}

int GPIO_Errori(Works* w) {
    if (w->errorFlags != 0) {
        fprintf(stderr, "----------> 1- ERRORI!!\n");
        GestErrore(w);
        return 1;
    }
    if (w->errorCount > 0) {
        fprintf(stderr, "----------> 2- ERRORI!!\n");
        GestErroreRemote(w);
        // With code 2, a high temperature error, at the head of the list, only the remote restart
        // is tried and 0 is returned.
        if (w->errorList[0] == 2) return 0;
        VerificaEsistonoErrori(w);
        return 1;
    }
    return 0;
}

void ClearDisplayError(Works* w) {
    w->errorFlags.fetch_or(2);
    // The automatic-tuning warnings; DeleteErrore ignores a code that is not listed.
    for (int code : {12, 13, 14}) DeleteErrore(w, code);
    fprintf(stderr, " -->reset protezione %c\n", static_cast<char>(w->ampStatus1.load()));
}

void GestErroreSerial(Works* w) {
    ClearDisplayError(w);
    if (w->errorFlags & 1) VerifyWarningTemporaneiDopoResetBias(w);
    if (w->errorFlags & 4) {
        VerifyWarningTemporanei(w);
        w->errorFlags.fetch_and(~4);
    }
    if (w->errorCount > 0) VerificaEsistonoErrori(w);
}

int VerifyError(Works* w) {
    // Codes 2, 22, 23 and 24 are temperature entries; a list holding nothing else returns 0, so
    // captions offers no RESET key.
    for (int code : listed(w))
        if (code != 2 && code != 22 && code != 23 && code != 24) return 1;
    return 0;
}
