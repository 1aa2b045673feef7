// The status page (VIEW held) and the transmit marker.
#include <cstdio>
#include <string>

#include "core/threads.h"
#include "core/works.h"
#include "gfx/fb.h"
#include "gfx/ttf.h"
#include "measure/time.h"
#include "ui/errors.h"
#include "config/network.h"
#include "ui/views.h"

namespace {

// Active-list code that decides between the two EXT IO texts on the status page.
constexpr int kErrExtIo = 8;

// A null label skips the label column, so the row reads as a continuation of the row above it.
void line(Works* w, int y, const char* label, const char* value) {
    if (label) putString(8, 5, y, label, 255, 255, 255, w->fb, 0, 0, 0, 0);
    putString(8, 180, y, value, 255, 255, 255, w->fb, 0, 0, 0, 0);
}

// These codes are characters, not numbers: '0' gives "EU", while a numeric 0 or an unlisted code
// gives an empty text.
const char* regionText(int r) { return r == '0' ? "EU" : r == '1' ? "USA" : ""; }
const char* variantText(int v) { return v == '0' ? "60W" : v == '1' ? "120W" : ""; }

// An identity block of the amplifier's EEPROM as text (it ends at its first zero byte).
std::string eepromText(const AU8 (&block)[32]) {
    std::string s;
    // The array bound ends the loop when the block has no zero byte, so the text can reach 32
    // characters.
    for (const AU8& c : block) {
        if (c == 0) break;
        s += static_cast<char>(c.load());
    }
    return s;
}

}  // namespace

// Builds texts without drawing; the caller must supply room for twelve strings. Each line is
// formatted in the shared buffer t, cut at 159 characters if longer, and copied to out before t is
// reused.
void StatusPageLines(Works* w, const RixParams& rp, std::string out[12]) {
    char t[160];
    // Read once, so that the unit letters and the converted values agree even if tempMode changes
    // during the call.
    bool f = w->tempMode;
    auto deg = [f](double c) { return f ? ConversionCelsius_to_Fahrenheit(c) : c; };
    // Raw 4096 stands for 14.05 A, so a reading of 2048 shows as 7.0 A.
    double amps = w->rawCurrent / 4096.0 * 14.05;

    snprintf(t, sizeof t, "SW ver. %s, FW ver. %s", w->versionText, w->ampFirmware.str().c_str());
    out[0] = t;
    snprintf(t, sizeof t, "%s (%s), TYPE: %s, MAXPOWER: %s", eepromText(w->ampEeprom0).c_str(),
             eepromText(w->ampEeprom1).c_str(), regionText(w->ampRegion), variantText(w->ampVariant));
    out[1] = t;
    snprintf(t, sizeof t, "FWD:%02.01f, RFL:%02.01f , PW:%02.01f, SWR:%02.01f", w->pwrFwd.load(),
             w->pwrRefl.load(), w->pwrIn.load(), w->swr.load());
    out[2] = t;
    // With the serial link on, the first number is the station frequency, otherwise the measured
    // one; the number in brackets comes from rp in both cases.
    long freq = isOn(w->setup->EnableSerial) ? w->frequency.load() : w->measuredFrequency.load();
    snprintf(t, sizeof t, "%ldHz(%ld)", freq, rp.currentFrequency);
    out[3] = t;
    snprintf(t, sizeof t, f ? "Current:%05.01fA (%05.01f), Tbrd:%04.02f°F, Thsk:%04.02f°F"
                            : "Current:%05.01fA (%05.01f), Tbrd:%04.02f°C, Thsk:%04.02f°C",
             amps, w->rawCurrent.load(), deg(w->temp1), deg(w->temp2));
    out[4] = t;
    snprintf(t, sizeof t, f ? "CPU:%4.01f°F, GPU:%4.01f°F" : "CPU:%2.01f°C, GPU:%2.01f°C", deg(w->cpuTemp),
             deg(w->gpuTemp));
    out[5] = t;
    snprintf(t, sizeof t, f ? "Set Point Alarm %4.01f°F, FAN: %i%%" : "Set Point Alarm %04.02f°C, FAN: %i%%",
             deg(w->maxTemperature), w->fanSent.load());
    out[6] = t;
    snprintf(t, sizeof t, "IP:%s, NetMask:%s ", IP, NetMask);
    out[7] = t;
    snprintf(t, sizeof t, "Gateway:%s, DNS:%s ", Gateway, DNS);
    out[8] = t;
    snprintf(t, sizeof t, "State 0x%02x 0x%02x,ES:%d,ER:%d", w->ampStatus0.load(), w->ampStatus1.load(),
             w->retryTotal.load(), w->retryGiveUps.load());
    out[9] = t;
    out[10] = ExistError(w, kErrExtIo) ? "No EXT IO data" : "EXT IO connected";
    snprintf(t, sizeof t, "ver. %x, V12: %02.01fV, V15: %02.01fV, Vamp: %02.01fV", w->tinyVersion.load(),
             CalvTensVadcAmp(w, w->tinyV12), CalvTensVadcAmp(w, w->tinyV15), CalvTensVadcAmp(w, w->tinyVamp));
    out[11] = t;
}

void ViewStatusInfo(Works* w, const RixParams& rp) {
    // An exact comparison: the page is not drawn when another flag is set beside bit 0.
    if (w->pageFlags != 1) return;
    // The switch is set before the thread starts, so later redraws find '1' and start no second
    // thread. SetWorkImg turns the switch off again unless workMode is 1.
    if (w->setup->EnableSerial == '0') {
        w->setup->EnableSerial = '1';
        StartThreadRIX(w);
    }
    static const char* const labels[12] = {"VERSION", "SN", "POWER", "FREQUENCY", "TEMPERATURE", nullptr,
                                           nullptr, "LAN", nullptr, "STATUS", nullptr, "AMPL"};
    std::string values[12];
    StatusPageLines(w, rp, values);
    // Rows are 22 pixels apart: the first is at y 110, the last at 110 + 22 * 11 = 352, clear of
    // the date line at 400.
    for (int i = 0; i < 12; i++) line(w, 110 + 22 * i, labels[i], values[i].c_str());
    if (w->menuIndex == 0)
        putString(8, 300, 400, w->dateTimeText.str().c_str(), 255, 255, 255, w->fb, 0, 0, 0, 0);
}

void ViewStatusTX(Works* w) {
    // Bit 0 of ampStatus1 marks transmission; the status page keeps the marker off itself.
    if (w->pageFlags == 1 || !(w->ampStatus1 & 1)) return;
    // The 35 rows from 175 to 209 fill the red box, which must come before the text drawn over it.
    for (int y = 175; y <= 209; y++) DrawHorizontalLine(375, y, 430, 250, 0, 0, w->fb, 0);
    putString(8, 390, 200, "TX", 255, 255, 255, w->fb, 0, 0, 0, 0);
}
