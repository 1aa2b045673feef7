// The packed tuner word: bit layout, decoders, mode handling and the busy flag.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "measure/tuner.h"
#include "ui/menus.h"
#include "support/station.h"

namespace {

// One step value with the word it must give when set as capacitance and when set as inductance.
struct StepCase {
    int step;
    uint32_t capWord;
    uint32_t indWord;
};

// The nine bits of a step are scattered over the word: bit 0 goes to word bit 15 for C and to bit
// 1 for L, bit 8 to bits 20 and 21. Step 511 shows all nine relays of a group at once. 515 is 512
// + 3 and must act as 3.
TEST(TunerWord, StepBitsLandOnTheirRelays) {
    const StepCase cases[] = {
        {0, 0, 0},
        {1, 1u << 15, 1u << 1},
        {2, 1u << 2, 1u << 3},
        {0x10, 1u << 14, 1u << 13},
        {0x80, 1u << 8, 1u << 19},
        {0x100, 1u << 20, 1u << 21},
        {511, 0x0010D554, 0x00282AAA},
        // Bits above bit 8 are ignored.
        {512 + 3, (1u << 15) | (1u << 2), (1u << 1) | (1u << 3)},
    };
    for (const StepCase& c : cases) {
        TestStation st;
        SetC(st.get(), c.step);
        EXPECT_EQ(st->tuneValue.load(), c.capWord) << "C " << c.step;
        EXPECT_EQ(DecodeCapacitaFromTuneval(c.capWord), c.step & 511);
        // Clears the C bits just written, since the next check compares the whole word.
        st->tuneValue = 0;
        SetI(st.get(), c.step);
        EXPECT_EQ(st->tuneValue.load(), c.indWord) << "L " << c.step;
        EXPECT_EQ(DecodeInduttanzaFromTuneval(c.indWord), c.step & 511);
    }
}

// Runs through all 512 steps of one group while the other holds an alternating pattern, 0x155 or
// 0xAA, and a mode is set. A relay bit assigned to the wrong group would change the pattern or the
// mode. The first wrong step ends the test.
TEST(TunerWord, EveryStepRoundTripsAndLeavesTheOtherGroups) {
    for (int s = 0; s < 512; s++) {
        uint32_t base = kTuneModeLC | TuneWordSetI(0, 0x155);
        uint32_t w = TuneWordSetC(base, s);
        ASSERT_EQ(DecodeCapacitaFromTuneval(w), s);
        ASSERT_EQ(DecodeInduttanzaFromTuneval(w), 0x155);
        ASSERT_EQ(w & kTuneModeMask, kTuneModeLC);
        uint32_t v = TuneWordSetI(TuneWordSetC(kTuneModeCL, 0xAA), s);
        ASSERT_EQ(DecodeInduttanzaFromTuneval(v), s);
        ASSERT_EQ(DecodeCapacitaFromTuneval(v), 0xAA);
        ASSERT_EQ(v & kTuneModeMask, kTuneModeCL);
    }
}

TEST(TunerWord, GroupBitsAreClearedButNotDecoded) {
    TestStation st;
    // Bit 22 belongs to the C group and bit 17 to the L group, though neither carries a step
    // value. SetC must remove the first and leave the second for SetI.
    st->tuneValue = (1u << 22) | (1u << 17);
    EXPECT_EQ(DecodeCapacitaFromTuneval(st->tuneValue), 0);
    EXPECT_EQ(DecodeInduttanzaFromTuneval(st->tuneValue), 0);
    SetC(st.get(), 0);
    EXPECT_EQ(st->tuneValue.load(), 1u << 17);
    SetI(st.get(), 0);
    EXPECT_EQ(st->tuneValue.load(), 0u);
}

struct ModeCase {
    uint32_t word;
    int mode;
    bool conflictLine;
};

// Exactly one mode bit gives a mode. None gives 0 silently; two give 0 as well, but print the mode
// bits. Relay bits such as 0x3FF have no influence.
TEST(TunerWord, ModeDecoding) {
    const ModeCase cases[] = {
        {0, 0, false},
        {kTuneModeCL, 1, false},
        {kTuneModeLC | 0x3FF, 2, false},
        {kTuneModeBypass, 3, false},
        {kTuneModeBypass | kTuneModeCL, 0, true},
        {kTuneModeLC | kTuneModeCL, 0, true},
    };
    for (const ModeCase& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(DecodeModoFromTuneval(c.word), c.mode);
        std::string err = testing::internal::GetCapturedStderr();
        if (c.conflictLine) {
            char line[64];
            snprintf(line, sizeof line, "DecodeModoFromTuneval -> tune: 0x%x \n", c.word & kTuneModeMask);
            EXPECT_EQ(err, line);
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

// Both words without a clear mode, the empty one and the one with two mode bits, are rewritten to
// bypass. In the second the steps are kept and copied to tuneC and tuneL.
TEST(TunerWord, ReadTneParPutsAnUndecidedWordIntoBypass) {
    TestStation st;
    ReadTnePar(st.get());
    EXPECT_EQ(st->tuneValue.load(), kTuneModeBypass);
    EXPECT_EQ(st->tuneMode.load(), 3);
    EXPECT_EQ(st->atuBypass.load(), 1);

    st->tuneValue = kTuneModeBypass | kTuneModeCL | TuneWordSetC(0, 7) | TuneWordSetI(0, 9);
    testing::internal::CaptureStderr();
    ReadTnePar(st.get());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(st->tuneValue & kTuneModeMask, kTuneModeBypass);
    EXPECT_EQ(st->tuneC.load(), 7);
    EXPECT_EQ(st->tuneL.load(), 9);
    EXPECT_EQ(st->atuBypass.load(), 1);
}

TEST(TunerWord, SetModeTable) {
    struct Case {
        int mode;
        uint32_t bits;
        int bypass;
        int stored;
    } cases[] = {{1, kTuneModeCL, 0, 1}, {2, kTuneModeLC, 0, 2}, {3, kTuneModeBypass, 1, 3},
                 {0, kTuneModeBypass, 1, 0}};
    for (const Case& c : cases) {
        TestStation st;
        // All mode bits are on at the start, so a row passes only if SetMode removes the ones it
        // does not want. The 7 in atuBypass is no valid result and shows whether the field was
        // written.
        st->tuneValue = kTuneModeMask | TuneWordSetC(0, 5);
        st->atuBypass = 7;
        SetMode(st.get(), c.mode);
        EXPECT_EQ(st->tuneValue & kTuneModeMask, c.bits) << c.mode;
        EXPECT_EQ(DecodeCapacitaFromTuneval(st->tuneValue), 5);
        EXPECT_EQ(st->atuBypass.load(), c.bypass);
        EXPECT_EQ(st->tuneMode.load(), c.stored);
    }
    TestStation st;
    st->tuneValue = kTuneModeCL;
    // A mode outside the table is stored in tuneMode, but the word keeps its bits. Mode 0 above
    // differs: it is stored as 0, yet the word goes to bypass.
    SetMode(st.get(), 4);
    EXPECT_EQ(st->tuneMode.load(), 4);
    EXPECT_EQ(st->tuneValue.load(), kTuneModeCL);
    EXPECT_STREQ(TuneModeCaption(2), " LC");
    EXPECT_STREQ(TuneModeCaption(0), "ByP");
}

// Two threads change the word 2000 times each. If one enters while the other is between Wait and
// Stop, fetch_add returns 1 and overlap counts it. Each Wait needs its Stop, and the flag must be
// 0 at the end.
TEST(TunerWord, BusyFlagMakesChangesExclusive) {
    TestStation st;
    Works* w = st.get();
    std::atomic<int> inside{0}, overlap{0};
    auto worker = [&] {
        for (int i = 0; i < 2000; i++) {
            WaitSemaforoTuneval(w);
            if (inside.fetch_add(1) != 0) overlap++;
            SetC(w, i & 511);
            inside.fetch_sub(1);
            StopSemaforoTuneval(w);
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    EXPECT_EQ(overlap.load(), 0);
    EXPECT_EQ(w->tuneValueBusy.load(), 0);
}


TEST(TunerWord, SetModeWritesTheCaptionOnlyOnTheManualTuneMenu) {
    TestStation st;
    // Captions are shared by the whole program, not held in the station, so the old text is kept
    // here and written back at the end.
    std::string before = GetCaption(4, 0, 1);
    SetCaption(4, 0, 1, "CL");
    st->menuIndex = 4;
    SetMode(st.get(), 2);
    EXPECT_EQ(GetCaption(4, 0, 1), " LC");
    SetMode(st.get(), 0);
    EXPECT_EQ(GetCaption(4, 0, 1), "ByP");
    // On another menu the mode bits still change, but the caption keeps the text of the call
    // before.
    st->menuIndex = 3;
    SetMode(st.get(), 1);
    EXPECT_EQ(GetCaption(4, 0, 1), "ByP");
    EXPECT_EQ(st->tuneValue & kTuneModeMask, kTuneModeCL);
    SetCaption(4, 0, 1, before.c_str());
}

}  // namespace
