// Bank and interface changes from the main and memory menus.
#include <gtest/gtest.h>

#include "config/setup.h"
#include "support/ring.h"
#include "support/sandbox.h"
#include "support/station.h"
#include "ui/errors.h"
#include "ui/menus.h"
#include "ui/views.h"

namespace {

// Bank and interface changes write setup and antenna files, so these tests need a sandbox root of
// their own as well as the station.
struct BanksAndModes : SandboxTest {
    TestStation st;
    Works* w = st.get();
    void SetUp() override {
        SandboxTest::SetUp();
        InitMenuNova(w);
        // With the list blocked, AddErrore would not enter code 8, and the check that it goes away
        // would prove nothing.
        w->errorsBlocked = 0;
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        SandboxTest::TearDown();
    }
};

// 19 + 1 reaches maxBank, so the number starts again at 0.
TEST_F(BanksAndModes, MemOnTheLastBankWrapsToBankZeroAndSavesTheSetup) {
    w->maxBank = 20;
    w->numBanco = 19;
    w->bandRowIdx = 4;
    ChangeBanco(w);
    EXPECT_EQ(w->numBanco, 0);
    EXPECT_EQ(w->bandRowIdx, -1);  // the next pass applies the new bank's row
    EXPECT_NE(readFile("/opt/set/setup.txt").find("NumBanco: 0"), std::string::npos)
        << readFile("/opt/set/setup.txt");
}

// The mode runs 0, 1, 2 and back to 0. Mode 1 sets EnableSerial, mode 2 sets EnableCatSerial, and
// the flag of the mode being left goes back to '0'.
TEST_F(BanksAndModes, InterfaceCyclesAndLeavingRixDropsItsWarning) {
    w->numBanco = 2;
    w->workMode = 0;
    w->setup->EnableSerial = '0';
    w->setup->EnableCatSerial = '0';
    ChangeInterfaceBanco(w);
    EXPECT_EQ(w->workMode, 1);
    EXPECT_EQ(w->setup->EnableSerial, '1');
    AddErrore(w, 8);
    ChangeInterfaceBanco(w);
    EXPECT_EQ(w->workMode, 2);
    EXPECT_EQ(w->setup->EnableSerial, '0');
    EXPECT_EQ(w->setup->EnableCatSerial, '1');
    EXPECT_FALSE(ExistError(w, 8));
    ChangeInterfaceBanco(w);
    EXPECT_EQ(w->workMode, 0);
    EXPECT_EQ(w->setup->EnableCatSerial, '0');
    // each change tells the amplifier and stores the mode with the bank
    std::vector<int> sent = DrainRing(w);
    // Counts 35 only, so other commands queued by the changes don't matter.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 35), 3);
    // The last change ended in mode 0, so the file of bank 2 must begin with that mode's line.
    EXPECT_EQ(readFile("/opt/set/antenna_b2.txt").substr(0, 5), "!Gen\n");
}

}  // namespace
