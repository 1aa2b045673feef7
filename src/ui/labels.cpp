/*
 * Turns station state into the second caption line of the soft keys. Except for
 * SetManualTuneModeCaption, the writers do nothing unless their menu is on screen, so liveCaptions
 * can call them without checking. Text ends in SetCaption, which keeps its first 11 characters.
 */
#include "ui/labels.h"

#include <cstdio>

#include "core/works.h"
#include "gfx/fb.h"
#include "measure/tuner.h"
#include "ui/menus.h"

namespace {

bool shown(Works* w, int menu) { return w->menuIndex == menu; }

void writeLine(Works* w, int menu, int key, int line, const char* fmt, int value) {
    if (!shown(w, menu)) return;
    char text[32];
    snprintf(text, sizeof text, fmt, value);
    SetCaption(menu, key, line, text);
}

}  // namespace

const char* NetworkTypeText(int type) {
    switch (type) {
        case 1: return "CL";
        case 2: return "LC";
        case 0:
        case 3: return "ByP";
        // Callers must test for null before printing the result.
        default: return nullptr;
    }
}

void SetAttenuatorLabel(Works* w) {
    if (!shown(w, 0)) return;
    char text[32];
    int att = w->attenuator;
    // Standby replaces the value and drops the unit. Otherwise attenuator is an index: 2 shows
    // "3dB", and a value outside 0 to 4 shows "0dB".
    if (w->standby == 1)
        snprintf(text, sizeof text, "  %.7s", AttVectStr[4]);
    else
        snprintf(text, sizeof text, "  %.7sdB", AttVectStr[att >= 0 && att <= 4 ? att : 0]);
    SetCaption(0, 1, 1, text);
}

void SetModeWorkLabel(Works* w) { writeLine(w, 0, 0, 1, "BANK%i", w->numBanco); }

void LabelByPassATU(Works* w) {
    if (shown(w, 3)) SetCaption(3, 4, 1, w->atuBypass ? "   Bpy" : "   On");
}

void LabelByPassNova(Works* w, const char* text) {
    if (shown(w, 3)) SetCaption(3, 4, 1, text);
}

void LabelSAVEATU(Works* w) {
    writeLine(w, 8, 1, 1, "   %i", w->saveBank);
    // Antennas count from 0 inside and from 1 on screen.
    writeLine(w, 8, 2, 1, "     %i", w->saveAnt + 1);
}

void LblCOPY(Works* w) {
    writeLine(w, 10, 1, 1, "    %i", w->copyFrom);
    writeLine(w, 10, 2, 1, "    %i", w->copyTo);
}

void LblRESET(Works* w) {
    if (!shown(w, 11)) return;
    // A resetBank equal to maxBank selects all banks and has no number to show.
    if (w->resetBank == w->maxBank)
        SetCaption(11, 1, 1, "  ALL");
    else
        writeLine(w, 11, 1, 1, "    %i", w->resetBank);
}

void LblMenuAntenna(Works* w) {
    if (!shown(w, 6)) return;
    char text[12];
    // GetLblInterface leaves the buffer alone for an unknown mode, so loading the present caption
    // first keeps it on screen.
    std::string old = GetCaption(6, 1, 1);
    snprintf(text, sizeof text, "%s", old.c_str());
    GetLblInterface(w->workMode, text);
    SetCaption(6, 1, 1, text);
}

void ImpostaLblManuale(Works* w) {
    if (!shown(w, 4)) return;
    const char* type = NetworkTypeText(DecodeModoFromTuneval(w->tuneValue));
    if (type) SetCaption(4, 0, 1, type);
    writeLine(w, 4, 2, 1, "     %u", w->tuneL);
    writeLine(w, 4, 4, 1, "     %u", w->tuneC);
}

void SetManualTuneModeCaption(Works*, const char* caption) { SetCaption(4, 0, 1, caption); }
