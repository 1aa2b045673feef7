/*
 * Turns sensor readings into degrees, raises and ends temperature alarms, and chooses the speed of
 * two fans. The functions share the Works state and reach the amplifier by queueing commands with
 * IncPNTIn_CMDLinear. Hysteresis keeps them from toggling: isteresi1 for alarms, isteresi2 for
 * both fans. An alarm is tracked both in the error list and in tempAlarmMask, because the list can
 * be frozen while the alarm still has to be remembered.
 */
#include "amp/thermal.h"

#include <algorithm>
#include <cstdio>

#include "amp/linear.h"
#include "config/tables.h"
#include "core/works.h"
#include "ui/errors.h"

// Resistance must fall from row to row: CalcolaTemp stops at the first row below the measured
// value and interpolates back to the row before it.
const float K_T_R[34][2] = {
    {-40, 347.808f}, {-35, 248.591f}, {-30, 179.973f}, {-25, 131.832f}, {-20, 97.679f}, {-15, 73.119f},
    {-10, 55.301f},  {-5, 42.257f},   {0, 32.582f},    {5, 25.324f},    {10, 19.847f},  {15, 15.679f},
    {20, 12.478f},   {25, 10.0f},     {30, 8.068f},    {35, 6.552f},    {40, 5.353f},   {45, 4.399f},
    {50, 3.635f},    {55, 3.02f},     {60, 2.521f},    {65, 2.115f},    {70, 1.783f},   {75, 1.51f},
    {80, 1.284f},    {85, 1.096f},    {90, 0.939f},    {95, 0.808f},    {100, 0.698f},  {105, 0.605f},
    {110, 0.527f},   {115, 0.46f},    {120, 0.403f},   {125, 0.354f},
};

namespace {

constexpr float kTempMin = -10.0f, kTempMax = 80.0f;

bool fanCurveHas(Works* works, int percent) {
    for (int i = 0; i < works->fanRowCount; i++)
        if (works->fanRows[i].percent == percent) return true;
    return false;
}

// Each row holds from its own temperature up to the next one's, so the rows must rise in
// temperature. With rows 30/0, 40/50 and 50/100, 45 degrees gives 50, 50 degrees gives 100, and 10
// degrees gets the first row's 0. Needs at least one row.
int curvePercent(Works* works, float t) {
    int n = works->fanRowCount;
    const auto& rows = works->fanRows;
    int pct = rows[0].percent;
    for (int i = 0; i + 1 < n; i++)
        if (rows[i].temperature <= t && t < rows[i + 1].temperature) return rows[i].percent;
    if (t >= rows[n - 1].temperature) pct = rows[n - 1].percent;
    return pct;
}

void amplifierFan(Works* works, float t) {
    if (works->fanRowCount <= 0) return;  // no curve: the fan stays as the start-up burst left it
    int target = curvePercent(works, t);
    works->fanTarget = target;
    int current = works->fanPercent;
    if (target == current) return;
    // A percentage the curve never asks for (the start-up 100 % on a curve without it) has no
    // step to hold on to, so it gives way at once.
    bool mayDecrease = !fanCurveHas(works, current) ||
                       t < SearchTemperatureFromVentola(works, current) - works->isteresi2;
    // Speeding up happens at once, slowing down only after a real drop: if 50 % starts at 40
    // degrees and isteresi2 is 3, the fan slows below 37.
    if (target > current || mayDecrease) {
        IncPNTIn_CMDLinear(kCmdFan, works);
        works->fanPending = 1;
        works->fanPercent = target;
        // With the amplifier fan stopped, searchPercentVentola goes on to controllerFan, which
        // then compares against 0 and sends its percentage afresh if one is due.
        if (target == 0) works->cpuFanSent = 0;
        fprintf(stderr, "--->1 VENTOLA: %d (%02.02f°C)\n", target, t);
    }
}

void controllerFan(Works* works) {
    float c = std::max((float)works->cpuTemp, (float)works->gpuTemp);
    int limit = works->cpuTempVentola;
    int fan = c >= limit ? (int)works->cpuPercVentola : 0;
    works->cpuFan = fan;
    int sent = works->cpuFanSent;
    // Between the two thresholds the last command stands. With a limit of 60 and isteresi2 of 5
    // the fan starts at 60, keeps running at 57 although fan is already 0 there, and stops below
    // 55.
    if (fan != sent && (fan > sent || c < limit - works->isteresi2)) {
        IncPNTIn_CMDLinear(kCmdCpuFan, works);
        works->cpuFanSent = fan;
        fprintf(stderr, "--->2 VENTOLA CPU: %d (%02.02f°C)\n", fan, c);
    }
}

}  // namespace

float CalcolaTemp(int reading) {
    if (reading >= 4095) return kTempMin;  // open divider: the coldest end
    // Ratio of a divider with 10 kOhm on the other side. A reading of 1365 gives 13650 / 2730 =
    // 5.0 kOhm, between the rows for 40 and 45 degrees, and interpolates to about 41.9. A reading
    // of 4095 would divide by zero, hence the return above.
    float r = reading * 10.0f / (4095 - reading);
    float t;
    if (r > K_T_R[0][1]) {
        t = K_T_R[0][0];
    } else {
        int i = 1;
        while (i < 34 && K_T_R[i][1] >= r) i++;
        // The resistance is no higher than the last row's, as with a reading of 0: the hottest end
        // is reported.
        if (i == 34) {
            t = kTempMax;
        } else {
            float t0 = K_T_R[i - 1][0], r0 = K_T_R[i - 1][1], t1 = K_T_R[i][0], r1 = K_T_R[i][1];
            t = t0 + (t1 - t0) * (r0 - r) / (r0 - r1);
        }
    }
    return std::clamp(t, kTempMin, kTempMax);
}

void AttivaDisattivaProtezione(Works* works, int on) {
    if (on == 1) {
        IncPNTIn_CMDLinear(kCmdProtectionsOn, works);
        IncPNTIn_CMDLinear(kCmdBothAttenuators, works);
        fprintf(stderr, "PROTEZIONE ON -------------\n");
    } else {
        IncPNTIn_CMDLinear(kCmdProtectionsOff, works);
        fprintf(stderr, "PROTEZIONE OFF -------------\n");
    }
}

void GestTemperatureFunction(Works* works, int alarmCode, int afterCode, int warnCode, float temperature,
                             float limit) {
    float lower = limit - works->isteresi1;
    // Alarm codes share one 32-bit mask, so codes used here must differ in their low five bits.
    uint32_t bit = 1u << (alarmCode & 31);
    bool inForce = works->tempAlarmMask & bit;
    if (temperature > limit) {
        if (ExistError(works, alarmCode)) return;
        // While the error list is frozen the alarm cannot be listed; without this it would start
        // again on every status reply and flood the command ring.
        if (inForce && (works->errorsBlocked & 1)) return;
        DeleteErrore(works, warnCode);
        DeleteErrore(works, afterCode);
        AddErrore(works, alarmCode);
        AttivaDisattivaProtezione(works, 1);
        if (works->enableLogTemp == 1) {
            LogTempFunction(works, 1);
            works->logReset = 0;
        }
        // An over-temperature takes the amplifier out of the RF path (bypass); it goes back into
        // operation when the last temperature alarm ends, and only if an alarm took it out.
        works->tempAlarmMask |= bit;
        // With the list frozen only the mask bit is kept. Once it is released the alarm is in
        // force but still unlisted, so this branch runs again in full and queues the bypass then.
        if (!(works->errorsBlocked & 1)) {
            if (!works->standbyRequested) works->tempBypassOwned = 1;
            IncPNTIn_CMDLinear(kCmdEnterBypass, works);
        }
        fprintf(stderr, "!!!!  TEMP ALLARM: %02.02f (%i)\n", temperature, alarmCode);
    } else if (temperature < lower) {
        // inForce also catches an alarm that began while the list was frozen and was never listed.
        if (ExistError(works, alarmCode) || inForce) {
            DeleteErrore(works, alarmCode);
            works->tempAlarmMask &= ~bit;
            if (works->tempAlarmMask == 0 && works->tempBypassOwned) {
                works->tempBypassOwned = 0;
                IncPNTIn_CMDLinear(kCmdLeaveBypass, works);
            }
            AddErrore(works, afterCode);
            fprintf(stderr, "!!!! END TEMPERATURE ERROR (%i)\n", alarmCode);
        }
        if (ExistError(works, warnCode)) {
            DeleteErrore(works, warnCode);
            fprintf(stderr, "!!!! WARNING: Warning Temperatura Rientrato!! (%i)\n", alarmCode);
        }
    } else if (!ExistError(works, alarmCode) && !ExistError(works, warnCode)) {
        // Between lower and limit, both included, a warning is raised once. A temperature falling
        // back from an alarm stays silent here, since the alarm remains listed until it drops
        // below lower.
        AddErrore(works, warnCode);
        fprintf(stderr, "!!!! WARNING: Quasi in Temperatura!! (%i)\n", alarmCode);
    }
}

void searchPercentVentola(Works* works) {
    float t = std::max((float)works->temp1, (float)works->temp2);
    if (works->startupDone != 1 || works->fanPending) return;
    amplifierFan(works, t);
    if (works->fanPercent == 0) controllerFan(works);
}

// The first row with this percentage wins, which is the lowest temperature on a rising curve. The
// 0 for "not found" looks like a real temperature, so amplifierFan asks fanCurveHas first.
float SearchTemperatureFromVentola(Works* works, int percent) {
    for (int i = 0; i < works->fanRowCount; i++)
        if (works->fanRows[i].percent == percent) return works->fanRows[i].temperature;
    return 0;
}
