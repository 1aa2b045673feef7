/*
 * Changes the view picture, the band bank and the work mode, and starts or cancels automatic
 * tuning. Leaving the status page goes through SetWorkImg, which picks the picture, loads it and
 * sets it as the background. A bank or mode change updates the shared station state first, then
 * saves or applies it. GoTune checks the mode bits before StartAutotune, which sets the first
 * tuning step and queues the amplifier commands in the order they must arrive.
 */
#include "ui/views.h"

#include <cstdio>

#include "amp/linear.h"
#include "config/setup.h"
#include "config/tables.h"
#include "core/works.h"
#include "gfx/fb.h"
#include "gfx/plot.h"
#include "gfx/png.h"
#include "measure/autotune.h"
#include "ui/workmode.h"

namespace {

struct ViewPicture {
    const char* other;
    const char* w120;
};
const ViewPicture kViewPictures[3] = {{"img1", "img1b"}, {"img3", "img3b"}, {"img1", "img1b"}};

}  // namespace

void SetWorkImg(Works* w) {
    int view = w->viewNumber;
    // A view outside 1 to 5 keeps the previous image name, but the picture is still loaded again.
    if (view >= 1 && view <= 3) {
        const ViewPicture& p = kViewPictures[view - 1];
        w->imageName.set(w->ampVariant == '1' ? p.w120 : p.other);
    } else if (view == 4 || view == 5) {
        // View 5 uses half of each view 4 value: 16 to 8, 160000 to 80000 and 854 to 427.
        divX = view == 4 ? 16 : 8;
        w->spectrumSpan = view == 4 ? 160000 : 80000;
        xRangeEnd = view == 4 ? 854 : 427;
        w->imageName.set("m5a");
    }
    getPng(w, 1);
    fbSetBack(w->fb);
    // Undoes the switch that the status page turns on, since only work mode 1 keeps this link.
    if (w->workMode != 1) w->setup->EnableSerial = '0';
}

int EscFromStatus(Works* w) {
    if (!(w->pageFlags & 1)) return 0;
    w->pageFlags = w->pageFlags & ~1;
    SetWorkImg(w);
    return 1;
}

void ChangeBanco(Works* w) {
    int bank = w->numBanco + 1;
    // Wraps after the last bank: with maxBank 3, bank 2 is followed by bank 0.
    if (bank >= w->maxBank) bank = 0;
    w->numBanco = bank;
    writeSetup(w);
    LoadAllBankTable(w, bank);
    // The old row index belonged to the table that has just been replaced.
    w->bandRowIdx = -1;
}

void ChangeInterfaceBanco(Works* w) {
    int mode = w->workMode + 1;
    if (mode > 2) mode = 0;
    w->workMode = mode;
    SetModeWorkIDX(w);
    SaveToBank(w, w->numBanco, w->antennaIdx);
}

void StartAutotune(Works* w) {
    if (w->atuBypass) return;
    int state;
    if (w->fineTune == 1) {
        fprintf(stderr, "TUNE FINE------------!!!!!!!!!!!!!!!!!!!!!!!!!!\n ");
        state = 200;
    } else {
        char tipo = w->setup->AutoTuneTipo;
        fprintf(stderr, "TUNE COMPLETE------------ TIPO: %c !!!!!!!!!!!!!!!!!!!!!!!!!!\n ", tipo);
        // Selects the entry step of the tuning sequence: 200 for fine, 0 for complete type '0',
        // 450 for other types.
        state = tipo == '0' ? 0 : 450;
    }
    w->tuneStepState = state;
    IncPNTIn_CMDLinear(kCmdProtectionsOn, w);
    IncPNTIn_CMDLinear(kCmdAttenuatorTune, w);
    // Must be set before the thresholds are queued, because the command text is built from the
    // station state; 4095 becomes its first four digits.
    w->tsPwIn = 4095;
    IncPNTIn_CMDLinear(kCmdThresholds, w);
    w->atuBypass = 0;
    IncPNTIn_CMDLinear(kCmdClearProtections, w);
    IncPNTIn_CMDLinear(kCmdProtectionsOff, w);
    w->cmdBurst = 1;
    w->tuneRunning = 1;
    if (w->ampStatus0 & 1) {
        w->anSelect = 0;
        IncPNTIn_CMDLinear(kCmdAnSelect, w);
    }
    fprintf(stderr, "--------- START AUTO TUNE (%x) %i\n", w->autoTuneMode.load(), state);
}

void GoTune(Works* w) {
    // Bit 7 blocks cancelling as well as starting, so it is tested before the running tune.
    if (w->tuneEnabled & 0x80) return;
    if (w->tuneRunning) {
        fprintf(stderr, "esc tune TUNEMENU\n");
        EscAutoTune(w, 0);
        return;
    }
    fprintf(stderr, "c-START TUNE (%x)!!\n", w->autoTuneMode.load());
    uint8_t mode = w->autoTuneMode;
    // Bit 0 must be set and bit 3 clear: 0x01 starts a tune, 0x09 does not.
    if ((mode & 0x01) && !(mode & 0x08)) {
        StartAutotune(w);
        fprintf(stderr, "b-START TUNE %i!!\n", w->tuneStepState.load());
        if (w->workMode == 1) {
            // Clears bit 6 and sets bit 4, so 0x41 becomes 0x11. The atomic operations leave bits
            // changed by other threads intact.
            w->autoTuneMode.fetch_and(static_cast<uint8_t>(~0x40));
            w->autoTuneMode.fetch_or(0x10);
            fprintf(stderr, "a-START TUNE!!\n");
        }
    }
}
