// Command frames and the command catalogue texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "amp/link_ring.h"
#include "amp/linear.h"
#include "measure/tuner.h"
#include "support/station.h"

namespace {

// Formats the check value as two lower-case hex digits, the form that precedes the text in a
// frame; the third byte holds the terminator.
std::string crcHex(const char* text) {
    char d[3];
    snprintf(d, sizeof d, "%02x", Sys_Crc8Calculation(text, strlen(text)));
    return d;
}

TEST(LinkFrame, Crc8CheckValues) {
    EXPECT_EQ(Sys_Crc8Calculation("123456789", 9), 0xA1);
    EXPECT_EQ(Sys_Crc8Calculation("", 0), 0);
    EXPECT_EQ(crcHex("ST;") + "ST;", "4dST;");
    EXPECT_EQ(crcHex("VSM;") + "VSM;", "c2VSM;");
}

// Uses the returned length for the string, so an index without a command must return 0 to give the
// empty text expected below.
std::string build(Works* w, int index) {
    char text[64];
    int n = BuildLinearCommand(w, index, text, sizeof text);
    return std::string(text, n);
}

TEST(LinkCatalogue, TextsFromTheStationState) {
    TestStation st;
    Works* w = st.get();
    // The values show the formatting rules: antenna index 2 is sent as 3, a period of 250 as 0025
    // in tens, and the four thresholds as 0012 3456 1500 3700. The tuner word uses upper-case hex,
    // the filter mask lower-case.
    w->antennaIdx = 2;
    w->frequency = 7100000;
    w->tuneValue = 0x0080D554;
    w->freqSensIn = 1;
    w->freqPeriodTime = 250;
    w->attenuator = 2;
    w->attenuatorTune = 1;
    w->anSelect = 1;
    w->tsPwIn = 12;
    w->tsFwd = 3456;
    w->tsRefl = 1500;
    w->tsCurrent = 3700;
    w->fanTarget = 5;
    w->pSpar1 = 1;
    w->pSpar2 = 1000;
    w->pSpar3 = 0;
    w->pSpar4 = 42;
    w->filterMask = 0xA0;
    w->gmPar1 = 2;
    w->gmPar2 = 100;
    w->gsSettings.set("0123456789");
    w->cpuFan = 70;
    const struct {
        int index;
        const char* text;
    } table[] = {
        {0, "VSM;"}, {1, "ST;"}, {7, "SA3;"}, {8, "FM;"}, {9, "FA00007100000;"}, {10, "MT;"},
        {11, "MT10080D554;"}, {12, "FS10025;"}, {13, "CPFFFF;"}, {14, "AT10;"}, {15, "AT01;"},
        {16, "AT11;"}, {17, "MP0;"}, {18, "MP1;"}, {19, "AB0;"}, {20, "AB1;"}, {21, "AN1;"},
        {22, "TS0012345615003700;"}, {23, "FN1005;"}, {24, "PS0001100000000042;"}, {28, "SF30000a0;"},
        {30, "MR1;"}, {32, "MR0;"}, {33, "GM00020100;"}, {34, "GS;"}, {35, "GS0123456789;"},
        {36, "ER0000;"}, {37, "ER0001;"}, {38, "ER0002;"}, {41, "FN1070;"},
        // Link states and unused indices are not commands.
        {2, ""}, {3, ""}, {4, ""}, {25, ""}, {26, ""}, {29, ""}, {31, ""}, {42, ""}, {-1, ""},
    };
    // The index is printed on failure, since all rows share this one check.
    for (const auto& row : table) EXPECT_EQ(build(w, row.index), row.text) << row.index;
    // Value 2 gave "AT10;" above; 7 must yield no command at all rather than a clipped one.
    w->attenuator = 7;
    EXPECT_EQ(build(w, 14), "");
}

TEST(LinkCatalogue, RingKeepsTheNewestThirty) {
    TestStation st;
    Works* w = st.get();
    // Queues one more than the ring holds; each call returns the index it was given.
    for (int i = 1; i <= 31; i++) EXPECT_EQ(IncPNTIn_CMDLinear(i, w), i);
    EXPECT_EQ(CmdRingSize(w), 30);
    int first;
    ASSERT_TRUE(CmdRingPop(w, &first));
    EXPECT_EQ(first, 2);  // the first one was overwritten by the 31st
    // Starts at 1 because the first entry has already been popped. Popping on an empty ring
    // returns false and ends the loop, leaving codes 2 to 31, which makes 30.
    int last = 0, n = 1;
    while (CmdRingPop(w, &last)) n++;
    EXPECT_EQ(n, 30);
    EXPECT_EQ(last, 31);
}

}  // namespace
