/*
 * Applies the chosen work mode to the two link switches, so that at most one of them stays on in
 * modes 0 to 2. A link thread is started just when its switch goes from '0' to '1', so repeating a
 * call in the same mode starts no second one. The settings command is queued last, after the
 * switches have changed.
 */
#include "ui/workmode.h"

#include "amp/linear.h"
#include "core/threads.h"
#include "core/works.h"
#include "ui/errors.h"

namespace {
constexpr int kErrExtIo = 8;
}  // namespace

void SetModeWorkIDX(Works* works) {
    Setup* s = works->setup;
    switch (works->workMode) {
        case 1:
            if (s->EnableSerial == '0') {
                s->EnableSerial = '1';
                StartThreadRIX(works);
            }
            if (s->EnableCatSerial == '1') s->EnableCatSerial = '0';
            break;
        case 2:
            if (s->EnableCatSerial == '0') {
                s->EnableCatSerial = '1';
                StartThreadCATserial(works);
            }
            if (s->EnableSerial == '1') {
                s->EnableSerial = '0';
                // With the link off, its missing-data error would no longer apply.
                DeleteErrore(works, kErrExtIo);
            }
            break;
        case 0:
            if (s->EnableSerial == '1') {
                s->EnableSerial = '0';
                DeleteErrore(works, kErrExtIo);
            }
            if (s->EnableCatSerial == '1') s->EnableCatSerial = '0';
            break;
        default:
            break;
    }
    IncPNTIn_CMDLinear(kCmdWriteSettings, works);
}
