/*
 * Checks the sensor conversion, the temperature supervision and the fan control by calling them
 * directly, with no link thread running. step() feeds one temperature to the supervision and fan()
 * one to the fan control; the commands they queue are then read from the ring as numbers. The
 * error list, the ring and the last fan percentages stay in w from call to call, so the order of
 * the steps within a test matters. Draining the ring also empties it, so each comparison covers
 * what was queued since the drain before.
 */
#include <gtest/gtest.h>

#include "amp/thermal.h"
#include "config/table_support.h"
#include "config/tables.h"

namespace {

// The resistances noted below fit 10 kOhm * reading / (4095 - reading): 1424 gives 14240 / 2671 =
// 5.331 kOhm. Results are held to -10..80 degrees, and the clamped cases have tolerance 0 because
// they must hit the bound exactly.
TEST(CalcolaTemp, ReadingsToDegrees) {
    const struct {
        int reading;
        float degrees, tolerance;
    } cases[] = {
        {2048, 25.0f, 0.05f},  // R = 10.005 kOhm
        {4095, -10.0f, 0.0f},  // open divider
        {0, 80.0f, 0.0f},      // shorted sensor
        {4000, -10.0f, 0.0f},  // colder than the table: -40, clamped
        {3500, -10.0f, 0.0f},  // R = 58.8 kOhm, about -12: clamped
        {1424, 40.11f, 0.01f},  // R = 5.331 kOhm, between the 40 and 45 degree pairs
        {690, 66.33f, 0.01f},   // R = 2.026 kOhm, between 65 and 70
        {400, 80.0f, 0.0f},    // R = 1.083 kOhm, above 80: clamped
    };
    for (auto c : cases) EXPECT_NEAR(CalcolaTemp(c.reading), c.degrees, c.tolerance) << c.reading;
}

// With a limit of 60 and a hysteresis of 1, the band between warning and alarm runs from 59 to 60
// degrees. The default codes of step() are 2, 0 and 23; tests that pass 22, 21 and 24 supervise
// the other sensor.
class Thermal : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        w->maxTemperature = 60.0f;
        w->isteresi1 = 1;
        w->isteresi2 = 1;
        w->startupDone = 1;
    }
    // Runs the supervision at temperature t; returns its own lines (the error list prints too).
    std::string step(float t, int alarm = 2, int after = 0, int warn = 23) {
        testing::internal::CaptureStderr();
        GestTemperatureFunction(w, alarm, after, warn, t, 60.0f);
        std::string all = testing::internal::GetCapturedStderr(), own;
        // Cuts the output into lines with their newline kept, so that the results compare exactly;
        // a last line without a newline runs to the end of the text.
        for (size_t at = 0; at < all.size();) {
            size_t end = all.find('\n', at);
            end = end == std::string::npos ? all.size() : end + 1;
            std::string line = all.substr(at, end - at);
            if (line.rfind("!!!!", 0) == 0 || line.rfind("PROTEZIONE", 0) == 0) own += line;
            at = end;
        }
        return own;
    }
    // The row count is a separate field and has to match the vector.
    void curve(std::vector<FanRow> rows) {
        w->fanRows = rows;
        w->fanRowCount = (int)rows.size();
    }
    // One fan-control pass at temperature t; the link has sent whatever was queued before.
    std::vector<int> fan(float t) {
        w->temp1 = t;
        // Keeps the second sensor cooler, so that t is the temperature that counts.
        w->temp2 = t - 5;
        w->fanPending = 0;
        testing::internal::CaptureStderr();
        searchPercentVentola(w);
        testing::internal::GetCapturedStderr();
        return DrainRing(w);
    }
};

// The alarm starts above 60 and ends below 59, so 59.0 still holds it and 58.9 ends it. Commands
// 18, 16 and 20 go out once at the start and 19 at the end. Code 21 then stays listed until the
// next alarm, at 60.5, takes it off.
TEST_F(Thermal, AlarmWarningAndHysteresisSequence) {
    using V = std::vector<int>;
    const struct {
        float t;
        bool warn, alarm, after;
        V commands;
        const char* printed;
    } steps[] = {
        {58.0f, false, false, false, {}, ""},
        {59.5f, true, false, false, {}, "!!!! WARNING: Quasi in Temperatura!! (22)\n"},
        {60.0f, true, false, false, {}, ""},  // the limit itself is still the warning band
        {60.1f, false, true, false, {18, 16, 20}, "PROTEZIONE ON -------------\n!!!!  TEMP ALLARM: 60.10 (22)\n"},
        {61.0f, false, true, false, {}, ""},
        {59.5f, false, true, false, {}, ""},  // the alarm stays in the band
        {59.0f, false, true, false, {}, ""},
        {58.9f, false, false, true, {19}, "!!!! END TEMPERATURE ERROR (22)\n"},
        {59.5f, true, false, true, {}, "!!!! WARNING: Quasi in Temperatura!! (22)\n"},
        {58.0f, false, false, true, {}, "!!!! WARNING: Warning Temperatura Rientrato!! (22)\n"},
        {60.5f, false, true, false, {18, 16, 20}, "PROTEZIONE ON -------------\n!!!!  TEMP ALLARM: 60.50 (22)\n"},
    };
    for (auto& s : steps) {
        std::string printed = step(s.t, 22, 21, 24);
        EXPECT_EQ(ExistError(w, 24) != 0, s.warn) << s.t;
        EXPECT_EQ(ExistError(w, 22) != 0, s.alarm) << s.t;
        EXPECT_EQ(ExistError(w, 21) != 0, s.after) << s.t;
        EXPECT_EQ(DrainRing(w), s.commands) << s.t;
        EXPECT_EQ(printed, s.printed) << s.t;
    }
}

TEST_F(Thermal, AlarmWritesAProtectionRecordWhenLogging) {
    w->enableLogTemp = 1;
    w->logReset = 1;
    step(61.0f);
    EXPECT_EQ(w->logReset, 0);
    std::string log = readFile("/opt/set/LOGtemp.txt");
    EXPECT_EQ(log.rfind(";TX,Temp1,Temp2,FDD,SWR\n", 0), 0u);
    EXPECT_NE(log.find(" -> protezione attiva\n"), std::string::npos);
    w->enableLogTemp = 0;
    // With the file gone, the last check shows that an alarm without logging does not create it.
    std::remove(path("/opt/set/LOGtemp.txt").c_str());
    // Ends the alarm in force first; without this, the next 61 degrees would not count as a new
    // alarm.
    step(58.0f);
    step(61.0f);
    EXPECT_FALSE(exists("/opt/set/LOGtemp.txt"));
}

TEST_F(Thermal, AmplifierAlreadyInStandbyStaysThereAfterTheAlarm) {
    // Standby was asked for before the alarm, so the end of the alarm must not queue 19, which
    // would put the amplifier back into operation.
    w->standbyRequested = 1;
    step(61.0f);
    EXPECT_EQ(DrainRing(w), (std::vector<int>{18, 16, 20}));
    step(55.0f);
    EXPECT_TRUE(DrainRing(w).empty());
}

TEST_F(Thermal, BackIntoOperationOnlyWhenTheLastAlarmEnds) {
    step(61.0f, 2, 0, 23);
    // Standby now comes from the first alarm and not from the operator. The second alarm must not
    // mistake it for the operator's wish, or 19 would be missing at the end.
    w->standbyRequested = 1;  // the link has sent the bypass
    step(61.0f, 22, 21, 24);
    EXPECT_EQ(DrainRing(w), (std::vector<int>{18, 16, 20, 18, 16, 20}));
    // The first sensor has cooled but code 22 is still listed, so nothing is queued until that
    // alarm ends too.
    step(55.0f, 2, 0, 23);
    EXPECT_TRUE(DrainRing(w).empty());
    step(55.0f, 22, 21, 24);
    EXPECT_EQ(DrainRing(w), std::vector<int>{19});
}

TEST_F(Thermal, FrozenErrorListStillSwitchesProtectionsOnOnce) {
    // While this is set, code 2 does not get into the list and command 20 is left out. That the
    // alarm is in force must therefore be remembered outside the list, or each status reply would
    // queue 18 and 16 again.
    w->errorsBlocked = 1;
    step(61.0f);
    EXPECT_EQ(DrainRing(w), (std::vector<int>{18, 16}));
    EXPECT_FALSE(ExistError(w, 2));
    step(61.5f);  // the next status reply: the alarm is in force already
    EXPECT_TRUE(DrainRing(w).empty());
    EXPECT_EQ(step(55.0f), "!!!! END TEMPERATURE ERROR (2)\n");
    EXPECT_TRUE(DrainRing(w).empty());  // it did not take the amplifier out, so it does not put it back
}

TEST_F(Thermal, AlarmClearedByTheOperatorWhileHotComesBack) {
    step(61.0f);
    DrainRing(w);
    // Takes the code off the list while the temperature is still 61, so the next pass has to start
    // the whole alarm again, commands included.
    DeleteErrore(w, 2);
    step(61.0f);
    EXPECT_TRUE(ExistError(w, 2));
    EXPECT_EQ(DrainRing(w), (std::vector<int>{18, 16, 20}));
    step(55.0f);
    EXPECT_EQ(DrainRing(w), std::vector<int>{19});
}

TEST_F(Thermal, ProtectionsOff) {
    testing::internal::CaptureStderr();
    AttivaDisattivaProtezione(w, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "PROTEZIONE OFF -------------\n");
    EXPECT_EQ(DrainRing(w), std::vector<int>{17});
}

// The curve is a staircase without interpolation: 59.9 still gets the 50 % of the 50 degree row,
// and 60 gets 100 %.
TEST_F(Thermal, FanCurveLookup) {
    curve({{40, 0}, {50, 50}, {60, 100}});
    const struct {
        float t;
        int pct;
    } cases[] = {{45, 0}, {50, 50}, {75, 100}, {30, 0}, {59.9f, 50}, {60, 100}};
    for (auto c : cases) {
        // -1 is on no row of the curve, so no hysteresis from the case before holds the result
        // back.
        w->fanPercent = -1;
        fan(c.t);
        EXPECT_EQ(w->fanTarget, c.pct) << c.t;
        EXPECT_EQ(w->fanPercent, c.pct) << c.t;
    }
    EXPECT_EQ(SearchTemperatureFromVentola(w, 50), 50.0f);
    // The reverse lookup needs an exact percentage; 70 is in no row and gives 0.
    EXPECT_EQ(SearchTemperatureFromVentola(w, 70), 0.0f);
}

TEST_F(Thermal, FanHysteresis) {
    curve({{30, 0}, {40, 50}, {50, 100}});
    w->fanPercent = 0;
    w->cpuFanSent = 70;
    EXPECT_EQ(fan(41.0f), std::vector<int>{23});
    EXPECT_EQ(w->fanPercent, 50);
    EXPECT_EQ(w->fanPending, 1);
    // Going down, the 40 degree step is left only below 40 - 1 = 39, so 39.5 keeps 50 % and 38.9
    // drops to 0.
    EXPECT_TRUE(fan(39.5f).empty());
    EXPECT_EQ(w->fanPercent, 50);
    // Only the first command is compared, as the controller fan is looked at again once the
    // amplifier fan stops, and its record goes from 70 to 0.
    EXPECT_EQ(fan(38.9f).front(), 23);
    EXPECT_EQ(w->fanPercent, 0);
    EXPECT_EQ(w->cpuFanSent, 0);
}

TEST_F(Thermal, FanWaitsForStartupAndForThePendingCommand) {
    curve({{30, 0}, {40, 50}});
    w->fanPercent = 0;
    w->startupDone = 0;
    EXPECT_TRUE(fan(45.0f).empty());
    w->startupDone = 1;
    w->fanPending = 1;
    w->temp1 = 45.0f;
    // Called directly because fan() would clear fanPending first.
    searchPercentVentola(w);
    EXPECT_TRUE(DrainRing(w).empty());
}

// 100 % is in no row, so there is no step to hold on to and the fan goes straight to the 50 % of
// the 40 degree row.
TEST_F(Thermal, PercentageOutsideTheCurveGivesWayAtOnce) {
    curve({{30, 0}, {40, 50}, {50, 80}});
    w->fanPercent = 100;  // the start-up burst
    EXPECT_EQ(fan(45.0f), std::vector<int>{23});
    EXPECT_EQ(w->fanPercent, 50);
}

TEST_F(Thermal, NoCurveLeavesTheFanAlone) {
    curve({});
    w->fanPercent = 100;
    EXPECT_TRUE(fan(70.0f).empty());
    EXPECT_EQ(w->fanPercent, 100);
}

// The controller fan starts at 75 and stops below 75 - 1 = 74: 74.5 keeps it on and 73.9 stops it.
// The amplifier stays at 25 degrees meanwhile, which keeps its own fan at 0.
TEST_F(Thermal, ControllerTemperatureFan) {
    curve({{30, 0}, {40, 50}});
    w->fanPercent = 0;
    w->cpuTempVentola = 75;
    w->cpuPercVentola = 70;
    const struct {
        float cpu, gpu;
        std::vector<int> commands;
        int sent;
    } steps[] = {
        {60.0f, 61.0f, {}, 0},
        {74.0f, 75.0f, {41}, 70},  // the hotter of the two counts
        {74.5f, 70.0f, {}, 70},    // inside the hysteresis
        {73.9f, 50.0f, {41}, 0},
    };
    for (auto& s : steps) {
        w->cpuTemp = s.cpu;
        w->gpuTemp = s.gpu;
        EXPECT_EQ(fan(25.0f), s.commands) << s.cpu;
        EXPECT_EQ(w->cpuFanSent, s.sent) << s.cpu;
    }
    // with the amplifier fan running the controller fan is not looked at
    w->cpuTemp = 90.0f;
    EXPECT_EQ(fan(41.0f), std::vector<int>{23});
    EXPECT_TRUE(fan(41.0f).empty());
}

}  // namespace
