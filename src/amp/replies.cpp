/*
 * Turns a reply into station state and picks the next command. DecodeCatCmd sends replies that are
 * marked as refused or have unknown letters to GestRetrayCMD, status replies to decodeStatus and
 * the others through decodeOther to NextCmdPriority. The status reply is the hub: it refreshes the
 * readings and the error list, and nextAfterStatus then advances a running tune or takes a command
 * from the ring. All this happens on the thread that calls DecodeCatCmd, which is the link thread,
 * so the pauses here also delay the next command.
 */
#include "amp/replies.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "amp/link_ring.h"
#include "amp/linear.h"
#include "amp/thermal.h"
#include "config/tables.h"
#include "core/works.h"
#include "measure/autotune.h"
#include "platform/platform.h"
#include "ui/error_reset.h"
#include "ui/errors.h"
#include "ui/labels.h"

namespace {

// In the order of SearchK's types: forward, reflected, input and reflected correction. They serve
// when the band table is empty or shorter than its count.
constexpr float kBuiltInK[4] = {5.156579e-6f, 3.3262754e-6f, 5.5078103e-6f, -0.007f};
const char* const kFaultNames[5] = {"I OUT", "REFL", "FWD", "SENS PW", "FILTER TX"};

// A reply with its length, so that fields beyond its end read as absent.
struct Reply {
    const char* text;
    int len;
    // A 0 stands for an absent character: number stops at it and hexDigit counts it as 0, so a
    // short reply yields zeros instead of a read past its end.
    char at(int i) const { return i >= 0 && i < len ? text[i] : 0; }
    // Plain decimal conversion of n characters: a non-digit ends the number. 64 bits, so that
    // eleven digits cannot overflow where long has 32.
    int64_t number(int pos, int n) const {
        int64_t v = 0;
        for (int i = pos; i < pos + n; i++) {
            char c = at(i);
            if (c < '0' || c > '9') break;
            v = v * 10 + (c - '0');
        }
        return v;
    }
    // A garbled digit counts as 0 so that it cannot raise every status bit at once.
    int hexDigit(int i) const {
        int v = charToInt(at(i));
        return v < 0 ? 0 : v;
    }
    int hexByte(int i) const { return hexDigit(i) << 4 | hexDigit(i + 1); }
};

void pause(int ms) { platform::sleepMs(ms); }

void retry(Works* w, const char* what, const Reply& r) {
    fprintf(stderr, "---------------------------------------%s:%s\n", what, r.text);
    GestRetrayCMD(w);
    pause(20);
}

void clearAckFlags(Works* w) { w->errorFlags &= ~0x03; }

void readEeprom(const Reply& r, AU8* out) {
    // Two hex digits per byte from position 6 on, behind "ER" and four digits, so byte 1 comes
    // from positions 8 and 9. A short reply fills the rest with zeros.
    for (int i = 0; i < 32; i++) out[i] = static_cast<uint8_t>(r.hexByte(6 + 2 * i));
}

void decodeGeneralSettings(Works* w, const Reply& r) {
    std::string gs;
    for (int i = 2; i < r.len && gs.size() < 10; i++) {
        if (r.text[i] == ';') {
            fprintf(stderr, "ERRORE!! Impostazioni Generali\n");
            break;
        }
        gs += r.text[i];
    }
    w->gsSettings.set(gs);
    fprintf(stderr, "Impostazioni Generali : %s (%s)\n", gs.c_str(), r.text);
}

void decodeEeprom(Works* w, const Reply& r) {
    switch (r.at(5)) {
        case '0':
            readEeprom(r, w->ampEeprom0);
            fprintf(stderr, "EE0:%s\n", r.text);
            break;
        case '1':
            readEeprom(r, w->ampEeprom1);
            fprintf(stderr, "EE1:%s\n", r.text);
            break;
        case '2':
            w->ampRegion = static_cast<uint8_t>(r.hexByte(6));
            w->ampVariant = static_cast<uint8_t>(r.hexByte(8));
            // 0x31 is the character '1' that decodeReadings tests to choose between its limits of
            // 130 and 70; both places have to agree.
            number_ofStep_meter_FWD = w->ampVariant == 0x31 ? 120 : 60;
            fprintf(stderr, "EE2: %x %x\n", w->ampRegion.load(), w->ampVariant.load());
            break;
        default: break;
    }
}

// Every reply but the status reply; false when the letters are not known.
bool decodeOther(Works* w, const Reply& r) {
    char a = r.text[0], b = r.text[1];
    auto is = [&](const char* k) { return a == k[0] && b == k[1]; };
    if (is("VS")) {
        std::string fw;
        for (int i = 3; i < 10 && i < r.len && r.text[i] != ';'; i++) fw += r.text[i];
        w->ampFirmware.set(fw);
    } else if (is("TU")) {
        w->tunerReply = r.at(2) - '0';
    } else if (is("SA")) {
        // Only the three antennas exist; another digit would index past their tables.
        int ant = r.at(2) - '0' - 1;
        if (ant >= 0 && ant < 3) w->antennaIdx = ant;
    } else if (is("FM")) {
        // A value beyond the field's range can only be a garbled reply.
        int64_t f = r.number(3, 11);
        if (f > 0 && f <= std::numeric_limits<long>::max()) w->measuredFrequency = static_cast<long>(f);
    } else if (is("FA") || is("MT") || is("FS") || is("AT") || is("MP") || is("TS")) {
    } else if (is("CP")) {
        w->errorsBlocked &= ~1;
    } else if (is("AB")) {
        fprintf(stderr, ">> ByPass Ampl: %s\n", r.text);
        w->standby = r.at(2) == '1' ? 1 : 0;
    } else if (is("AN")) {
        w->anSelect = r.at(2) - '0';
        if (w->manualTxFlags & 0x10) w->manualTxFlags |= 0x20;
    } else if (is("FN")) {
        fprintf(stderr, "Ventola: %s\n", r.text);
    } else if (is("PS")) {
        fprintf(stderr, "Protezioni automatiche setted : %s\n", r.text);
    } else if (is("SF")) {
        fprintf(stderr, "Pilotaggio Relè : %s\n", r.text);
    } else if (is("SE")) {
        fprintf(stderr, "SERVICE ATTIVO!! : %s\n", r.text);
    } else if (is("MR")) {
        fprintf(stderr, "RESET MICRO: %s\n", r.text);
        // Lets decodeStatus raise error 16 when bit 7 of ampStatus2 is up.
        if (r.at(2) == '0') w->microReset = 1;
        fprintf(stderr, "RESET MICRO ----------------------------------  %x\n", w->microReset.load());
    } else if (is("GM")) {
        fprintf(stderr, "Impostazioni Generic mode : %s\n", r.text);
    } else if (is("GS")) {
        decodeGeneralSettings(w, r);
    } else if (is("ER")) {
        decodeEeprom(w, r);
    } else {
        return false;
    }
    return true;
}

// While the link warning is listed the station takes over the amplifier's own bypass and
// attenuator state.
void followAmplifierState(Works* w) {
    int bypass = (w->ampStatus1 >> 3) & 1;
    if (w->standby != bypass) {
        w->standby = bypass;
        fprintf(stderr, bypass ? "STATE DA ERRORE : bypass on\n" : "STATE DA ERRORE : bypass off\n");
    }
    int cells = w->ampStatus0 & 0x0C;
    // Bits 2 and 3 hold the value shifted up by two: 0x08 gives 2, on the same scale as
    // AttenuatorText.
    int att = cells == 12 ? 3 : cells == 8 ? 2 : cells == 4 ? 1 : 0;
    if (att == w->attenuator) return;
    w->attenuator = static_cast<uint8_t>(att);
    w->attKeyPos = static_cast<uint8_t>(att);
    SetAttenuatorLabel(w);
    static const char* const lines[4] = {
        "STATE DA ERRORE : attenuatore 3dB=off 2dB=off\n", "STATE DA ERRORE : attenuatore 3dB=off 2dB=on\n",
        "STATE DA ERRORE : attenuatore 3dB=on 2dB=off\n", "STATE DA ERRORE : attenuatore 3dB=on 2dB=on\n"};
    fputs(lines[att], stderr);
}

void decodeFaults(Works* w) {
    int s2 = w->ampStatus2;
    // 0x5F takes in bits 0 to 4 and bit 6; bits 5 and 7 are judged in decodeStatus. Bit 6 outranks
    // the named faults below.
    if ((s2 & 0x5F) == 0) {
        DeleteErrore(w, 15);
        if (w->errorFlags & 2) clearAckFlags(w);
    } else if (s2 & 0x40) {
        AddErrore(w, 19);
    } else {
        const char* name = nullptr;
        // The loop does not stop at a match, so the highest bit names the fault: 0x05 gives "FWD".
        for (int bit = 0; bit < 5; bit++)
            if (s2 & (1 << bit)) name = kFaultNames[bit];
        if (name) SetErrorLine2(w, 15, name);
        AddErrore(w, 15);
    }
}

// A stored 0 means no reading yet, so the first one is taken whole; after that a stored 40 and a
// fresh 50 give 41.
float smooth(float stored, float fresh) { return stored == 0.0f ? fresh : (9.0f * stored + fresh) / 10.0f; }

void decodeReadings(Works* w, const Reply& r) {
    float kFwd = SearchK(w, 0), kRefl = SearchK(w, 1), kIn = SearchK(w, 2), kCorr = SearchK(w, 3);
    float in = static_cast<float>(r.number(4, 4));
    float fwd = static_cast<float>(r.number(8, 4));
    float refl = static_cast<float>(r.number(12, 4));
    w->rawIn = static_cast<uint16_t>(in);
    w->rawFwd = static_cast<uint16_t>(fwd);
    w->rawRefl = static_cast<uint16_t>(refl);
    w->pwrIn = kIn * in * in;
    // Power grows with the square of the reading: with the built-in forward factor a reading of
    // 1000 gives about 5.16 and one of 2000 about 20.6.
    float pFwd = kFwd * fwd * fwd;
    float pRefl = kRefl * refl * refl + kCorr * pFwd;
    // A negative correction can push the sum below zero, and ComputeSwr takes a square root of it.
    if (pRefl < 0) pRefl = 0;
    w->pwrFwd = pFwd;
    w->pwrRefl = pRefl;
    w->swr = ComputeSwr(pFwd, pRefl);
    w->rawCurrent = static_cast<float>(r.number(16, 4));
    w->temp1 = smooth(w->temp1, CalcolaTemp(static_cast<int>(r.number(20, 4))));
    w->temp2 = smooth(w->temp2, CalcolaTemp(static_cast<int>(r.number(24, 4))));
    if (w->enablePwrPeak == 1) {
        float peak = static_cast<float>(r.number(32, 4));
        float limit = w->ampVariant == '1' ? 130.0f : 70.0f;
        float p = kFwd * peak * peak;
        w->pwrFwdPeak = p > limit ? limit : p;
    }
}

int nextAfterStatus(Works* w) {
    // An idle link alternates between status and frequency queries, with queued commands taking
    // the place of the latter. While tuning, the ring is left alone here: state 1 runs TuneTask
    // and sends the tune word, while 2 and 3 insert a protection clear or a further status poll
    // and then go back to 1.
    switch (w->tuneRunning.load()) {
        case 0: {
            int queued;
            return CmdRingPop(w, &queued) ? queued : kCmdAskFrequency;
        }
        case 1:
            TuneTask(w);
            return kCmdSendTuneWord;
        case 2:
            w->tuneRunning = 1;
            return kCmdClearProtections;
        case 3:
            w->tuneRunning = 1;
            return kCmdStatus;
        default: return kCmdStatus;
    }
}

void decodeStatus(Works* w, const Reply& r) {
    if (w->resetMarker == 2) {
        GestErroreSerial(w);
        fprintf(stderr, ">>> ERRORI: End Gest Errori!!\n");
        w->resetMarker = 0;
    }
    w->ampStatus0 = static_cast<uint8_t>(r.hexDigit(2));
    w->ampStatus1 = static_cast<uint8_t>(r.hexDigit(3));
    // Low digit first, unlike hexByte: "14" at positions 28 and 29 gives 0x41.
    w->ampStatus2 = static_cast<uint8_t>(r.hexDigit(28) | r.hexDigit(29) << 4);
    int s1 = w->ampStatus1, s2 = w->ampStatus2;

    // The station takes over the bypass bit here only where it agrees with standbyRequested; other
    // differences are left to followAmplifierState, which runs while error 4 is listed.
    if ((s1 & 0x08) && w->standby == 0 && w->standbyRequested == 1) {
        fprintf(stderr, "--------------- AMPL ERRORE : bypass on %s\n", r.text);
        w->standby = 1;
    } else if (!(s1 & 0x08) && w->standby == 1 && w->standbyRequested == 0) {
        fprintf(stderr, "--------------- AMPL ERRORE : bypass off %s\n", r.text);
        w->standby = 0;
    }
    if (ExistError(w, 4)) followAmplifierState(w);
    if ((s2 & 0x80) && w->microReset == 1) AddErrore(w, 16);
    decodeFaults(w);
    if ((s2 & 0x20) && w->anSelect == 1 && w->tuneRunning == 0 && (w->autoTuneMode & 0x1E) == 0)
        AddErrore(w, 3);
    if (s1 & 0x02) {
        AddErrore(w, 1);
    } else {
        DeleteErrore(w, 1);
        if (w->errorFlags & 2) clearAckFlags(w);
    }
    if (!(s1 & 0x04) && (w->errorFlags & 2)) clearAckFlags(w);
    if (w->enableLogTemp == 1 && (s1 & 0x01) && w->logReset == 0) {
        fprintf(stderr, "REMOVE file LOG \n");
        LogTempFunction(w, -1);
        LogTempFunction(w, 0);
        w->logReset = 1;
    }
    decodeReadings(w, r);
    searchPercentVentola(w);
    GestTemperatureFunction(w, 2, 0, 23, w->temp1, w->maxTemperature);
    GestTemperatureFunction(w, 22, 21, 24, w->temp2, w->maxTemperature2);
    // Chosen last, so that TuneTask runs with the readings of this reply already stored.
    linearProcessStatus = nextAfterStatus(w);
    pause(10);
}

}  // namespace

int charToInt(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

float SearchK(Works* w, int type) {
    if (type < 0 || type > 3) return 1.0f;
    int count = w->bandRowCount;
    if (count <= 0 || w->bandRows.size() < static_cast<size_t>(count)) return kBuiltInK[type];
    long f = w->frequency;
    float k = 1.0f;
    for (int i = 0; i + 1 < count; i++) {
        const BandRow& row = w->bandRows[i];
        // A row reaches from its own start up to, but not including, the start of the next. The
        // last row only closes the one before it, and a frequency outside the rows leaves the
        // factor at 1.0.
        if (static_cast<long>(row.fStart) <= f && f < static_cast<long>(w->bandRows[i + 1].fStart)) {
            const float ks[4] = {row.kFwd, row.kRefl, row.kIn, row.kReflCorr};
            k = ks[type];
        }
    }
    return k;
}

float ComputeSwr(float fwd, float refl) {
    float swr = 0;
    if (fwd <= 0.3f) {
        if (refl > 0.5f) swr = 100;
    } else if (fwd < refl) {
        swr = 100;
    } else {
        // Here refl is at most fwd, so rho lies between 0 and 1: 100 forward and 4 reflected give
        // rho 0.2 and 1.2 / 0.8 = 1.5. Equal powers would divide by zero and are set to 100.
        float rho = std::sqrt(refl / fwd);
        swr = rho == 1.0f ? 100.0f : (1 + rho) / (1 - rho);
    }
    return swr > 100 ? 100 : swr;
}

void DecodeCatCmd(Works* w, const char* text, int length) {
    // The text is measured here because the count passed by the link loop includes the two
    // checksum digits.
    Reply r{text, static_cast<int>(strnlen(text, kReplyBufferSize + 2))};
    if (r.len < 3) {
        linearProcessStatus = kCmdStatus;
        return;
    }
    char mark = r.text[2];
    if (mark == '?' || mark == '!' || mark == '&') {
        retry(w, "CMD Errato", r);
        return;
    }
    if (r.text[0] == 'S' && r.text[1] == 'T') {
        decodeStatus(w, r);
        return;
    }
    if (!decodeOther(w, r)) {
        retry(w, "cmd non riconosciuto", r);
        return;
    }
    // A recognised reply clears the retry count here and leads on to the status poll, or to the
    // next queued command during a burst.
    NextCmdPriority(w, kCmdStatus);
    pause(20);
}
