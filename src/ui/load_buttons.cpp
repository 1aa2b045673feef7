// One frame's overlay: the soft-key bar, the page contents, the error tiles and the status page.
#include <cstdio>
#include <cstring>

#include "core/works.h"
#include "gfx/fb.h"
#include "gfx/ttf.h"
#include "measure/time.h"
#include "measure/tuner.h"
#include "ui/error_display.h"
#include "ui/error_reset.h"
#include "ui/labels.h"
#include "ui/menus.h"
#include "ui/nuova.h"
#include "ui/views.h"
#include "config/tables.h"

namespace {

// Indexed by soft key from left to right. The two text lines have their own start columns, the
// second further right.
constexpr int kBoxStart[6] = {0, 133, 266, 399, 532, 665};
constexpr int kBoxEnd[6] = {130, 263, 396, 529, 662, 799};
constexpr int kLine1X[6] = {20, 143, 276, 409, 542, 675};
constexpr int kLine2X[6] = {30, 153, 286, 419, 552, 695};

void drawBar(Works* w) {
    FrameBuffer* fb = w->fb;
    for (int y = 420; y <= 479; y++)
        for (int k = 0; k < 6; k++) DrawHorizontalLine(kBoxStart[k], y, kBoxEnd[k], 40, 40, 40, fb, 0);
    int menu = w->menuIndex;
    // A menu index outside the table draws the bar without markers.
    uint8_t flags = menu >= 0 && menu < kMenuCount ? Novamenu[menu].flags : 0;
    for (int y : {478, 479}) {
        // Bit 0 marks the first key with an orange underline, bit 5 the last. Menu 0 has 0x21 and
        // gets both; menu 4 has 0x01 and gets the first.
        if (flags & 0x01) DrawHorizontalLine(2, y, 128, 250, 150, 0, fb, 0);
        if (flags & 0x20) DrawHorizontalLine(667, y, 797, 250, 150, 0, fb, 0);
    }
    static const int frameStart[6] = {1, 134, 267, 400, 533, 666};
    static const int frameEnd[6] = {130, 263, 396, 530, 663, 799};
    for (int k = 0; k < 6; k++) DrawHorizontalLine(frameStart[k], 420, frameEnd[k], 120, 120, 120, fb, 0);
    for (int x : kBoxEnd) DrawLine(x, 420, x, 479, 120, 120, 120, fb, 0);
}

void tuneLabels(Works* w) {
    if (w->menuIndex != 3) return;
    // Bit 7 overrides the running state, so neither On nor Off is written.
    if (w->tuneEnabled & 0x80) {
        SetCaption(3, 3, 1, "NotInst");
        return;
    }
    const char* text = w->tuneRunning ? "    On" : "   Off";
    // The state goes under "TUNE F" when fineTune is 1, otherwise under "TUNE"; the other key
    // keeps the text it had.
    SetCaption(3, w->fineTune == 1 ? 2 : 3, 1, text);
}

void mainMenuLabels(Works* w) {
    if (w->menuIndex != 0) return;
    char text[32];
    SetModeWorkLabel(w);
    SetAttenuatorLabel(w);
    snprintf(text, sizeof text, "     %d", w->antennaIdx.load() + 1);
    SetCaption(0, 2, 1, text);
    snprintf(text, sizeof text, "    %d", w->viewNumber.load());
    SetCaption(0, 5, 1, text);
}

// Refreshes the stored captions before captions draws them. No selection by menu is needed, as
// each writer checks the one it belongs to.
void liveCaptions(Works* w) {
    tuneLabels(w);
    mainMenuLabels(w);
    LblCOPY(w);
    LblRESET(w);
    LabelSAVEATU(w);
    ImpostaLblManuale(w);
    LabelByPassATU(w);
    LblMenuAntenna(w);
}

void caption(Works* w, int slot, int x, int y, const std::string& text) {
    putString(slot, x, y, text.c_str(), 250, 150, 0, w->fb, 0, 0, 0, 0);
}

void captions(Works* w) {
    int menu = w->menuIndex;
    // Evaluated once per frame, since VerifyError locks and copies the error list.
    bool reset = VerifyError(w);
    // network addresses (entries 9 to 12) are the only ones edited with a cursor
    bool noCursor = menu == 2 && !(w->paramIdx >= 9 && w->paramIdx <= 12);
    for (int k = 0; k < 6; k++) {
        std::string l1 = GetCaption(menu, k, 0), l2 = GetCaption(menu, k, 1);
        // Only the local copies are replaced, so the menu's own caption returns once the error is
        // gone. RESET takes the first key on whichever menu is shown.
        if (k == 0 && reset) {
            l1 = "RESET";
            l2 = " Error ";
        } else if ((k == 1 || k == 2) && noCursor) {
            l1 = l2 = " ";
        }
        caption(w, 0, kLine1X[k], 445, l1);
        caption(w, 1, kLine2X[k], 472, l2);
    }
}

// Takes both x edges and then both y edges, while DrawRect wants corner by corner.
void box(Works* w, int x0, int x1, int y0, int y1, uint8_t g) { DrawRect(w, x0, y0, x1, y1, g, g, g); }

void stripText(Works* w, int x, int y, const char* text, uint8_t r, uint8_t g, uint8_t b) {
    putString(8, x, y, text, r, g, b, w->fb, 0, 0, 0, 0);
}

}  // namespace

std::string BandBoxText(Works* w) {
    long f = w->frequency;
    // Both limits are included and tested before the antenna table: 27000000 gives "NOPA" even if
    // a row covers it. A frequency without a row gives "Band:---".
    if (f >= 26000000 && f <= 28000000) return "NOPA";
    int row = AntennaRowOf(w, f, true);
    return "Band:" + (row < 0 ? std::string("---") : w->antennaTab[row].name.str());
}

void DrawMainStrip(Works* w) {
    char t[96];
    if (w->enableDebug) {
        snprintf(t, sizeof t, "PW %04d FWD %04d REFL %04d SWR %03.02f (%X)", w->rawIn.load(), w->rawFwd.load(),
                 w->rawRefl.load(), w->swr.load(), w->tinyVamp.load());
        stripText(w, 5, 275, t, 250, 0, 0);
        const char* type = NetworkTypeText(DecodeModoFromTuneval(w->tuneValue));
        snprintf(t, sizeof t, "freq %lu L%i,C%i,%s", static_cast<unsigned long>(w->measuredFrequency.load()),
                 w->tuneL.load(), w->tuneC.load(), type ? type : "ByP");
        stripText(w, 500, 275, t, 250, 0, 0);
    }
    int hints = w->hintFlags;
    // Both hints use the same place on screen, so bit 0 wins when both are set.
    if (hints & 1)
        stripText(w, 5, 350, "Entering second function...", 250, 250, 250);
    else if (hints & 2)
        stripText(w, 5, 350, "ATU ByPass not saved!", 250, 250, 250);

    static const int bx0[7] = {1, 115, 265, 405, 525, 605, 715};
    static const int bx1[7] = {110, 260, 400, 520, 600, 710, 799};
    for (int i = 0; i < 7; i++) box(w, bx0[i], bx1[i], 278, 303, 200);
    // Starts empty because GetLblInterface writes nothing for a mode outside 0 to 2.
    char iface[12] = "";
    GetLblInterface(w->workMode, iface);
    stripText(w, 10, 298, iface, 0, 200, 255);
    stripText(w, 125, 298, (w->ampStatus0 & 1) ? "Coax:RX+TX" : "  Coax:RTX", 0, 200, 255);
    stripText(w, 275, 298, BandBoxText(w).c_str(), 0, 200, 255);
    int att = w->attenuator;
    if (w->standby == 1)
        snprintf(t, sizeof t, "Att %s", AttVectStr[4]);
    else
        snprintf(t, sizeof t, "Att %sdB", AttVectStr[att >= 0 && att <= 4 ? att : 0]);
    stripText(w, 415, 298, t, 0, 200, 255);
    snprintf(t, sizeof t, "Ant %d", w->antennaIdx.load() + 1);
    stripText(w, 535, 298, t, 0, 200, 255);
    stripText(w, 615, 298, w->atuBypass ? "Atu: Bpy" : "Atu: On", 0, 200, 255);
    if (w->remoteMode == 1) {
        bool fault = w->remoteFault == 1;
        stripText(w, 725, 298, "Remote", fault ? 250 : 0, fault ? 0 : 200, fault ? 0 : 255);
    } else {
        stripText(w, 725, 298, "Local", 0, 200, 255);
    }

    box(w, 1, 400, 307, 332, 100);
    box(w, 405, 799, 307, 332, 100);
    // A nonzero tempMode converts both readings to Fahrenheit for display; the stored values stay
    // in Celsius.
    if (w->tempMode)
        snprintf(t, sizeof t, "PA Temp1: %04.01f°F      Temp2: %04.01f°F", ConversionCelsius_to_Fahrenheit(w->temp1),
                 ConversionCelsius_to_Fahrenheit(w->temp2));
    else
        snprintf(t, sizeof t, "PA Temp1: %04.01f°C      Temp2: %04.01f°C", w->temp1.load(), w->temp2.load());
    stripText(w, 10, 327, t, 0, 200, 0);
    double volts = CalvTensVadcAmp(w, w->tinyVamp);
    // Full scale is 4096 counts for 14.05 A, so a raw 2048 gives 7.025 and prints as "07.0A".
    double amps = w->rawCurrent / 4096.0 * 14.05;
    // ampVariant is a character. For variants other than '1' a voltage above 20 is shown as
    // dashes, while the current is still printed.
    if (w->ampVariant != '1' && volts > 20)
        snprintf(t, sizeof t, "PA Voltage: -----       Current: %04.01fA", amps);
    else
        snprintf(t, sizeof t, "PA Voltage: %04.01fV       Current: %04.01fA", volts, amps);
    stripText(w, 415, 327, t, 0, 200, 0);
}

void DrawParameters(Works* w) {
    // A failed link leaves the page area to others: neither the setup pages nor the main strip is
    // drawn.
    if (w->failedLink > 0) return;
    int menu = w->menuIndex;
    int pages = w->pageFlags;
    // Setup pages take over for menus 1 and 2, for bit 2 of updateFlags, and for bit 1 or 2 of
    // pageFlags.
    if (menu == 1 || menu == 2 || (w->updateFlags & 4) || (pages & 2) || (pages & 4)) {
        DrawSetupPages(w);
        return;
    }
    // Tests the whole value, not a bit: 1 alone suppresses the strip, while 3 has already gone to
    // the setup pages above.
    if (pages == 1) return;
    DrawMainStrip(w);
}

// The order matters. drawBar fills the key area and would cover captions drawn earlier,
// liveCaptions must update the texts before captions reads them, and the error tiles come after
// the page so that they lie on top of it.
void LoadButtons(Works* w, RixParams radioParams) {
    drawBar(w);
    liveCaptions(w);
    captions(w);
    DrawParameters(w);
    DrawError(w);
    ViewStatusInfo(w, radioParams);
    ViewStatusTX(w);
}
