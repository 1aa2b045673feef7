/*
 * Tests the two frequency tables kept as text files, the band rows and the eight filters.
 * ReadConfigFile fills the band rows with power coefficients, thresholds and start values for
 * tuning, and SearchBandRow finds the row for a frequency. LoadTabFiltri fills the filters;
 * SetFilterFromfreq picks one for w->frequency, notes it as a single bit in filterMask and queues
 * a command if the choice changed. EnDisFilter switches the filter at filterRow on or off, selects
 * again and rewrites the file. Lookups use the table in memory, so each test loads before it asks.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

#include "config/tables.h"
#include "config/table_support.h"
#include "platform/platform.h"

namespace {

class BandTable : public TableTest {};

// A row holds start and stop, three pairs of watts and reading (forward, reflected, input), the
// reflection correction, four thresholds, five L and C start pairs and the tuning step. The first
// start is hex for 1800000. The second row ends early on purpose.
const char* kThreeRows =
    "; comment line\r\n"
    "0x1B7740 2000000 60 3411 30 3003 5 953 -0.007 8.0 12.0 15.0 75.0 420 310 380 350 460 270 340 390 500 230 16\r\n"
    "3500000 04000000 100 1000 25 500\n"
    "7000000 7300000 60 3398 30 2992 5 953 -0.007 8 12 15 75 150 120 130 140 170 100 110 160 190 80 8\n";

TEST_F(BandTable, ReadsRowsWithPrefixesCoefficientsAndShortRows) {
    writeFile("/opt/set/config.txt", kThreeRows);
    testing::internal::CaptureStderr();
    ReadConfigFile(w);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(w->bandRowCount, 3);
    const BandRow& a = w->bandRows[0];
    EXPECT_EQ(a.fStart, 1800000u);
    // A coefficient is watts divided by the square of the reading, so that multiplying it by a
    // squared reading gives watts again. In the short row below, 100 / 1000² and 25 / 500² both
    // make 1e-4.
    EXPECT_FLOAT_EQ(a.kFwd, 60.0f / (3411.0f * 3411.0f));
    EXPECT_FLOAT_EQ(a.kIn, 5.0f / (953.0f * 953.0f));
    EXPECT_FLOAT_EQ(a.kReflCorr, -0.007f);
    EXPECT_EQ(a.startL[4], 500);
    EXPECT_EQ(a.startC[4], 230);
    EXPECT_EQ(a.tuneStep, 16);
    // leading 0 is octal; the values missing from a short row read as 0
    const BandRow& b = w->bandRows[1];
    // 04000000 in octal is 4 * 8^6 = 1048576, not four million.
    EXPECT_EQ(b.fStop, 01000000u * 4);
    EXPECT_FLOAT_EQ(b.kFwd, 1e-4f);
    EXPECT_FLOAT_EQ(b.kRefl, 1e-4f);
    EXPECT_EQ(b.kIn, 0.0f);  // no input calibration: 0, never an infinite coefficient
    EXPECT_EQ(b.thrFwd, 0.0f);
    EXPECT_EQ(b.tuneStep, 0);
    EXPECT_NE(err.find("N row Config File 3 \n"), std::string::npos);
    EXPECT_NE(err.find("->1800000,2000000,0.0000052,0.0000033,0.0000055,-0.0070000 (5.00,953.00) Soglie: PWIN 8.0, "
                       "Corrente: 12.0, REFL: 15.0, FWD: 75.0\n"
                       "\ttunepar: 420 310, 380 350, 460 270, 340 390, 500 230, step:16\n"),
              std::string::npos)
        << err;
}

// Unlike a comment line, an empty line takes up a row. Since it starts at 0, it also affects where
// the row before it ends.
TEST_F(BandTable, EmptyLineIsARowOfZeros) {
    writeFile("/opt/set/config.txt", "1800000 2000000 60 3411\n\n");
    ReadConfigFile(w);
    ASSERT_EQ(w->bandRowCount, 2);
    EXPECT_EQ(w->bandRows[1].fStart, 0u);
    EXPECT_EQ(w->bandRows[1].kFwd, 0.0f);
}

TEST_F(BandTable, OverlongLineIsCutNotSplitIntoTwoRows) {
    // 23 characters and 240 spaces put the reflected pair beyond what is kept of a line. The rest
    // must be thrown away, or 30 3003 would turn up as a row of its own.
    std::string longRow = "1800000 2000000 60 3411" + std::string(240, ' ') + "30 3003\r\n";
    writeFile("/opt/set/config.txt", longRow + "3500000 4000000\n");
    testing::internal::CaptureStderr();
    ReadConfigFile(w);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(w->bandRowCount, 2);
    EXPECT_EQ(w->bandRows[0].kRefl, 0.0f);  // beyond the 255th character
    EXPECT_EQ(w->bandRows[1].fStart, 3500000u);
}

TEST_F(BandTable, MissingFileLeavesTheTableEmpty) {
    std::remove(path("/opt/set/config.txt").c_str());
    std::vector<std::string> logged;
    platform::setLogSink([&](int, const std::string& t) { logged.push_back(t); });
    testing::internal::CaptureStderr();
    ReadConfigFile(w);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Config File not FOUND!!");
    // The sink refers to the local vector, so it has to be removed before the test ends.
    platform::setLogSink(nullptr);
    EXPECT_EQ(w->bandRowCount, 0);
    EXPECT_EQ(logged, std::vector<std::string>{"can't open /opt/set/config.txt"});
    EXPECT_EQ(SearchBandRow(w, 14000000), -1);
}

// A row reaches up to the start of the next one, and its stop frequency is not used: 3499999 still
// finds row 0, which stops at 2000000. The last row only marks the end of the one before it, so
// 7000000 and 7100000 find nothing.
TEST_F(BandTable, LookupAtTheEdges) {
    writeFile("/opt/set/config.txt", kThreeRows);
    testing::internal::CaptureStderr();
    ReadConfigFile(w);
    testing::internal::GetCapturedStderr();
    const struct {
        long f;
        int row;
    } cases[] = {{1799999, -1}, {1800000, 0}, {3499999, 0}, {3500000, 1},
                 {6999999, 1},  {7000000, -1}, {7100000, -1}, {0, -1}};
    for (auto c : cases) EXPECT_EQ(SearchBandRow(w, c.f), c.row) << c.f;
}

// Uses the config.txt that the fixture supplies. Twelve rows serve eleven bands, because the last
// one only closes the 6m row.
TEST_F(BandTable, SampleTableCoversTheBandsUpTo6m) {
    testing::internal::CaptureStderr();
    ReadConfigFile(w);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(w->bandRowCount, 12);
    for (long f : {1850000L, 3600000L, 5350000L, 7050000L, 10120000L, 14070000L, 18100000L, 21200000L, 24900000L,
                   28500000L, 50100000L}) {
        int row = SearchBandRow(w, f);
        ASSERT_GE(row, 0) << f;
        const BandRow& r = w->bandRows[row];
        EXPECT_LE(r.fStart, (uint32_t)f);
        EXPECT_GE(r.fStop, (uint32_t)f);
        // A reading of 3400 must stand for about 60 W on each band, which would show a mistyped
        // calibration pair.
        EXPECT_NEAR(r.kFwd * 3400.0f * 3400.0f, 60.0f, 2.0f);
        EXPECT_GT(r.tuneStep, 0);
    }
    EXPECT_EQ(SearchBandRow(w, 54000000), -1);
}

class Filters : public TableTest {
protected:
    void load(const std::string& text) {
        writeFile("/opt/set/filter.txt", text);
        testing::internal::CaptureStderr();
        LoadTabFiltri(w);
        loadErr = testing::internal::GetCapturedStderr();
    }
    std::string loadErr;
};

const char* kFilters =
    ";Fstart(hz)\tFstop enabled\n"
    "1800000\t\t2000000\t\t1 \n"
    "3500000\t\t4000000\t\t1 \n"
    "0x51E0F0\t\t7300000\t\t0 \n"  // 5366000, disabled
    "7000000\t\t7300000\t\t1 \n"
    "10000000\t\t14350000\t\t1 \n"
    "14000000\t\t21450000\t\t1 \n"  // overlaps the one before
    "24890000\t\t29700000\t\t1 \n"
    "0\t\t54000000\t\t1 \n"
    "1\t\t2\t\t1 \n";  // a ninth line is ignored

TEST_F(Filters, LoadsEightAndPrintsThem) {
    load(kFilters);
    EXPECT_EQ(w->filters[2].fStart, 5366000u);
    EXPECT_EQ(w->filters[2].enabled, 0);
    EXPECT_EQ(w->filters[7].fStop, 54000000u);
    // The 28th character is the F of the next line, which shows that nothing is printed between
    // two filters.
    EXPECT_EQ(loadErr.substr(0, 28), "Filter 0 1800000,2000000,1\nF");
    EXPECT_NE(loadErr.find("Filter 7 0,54000000,1\n"), std::string::npos);
    EXPECT_EQ(loadErr.find("Filter 8"), std::string::npos);
}

TEST_F(Filters, MissingFileDisablesAll) {
    // Loads valid filters first, so that the test proves a missing file switches them off instead
    // of leaving the old ones in use.
    load(kFilters);
    std::remove(path("/opt/set/filter.txt").c_str());
    testing::internal::CaptureStderr();
    LoadTabFiltri(w);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Filter File not FOUND!!\n");
    for (auto& f : w->filters) EXPECT_EQ(f.enabled, 0);
    w->frequency = 14070000;
    SetFilterFromfreq(w);
    EXPECT_TRUE(DrainRing(w).empty());
}

// The steps build on each other, since a command is queued only when the choice differs from the
// step before. Filter n sets bit n of the mask: 14000000 takes filter 4 and gives 0x10, and
// 14350001 is past its stop and moves on to filter 5, 0x20. Where no filter fits, the last mask
// stays.
TEST_F(Filters, SelectionSequence) {
    load(kFilters);
    const struct {
        long f;
        int mask;       // filterMask afterwards
        bool command;   // a filter command queued by this step
    } steps[] = {
        {2000000, 0x01, true},    // equal to the stop frequency: still that filter
        {1900000, 0x01, false},   // moving inside the current filter: nothing new
        {5400000, 0x80, true},    // the disabled filter is skipped; the enabled bypass covers the gap
        {7000000, 0x08, true},    // both ends included
        {14000000, 0x10, true},   // overlap: the earlier filter wins
        {14350001, 0x20, true},
        {60000000, 0x20, false},  // no filter at all: no action
        {-5, 0x20, false},        // compared as signed values
    };
    for (auto s : steps) {
        w->frequency = s.f;
        testing::internal::CaptureStderr();
        SetFilterFromfreq(w);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(w->filterMask, s.mask) << s.f;
        auto cmds = DrainRing(w);
        if (s.command) {
            EXPECT_EQ(cmds, std::vector<int>{28}) << s.f;
            // Finds the filter number from the mask, which needs exactly one bit set for the loop
            // to end. The printed number counts from 1, so 0x80 is shown as filter 8.
            int n = 0;
            while ((1 << n) != s.mask) n++;
            EXPECT_EQ(err, ">>>>>>>>>>>>>>> SET FILTER: " + std::to_string(n + 1) + "!!\n");
        } else {
            EXPECT_TRUE(cmds.empty()) << s.f;
        }
    }
}

const char* kHeader =
    ";Fstart(hz)\tFstop         enabled   : 1= abilitata, l'ordine delle righe corrisponde al filtro di attivazione   "
    "j23 ultimo by pass (0 ,54000000)  verso esterno\n";

TEST_F(Filters, EnDisFilterReselectsAndRewritesTheFile) {
    load(kFilters);
    w->frequency = 14100000;
    SetFilterFromfreq(w);
    // Throws away the command of the first selection, so the one found later must come from the
    // change.
    DrainRing(w);
    // 14100000 lies in filters 4 and 5. With filter 4 off, the choice has to move to 5 at once,
    // which gives mask 0x20 and a new command.
    w->filterRow = 4;
    testing::internal::CaptureStderr();
    EnDisFilter(w, 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(w->filterMask, 0x20);
    EXPECT_EQ(DrainRing(w), std::vector<int>{28});
    EXPECT_NE(err.find("SaveTabFiltri \n"), std::string::npos);
    EXPECT_EQ(readFile("/opt/set/filter.txt"),
              std::string(kHeader) +
                  "1800000\t\t2000000\t\t1 \n3500000\t\t4000000\t\t1 \n5366000\t\t7300000\t\t0 \n"
                  "7000000\t\t7300000\t\t1 \n10000000\t\t14350000\t\t0 \n14000000\t\t21450000\t\t1 \n"
                  "24890000\t\t29700000\t\t1 \n0\t\t54000000\t\t1 \n");
    // The new text is written under this name first and then takes the place of the old file, so
    // nothing may be left here.
    EXPECT_FALSE(exists("/opt/set/filter.txt.new"));
    // The partition is made writable, then read-only again, once each and in this order.
    EXPECT_EQ(mountLog(), "mount -o remount defaults,rw " + root + "/opt/set\nmount -v -n -o remount -r " + root +
                              "/opt/set\n");
    // the written file reads back the same
    LoadTabFiltri(w);
    EXPECT_EQ(w->filters[4].enabled, 0);
    EXPECT_EQ(w->filters[2].fStart, 5366000u);
}

TEST_F(Filters, FailedWritesKeepTheOldFileAndTheChangeInMemory) {
    load(kFilters);
    std::string before = readFile("/opt/set/filter.txt");
    failMounts();
    w->filterRow = 0;
    testing::internal::CaptureStderr();
    EnDisFilter(w, 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("can't mount rw /opt/set/ error"), std::string::npos);
    EXPECT_EQ(readFile("/opt/set/filter.txt"), before);
    // The change counts for the running program even though it could not be saved.
    EXPECT_EQ(w->filters[0].enabled, 0);
    // the partition mounts but the new file cannot be made
    std::remove(path("/fail-mount").c_str());
    // A directory with the name of the temporary file keeps it from being created, so saving fails
    // after the mount has worked. The old file must be untouched at that point too.
    mkdir(path("/opt/set/filter.txt.new").c_str(), 0755);
    testing::internal::CaptureStderr();
    EnDisFilter(w, 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile("/opt/set/filter.txt"), before);
    EXPECT_EQ(w->filters[0].enabled, 1);
}

}  // namespace
