/*
 * Tests the antenna tuner memories, from the mapping between frequency and slot up to the files
 * that keep them. A frequency gives a slot and the bounds of its segment; a recall then takes the
 * nearest used slot inside those bounds from the table of the chosen antenna and sets the tuner
 * word from it. The fixture stores slots directly, presets the tuner and captures the command sent
 * to the amplifier. The last tests load, save and insert memories through the bank files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "amp/linear.h"
#include "config/table_support.h"
#include "config/tables.h"
#include "measure/tuner.h"

namespace {

// Slots are numbered through all segments, with a step that differs per segment, and a frequency
// goes to the nearest slot. From 1.8 MHz the step is 2 kHz, so 1800999 stays at 900 and 1801000
// moves to 901. From 14 MHz it is 10 kHz: 14070000 is 7 steps past 3110, giving 3117. The end
// index is exclusive.
TEST(TuneSlots, SlotOfAFrequency) {
    const struct {
        long f;
        int idx, first, end;
        long segStart, segEnd;
    } cases[] = {
        {1800000, 900, 900, 1000, 1800000, 2000000},
        {1801000, 901, 900, 1000, 1800000, 2000000},
        {1800999, 900, 900, 1000, 1800000, 2000000},
        {14070000, 3117, 3110, 3145, 14000000, 14350000},
        {0, 0, 0, 900, 0, 1800000},
        {1999000, 1000, 900, 1000, 1800000, 2000000},  // upper half of the last slot: the next segment's first
        {54000000, 4649, 4569, 4649, 50000000, 54000000},
        {54050000, 4651, 4569, 4649, 50000000, 54000000},  // above the list the last segment goes on
    };
    for (auto c : cases) {
        long s, e;
        int first, end;
        EXPECT_EQ(AtuIdxSearch(c.f, &s, &e, &first, &end), c.idx) << c.f;
        EXPECT_EQ(first, c.first) << c.f;
        EXPECT_EQ(end, c.end) << c.f;
        EXPECT_EQ(s, c.segStart) << c.f;
        EXPECT_EQ(e, c.segEnd) << c.f;
    }
}

TEST(TuneSlots, FrequencyOfASlotRoundTrips) {
    EXPECT_EQ(AtuFreqfromIdx(900), 1800000);
    EXPECT_EQ(AtuFreqfromIdx(901), 1802000);
    EXPECT_EQ(AtuFreqfromIdx(0), 0);
    EXPECT_EQ(AtuFreqfromIdx(3117), 14070000);
    for (int i = 0; i <= 4651; i++) {
        if (i == 4650) continue;  // the search skips it on its way past the end of the list
        // The four output pointers may be null when only the slot is wanted.
        EXPECT_EQ(AtuIdxSearch(AtuFreqfromIdx(i), nullptr, nullptr, nullptr, nullptr), i) << i;
    }
}

class TuneMem : public TableTest {
protected:
    // Takes C before L, while TuneSlot and the file lines hold L before C; mixing them up would
    // swap the two values silently.
    void store(int idx, int c, int l, int mode, int antenna = 0) {
        TuneSlot s{1, (uint8_t)mode, (uint16_t)l, (uint16_t)c};
        SaveTuneValsuTabRam(&s, idx, antenna, w);
    }
    // Sets the tuner to a known word, then recalls the memory of frequency f.
    std::string recall(long f, int c, int l, int mode, int antenna = 0) {
        // Starts from a known word, so that an unchanged tuneC and tuneL afterwards show that no
        // memory was applied.
        w->tuneValue = 0;
        SetC(w, c);
        SetI(w, l);
        SetMode(w, mode);
        ReadTnePar(w);
        w->frequency = f;
        testing::internal::CaptureStderr();
        LoadTuneFromMEM(w, antenna);
        return testing::internal::GetCapturedStderr();
    }
    // Sends the recall command to a pipe in place of the port; the text after the check digits.
    std::string sendRecallCommand() {
        int fds[2];
        if (pipe(fds) != 0) return "<no pipe>";
        w->linFD = fds[1];
        testing::internal::CaptureStderr();
        SendLinearCommand(w, 27);
        testing::internal::GetCapturedStderr();
        // The write end must be closed before reading; otherwise a command that sent nothing would
        // leave read waiting forever.
        close(fds[1]);
        char buf[64] = {0};
        ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        // Skips the two check digits, so two bytes or fewer count as nothing sent. The buffer's
        // last byte is never filled and ends the string.
        return n > 2 ? std::string(buf + 2) : "<nothing sent>";
    }
};

TEST_F(TuneMem, AccessRules) {
    // 4999 is the last usable index. The stores to 5000 and -1 must be ignored without disturbing
    // anything.
    store(4999, 5, 6, 2);
    store(5000, 5, 6, 2);
    store(-1, 5, 6, 2);
    store(10, 7, 8, 3, 5);  // antenna index 5 is the third table
    TuneSlot s;
    LoadTuneValFromTabRam(&s, 4999, 0, w);
    EXPECT_EQ(s.used, 1);
    // s still holds slot 4999 here, with used 1 and capacitance 5, so the zeros below prove that a
    // refused load clears its output.
    LoadTuneValFromTabRam(&s, 5000, 0, w);
    EXPECT_EQ(s.used, 0);
    EXPECT_EQ(s.capacitance, 0);
    LoadTuneValFromTabRam(&s, 10, 2, w);
    EXPECT_EQ(s.used, 1);
    EXPECT_EQ(s.mode, 1);  // mode 3 reads as 1
    // The change from mode 3 to 1 happens on reading only; the table keeps the stored 3.
    EXPECT_EQ(w->tuneMem[2].get(10).mode, 3);
}

TEST_F(TuneMem, NearestUsedSlotOfTheSegment) {
    // 20 m segment: slots 3110..3144
    store(3112, 10, 10, 1);
    store(3122, 20, 20, 1);
    store(3145, 99, 99, 1);  // first slot of the next segment
    const struct {
        int idx, best;
    } cases[] = {{3117, 3112}, {3118, 3122}, {3112, 3112}, {3144, 3122}, {3110, 3112}};
    // Slot 3117 is five away from both 3112 and 3122, and the lower one wins. From 3118 the
    // distances are 6 and 4, so 3122 wins. Slot 3145 is nearer to 3144 than 3122 is, but lies
    // outside the range.
    for (auto c : cases) EXPECT_EQ(SearchBestTune(w, c.idx, 3110, 3145, 0), c.best) << c.idx;
    EXPECT_EQ(SearchBestTune(w, 3117, 3110, 3145, 1), -1);
    // The result is 0 when the range holds a used slot and 1 when it holds none, the reverse of
    // what a yes-or-no reading suggests.
    EXPECT_EQ(EsisteTuneValInTabRam(w, 3117, 3110, 3145, 0), 0);
    EXPECT_EQ(EsisteTuneValInTabRam(w, 3117, 3110, 3145, 1), 1);
    EXPECT_EQ(EsisteTuneValInTabRam(w, 3145, 3145, 3510, 0), 0);
}

TEST_F(TuneMem, RecallAppliesTheNearestMemoryOfTheSegment) {
    store(3112, 100, 200, 2);
    std::string err = recall(14070000, 0, 0, 1);
    EXPECT_EQ(w->tuneC, 100);
    EXPECT_EQ(w->tuneL, 200);
    EXPECT_EQ(w->tuneMode, 2);
    EXPECT_EQ(err, ">>>>>>>>>>>>>>> MEMTUNE: load a Tune for 14070000 idx:3117 -> C 100 I 200!!\n");
}

TEST_F(TuneMem, RecallNeverUsesAnotherSegment) {
    store(3145, 100, 200, 2);  // 14350000, next segment
    store(3109, 100, 200, 2);  // the segment before
    // 14340000 is slot 3144, right beside the used slot 3145, yet the tuner must keep 5 and 6.
    recall(14340000, 5, 6, 1);
    EXPECT_EQ(w->tuneC, 5);
    EXPECT_EQ(w->tuneL, 6);
}

TEST_F(TuneMem, EqualDistanceRecallsTheLowerSlot) {
    store(3115, 11, 11, 1);
    store(3119, 22, 22, 1);
    recall(14070000, 0, 0, 1);
    EXPECT_EQ(w->tuneC, 11);
}

TEST_F(TuneMem, IdenticalMemoryChangesNothing) {
    store(3117, 30, 40, 1);
    std::string err = recall(14070000, 30, 40, 1);
    EXPECT_EQ(err, "");
    uint32_t before = w->tuneValue;
    // Even with nothing to change, the command still goes out and carries the current word as
    // eight hex digits.
    std::string sent = sendRecallCommand();
    char expected[32];
    snprintf(expected, sizeof expected, "MT1%08X;", before);
    EXPECT_EQ(sent, expected);
}

TEST_F(TuneMem, StoredMode3IsAppliedAsMode1) {
    store(3117, 30, 40, 3);
    recall(14070000, 0, 0, 2);
    EXPECT_EQ(w->tuneMode, 1);
    EXPECT_EQ(w->atuBypass, 0);
}

TEST_F(TuneMem, CommandRecallsTheMemoryOfTheSelectedAntennaUnderTheBusyFlag) {
    store(3117, 77, 88, 2, 1);
    w->antennaIdx = 1;
    w->frequency = 14070000;
    // Starts with a different word and with the bypass on, so that both are seen to change. The
    // memory was stored for antenna index 1 only, so a recall from another table would not give 77
    // and 88.
    w->tuneValue = 0x00800000;
    w->atuBypass = 1;
    std::string sent = sendRecallCommand();
    EXPECT_EQ(DecodeCapacitaFromTuneval(w->tuneValue), 77);
    EXPECT_EQ(DecodeInduttanzaFromTuneval(w->tuneValue), 88);
    EXPECT_EQ(DecodeModoFromTuneval(w->tuneValue), 2);
    EXPECT_EQ(w->atuBypass, 0);
    EXPECT_EQ(w->tuneValueBusy, 0);
    char expected[32];
    snprintf(expected, sizeof expected, "MT1%08X;", w->tuneValue.load());
    EXPECT_EQ(sent, expected);
}

TEST_F(TuneMem, LoadSkipsABadIndexAndLoadsTheRest) {
    writeFile("/opt/set/atu_ant1_b2.txt",
              "; memories\r\n3117 14070000 1 2 40 50\r\n5000 0 1 1 1 1\n-3 0 1 1 1 1\n900 1800000 1 1 7 8\n");
    // Occupies a slot that the file does not name, to show that loading clears the table first.
    w->tuneMem[0].set(100, TuneSlot{1, 1, 1, 1});
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // Bank 2 and antenna index 0 select atu_ant1_b2.txt: the antenna number in the name is one
    // higher than the index. Bank 0 adds no suffix, as with atu_ant3.txt in the next test.
    LoadTabAtu(w, 2, 0);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "LoadTabAtu Errore idx\nLoadTabAtu Errore idx\n");
    EXPECT_EQ(out, "LoadTabAtu Errore idxLoadTabAtu Errore idx");
    TuneSlot s = w->tuneMem[0].get(3117);
    EXPECT_EQ(s.used, 1);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.inductance, 40);
    EXPECT_EQ(s.capacitance, 50);
    EXPECT_EQ(w->tuneMem[0].get(900).capacitance, 8);
    EXPECT_EQ(w->tuneMem[0].get(100).used, 0);  // the table was cleared first
    // a missing file leaves an empty table
    LoadTabAtu(w, 3, 0);
    EXPECT_EQ(w->tuneMem[0].get(3117).used, 0);
}

TEST_F(TuneMem, SaveWritesOnlyUsedSlotsInOrder) {
    writeFile("/opt/set/atu_ant3.txt", "3117 14070000 1 1 2 3\n900 1800000 1 2 4 5\n");
    testing::internal::CaptureStderr();
    LoadTabAtu(w, 0, 2);
    // Lies beyond the last segment and is stored without a frequency. Saving works out that column
    // from the index: slot 4651 is 54050000, and 49 steps of 50 kHz further give 56500000.
    store(4700, 1, 1, 1, 2);
    SaveTabAtu(w, 0, 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "SaveTabAtu Bank0 , antenna 2\n");
    EXPECT_EQ(readFile("/opt/set/atu_ant3.txt"),
              "900 1800000 1 2 4 5\n3117 14070000 1 1 2 3\n4700 56500000 1 1 1 1\n");
}

TEST_F(TuneMem, InsertStoresTheTunerSettingAndRewritesTheFile) {
    w->tuneValue = 0;
    SetC(w, 123);
    SetI(w, 45);
    SetMode(w, 2);
    // The segment from 7 MHz has 5 kHz steps, so this is slot 2110 and 7100000 below is 2120.
    w->frequency = 7050000;
    testing::internal::CaptureStderr();
    InsertTuneToMem(w, 5, 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("--------------> Save Tune To File idx 7050000 (idx:2110)\n"
                       "-------------- Save TuneVal C:123, L:45, M:2\n"),
              std::string::npos);
    EXPECT_EQ(readFile("/opt/set/atu_ant2_b5.txt"), "2110 7050000 1 2 45 123\n");
    // a failed write keeps the new slot in memory and the old file
    failMounts();
    w->frequency = 7100000;
    testing::internal::CaptureStderr();
    InsertTuneToMem(w, 5, 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(w->tuneMem[1].get(2120).used, 1);
    EXPECT_EQ(readFile("/opt/set/atu_ant2_b5.txt"), "2110 7050000 1 2 45 123\n");
}

}  // namespace
