// The antenna-table row of the working frequency: antenna, tuner, standby and attenuator.
#include <cstdio>

#include "amp/linear.h"
#include "config/tables.h"
#include "core/works.h"
#include "measure/time.h"
#include "ui/labels.h"
#include "ui/menus.h"

// Scans in table order, and both ends of a range count as inside. Where ranges overlap, the first
// match wins, or the last one when last is set.
int AntennaRowOf(Works* w, long f, bool last) {
    int count = w->antennaCount;
    if (count > kAntennaEntries) count = kAntennaEntries;
    int found = -1;
    for (int i = 0; i < count; i++) {
        const AntennaEntry& e = w->antennaTab[i];
        if (e.fStart <= f && f <= static_cast<long>(e.fStop)) {
            found = i;
            if (!last) break;
        }
    }
    return found;
}

void GestioneLoadTuneVal(Works* w, int resetIfNone) {
    // A running tune is left alone: no recall, reset or bypass is queued over it.
    if (w->tuneRunning) return;
    long segStart = 0, segEnd = 0;
    int firstSlot = 0, endSlot = 0;
    int idx = AtuIdxSearch(w->frequency, &segStart, &segEnd, &firstSlot, &endSlot);
    // The memory check answers 1 when neither the slot nor its segment holds a value.
    bool none = EsisteTuneValInTabRam(w, idx, firstSlot, endSlot, w->antennaIdx) == 1;
    if (!none)
        IncPNTIn_CMDLinear(kCmdRecallTune, w);
    else
        IncPNTIn_CMDLinear(resetIfNone ? kCmdTunerReset : kCmdTunerBypass, w);
}

void GestioneAntennaAutomatica(Works* w) {
    // 100 stays when no row matches. As it differs from -1, frequencyChange then rests until the
    // frequency moves.
    w->bandRowIdx = 100;
    long f = w->frequency;
    int row = AntennaRowOf(w, f, false);
    if (row < 0) return;
    w->bandRowIdx = row;
    const AntennaEntry& entry = w->antennaTab[row];
    struct {
        int ant, atu, ampEnable, att;
    } e = {entry.ant, entry.atu, entry.ampEnable, entry.att};

    // The table counts antennas from 1 and antennaIdx from 0, so entry 3 selects index 2. An entry
    // of 0 keeps the present antenna.
    if (e.ant != 0 && e.ant != w->antennaIdx + 1) {
        w->antennaIdx = e.ant - 1;
        if (w->menuIndex == 0) {
            char text[32];
            snprintf(text, sizeof text, "Auto %d", e.ant);
            SetCaption(0, 2, 1, text);
        }
        IncPNTIn_CMDLinear(kCmdSelectAntenna, w);
    }

    if (e.atu == 1) {
        IncPNTIn_CMDLinear(kCmdTunerBypass, w);
        fprintf(stderr, "TABLE CONFIG : BYPASS %i (%i)\n", e.atu, row);
    } else {
        // This must follow the antenna change, because the stored tune value is looked up with
        // antennaIdx.
        GestioneLoadTuneVal(w, 1);
    }

    if (e.ampEnable) {
        if (w->standby == 1) {
            LabelByPassNova(w, "Off");
            IncPNTIn_CMDLinear(kCmdLeaveBypass, w);
        }
        // The key position follows the table on each call, while the command is queued only when
        // the attenuator value really changes.
        w->attKeyPos = e.att;
        if (w->attenuator != e.att) {
            w->attenuator = e.att;
            IncPNTIn_CMDLinear(kCmdAttenuator, w);
        }
    } else if (w->standby == 0) {
        IncPNTIn_CMDLinear(kCmdEnterBypass, w);
        LabelByPassNova(w, "On");
    }
    SetAttenuatorLabel(w);
}
