/*
 * Sets the station record and the tunable globals to their start values, and passes single-byte
 * commands through a one-place mailbox in the record. InitGlobalVar has to run before files are
 * loaded, since it overwrites whatever is there.
 */
#include "core/works.h"

const char* const kVersionText = "0.059";

std::atomic<double> TIME_LONG_PRESS{0.5};
AInt number_ofStep_meter_FWD{60}, number_ofStep_meter_REFL{60}, number_ofStep_meter_SWR{60},
    number_ofStep_meter_PW{60};
AInt fattoremedia{2};
std::atomic<double> PeakDecrement{1.0};
AInt PeakDecrementTime{1}, TimerPeakSec{3000};

void InitGlobalVar(Works* w) {
    w->running = 1;
    w->reloadMainImage = 1;
    w->standby = 1;
    // -1 marks no socket, as 0 is a valid descriptor.
    w->wsSock = -1;
    w->viewNumber = 1;
    w->tickPeriod = 60000;
    w->frequency = 14070000;
    w->lastFrequency = 14070000;
    w->spectrumSpan = 160000;
    w->freqPeriodTime = 10;
    w->tsPwIn = 4095;
    w->tsFwd = 4095;
    w->tsRefl = 1500;
    w->tsCurrent = 3700;
    w->tinyCmd = 176;
    w->maxTemperature = 60.0f;
    w->maxTemperature2 = 80.0f;
    w->maxTempAllowed = 60;
    w->pSpar1 = 1;
    w->pSpar2 = 1000;
    w->gmPar1 = 2;
    w->gmPar2 = 100;
    w->isteresi1 = 1;
    w->isteresi2 = 1;
    w->sentBandRow = -1;
    w->errorsBlocked = 1;
    w->memCol = -1;
    w->numBanco = 1;
    w->maxBank = 20;
    w->bandRowIdx = -1;
    w->workMode = -1;
    w->ampRegion = 0xFF;
    w->ampVariant = 0xFF;
    w->audioFrameSamples = 240;
    w->audioFormat = 2;
    w->audioRate = 48000;
    w->tcpPort = 6666;
    w->audioBuffers = 20;
    w->fanPercent = -1;
    w->cpuPercVentola = 70;
    w->cpuTempVentola = 75;
    if (w->setup) w->setup->AutoTuneTipo = '0';
    // These repeat the initial values of the globals above, so a changed default has to be changed
    // in both places.
    TIME_LONG_PRESS = 0.5;
    number_ofStep_meter_FWD = 60;
    number_ofStep_meter_REFL = 60;
    number_ofStep_meter_SWR = 60;
    number_ofStep_meter_PW = 60;
    fattoremedia = 2;
    PeakDecrement = 1.0;
    PeakDecrementTime = 1;
    TimerPeakSec = 3000;

    // The list takes pointers of one type, so a field that is not an AInt needs another loop or
    // its own line.
    for (AInt* f : {&w->tunerReply, &w->atuBypass, &w->wsConnected, &w->paramIdx, &w->paramItem,
                    &w->remoteMode, &w->antennaIdx, &w->anSelect, &w->cmdBurst, &w->pageFlags,
                    &w->failedLink, &w->manualTxFlags, &w->rixTuneHold, &w->retryTotal, &w->updateFlags,
                    &w->memRow, &w->filterRow, &w->resetMarker, &w->commWarnHold, &w->hintFlags,
                    &w->playbackReady, &w->remoteFault, &w->logReset, &w->filterView,
                    &w->cpuFan, &w->cpuFanSent, &w->fineTune})
        *f = 0;
    for (AU8* f : {&w->enablePwrPeak, &w->viewTimeStr, &w->viewTemp, &w->enableDebug, &w->enableLogTemp})
        *f = 0;
    w->tuneValue = 0;
    w->ft817Frequency = 0;
}

// Zero means the mailbox is empty, so 0 cannot be sent as a command. While tinyConsumer is set,
// the caller keeps trying until the pending byte is taken. Without a consumer the newest command
// wins: 0xB5 posted over a waiting 0xC5 replaces it.
void PostTinyCmd(Works* w, uint8_t cmd) {
    for (;;) {
        // Reset on each pass, because a failed exchange writes the byte it found into expected.
        uint8_t expected = 0;
        if (w->tinyPending.compare_exchange_weak(expected, cmd)) return;
        if (!w->tinyConsumer.load()) {
            w->tinyPending = cmd;
            return;
        }
    }
}
