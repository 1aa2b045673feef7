// What sending a command does besides its text, and how the link picks the next one.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "amp/link_ring.h"
#include "amp/linear.h"
#include "measure/tuner.h"
#include "support/station.h"
#include "ui/errors.h"

namespace {

// Puts a pipe in the place of the link: the code writes to linFD, and wire() reads the other end
// to see the exact bytes.
struct Sending : ::testing::Test {
    TestStation st;
    Works* w = st.get();
    int pipeFds[2] = {-1, -1};
    void SetUp() override {
        ASSERT_EQ(pipe(pipeFds), 0);
        // Without this, wire() would hang whenever a command sent nothing, which is a result some
        // tests expect.
        fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        w->linFD = pipeFds[1];
        InitErrorCatalogue(w);
        w->errorsBlocked = 0;
    }
    void TearDown() override {
        close(pipeFds[0]);
        close(pipeFds[1]);
    }
    std::string wire() {
        char b[256];
        ssize_t n = read(pipeFds[0], b, sizeof b);
        return n > 0 ? std::string(b, n) : "";
    }
    // Sends one command and returns the link state that follows it. The text in err is replaced on
    // each call, so a test compares the log of a single command.
    int send(int index) {
        wire();  // what earlier sends left in the pipe
        testing::internal::CaptureStderr();
        int next = SendLinearCommand(w, index);
        err = testing::internal::GetCapturedStderr();
        return next;
    }
    std::string err;
};

// The two hex digits in front depend on the text, so each command has its own pair.
TEST_F(Sending, FramesCarryLowerCaseCheckDigits) {
    EXPECT_EQ(send(kCmdStatus), kLinkWaiting);
    EXPECT_EQ(wire(), "4dST;");
    send(kCmdVersion);
    EXPECT_EQ(wire(), "c2VSM;");
    EXPECT_EQ(w->lastCmdLetters[0].load(), 'V');
    EXPECT_EQ(w->lastCmdState.load(), 0);
}

TEST_F(Sending, TuneWordCommands) {
    // Going to bypass swaps the mode bits only. The relay steps, here C 9 and L 3, stay in the
    // word and are sent with it.
    w->tuneValue = kTuneModeLC | TuneWordSetC(0, 9) | TuneWordSetI(0, 3);
    send(kCmdTunerBypass);
    EXPECT_EQ(w->tuneValue & kTuneModeMask, kTuneModeBypass);
    EXPECT_EQ(DecodeCapacitaFromTuneval(w->tuneValue), 9);
    EXPECT_EQ(w->atuBypass.load(), 1);
    char expect[32];
    snprintf(expect, sizeof expect, "MT1%08X;", w->tuneValue.load());
    // Skips the two check digits; the word itself follows MT1 as eight upper-case hex digits.
    EXPECT_EQ(wire().substr(2), expect);
    EXPECT_EQ(w->tuneValueBusy.load(), 0);

    w->tuneC = 4;
    w->tuneL = 4;
    send(kCmdTunerReset);
    // The word sent after a reset has no C or L relay bit set, just a mode bit that is not bypass.
    EXPECT_EQ(wire().substr(2), "MT100800000;");
    EXPECT_EQ(w->tuneC.load(), 0);
    EXPECT_EQ(w->atuBypass.load(), 0);

    // Sending a word that was set directly also brings atuBypass into line with its mode bits.
    w->tuneValue = kTuneModeBypass;
    send(kCmdSendTuneWord);
    EXPECT_EQ(w->atuBypass.load(), 1);
}

TEST_F(Sending, StateChangesOfTheOtherCommands) {
    send(kCmdEnterBypass);
    EXPECT_EQ(w->standbyRequested.load(), 1);
    EXPECT_EQ(w->attKeyPos.load(), 4);
    EXPECT_EQ(err, ">> AB1;\n");
    send(kCmdLeaveBypass);
    EXPECT_EQ(w->standbyRequested.load(), 0);

    // The speed is written with three digits after FN1, so 60 becomes 060. Sending clears the
    // pending mark and notes the value sent.
    w->fanTarget = 60;
    w->fanPending = 1;
    send(kCmdFan);
    EXPECT_EQ(w->fanPending.load(), 0);
    EXPECT_EQ(w->fanSent.load(), 60);
    EXPECT_EQ(err, ">> FN1060;\n");
    w->cpuFan = 70;
    send(kCmdCpuFan);
    EXPECT_EQ(err, ">>CPU FN1070;\n");

    // The second character carries the work mode: 2 for mode 0 and 0 for mode 1. The second send
    // would show a 2 left over from the first.
    w->gsSettings.set("0000000000");
    w->workMode = 0;
    send(kCmdWriteSettings);
    EXPECT_EQ(wire().substr(2), "GS0200000000;");
    w->workMode = 1;
    send(kCmdWriteSettings);
    EXPECT_EQ(wire().substr(2), "GS0000000000;");

    w->attenuator = 9;
    EXPECT_EQ(send(kCmdAttenuator), 1);  // nothing to send: back to the status poll
    EXPECT_EQ(wire(), "");

    // This command parks the link instead of waiting for a reply, and returns the menu to 0.
    w->menuIndex = 3;
    EXPECT_EQ(send(kCmdUpdateMode), kLinkParked);
    EXPECT_EQ(w->menuIndex.load(), 0);
    EXPECT_TRUE(w->updateFlags & 0x04);
}

// During a burst each call takes one command from the ring, oldest first. The call that finds the
// ring empty ends the burst, moves resetMarker from 1 to 2 and goes back to the status poll.
TEST_F(Sending, BurstModeEmptiesTheRingThenEndsTheReset) {
    w->cmdBurst = 1;
    w->resetMarker = 1;
    IncPNTIn_CMDLinear(kCmdClearProtections, w);
    IncPNTIn_CMDLinear(kCmdProtectionsOff, w);
    testing::internal::CaptureStderr();
    NextCmdPriority(w, 1);
    EXPECT_EQ(linearProcessStatus.load(), 13);
    NextCmdPriority(w, 1);
    EXPECT_EQ(linearProcessStatus.load(), 17);
    NextCmdPriority(w, 1);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linearProcessStatus.load(), 1);
    EXPECT_EQ(w->cmdBurst.load(), 0);
    EXPECT_EQ(w->resetMarker.load(), 2);
    EXPECT_EQ(out, "cmd ext: 13\ncmd ext: 17\n>>> ERRORI: Send All CMD for Error\n");

    IncPNTIn_CMDLinear(kCmdSelectAntenna, w);
    NextCmdPriority(w, 1);  // outside a burst the status poll comes first
    EXPECT_EQ(linearProcessStatus.load(), 1);
    EXPECT_EQ(CmdRingSize(w), 1);
}

// Three calls bring the same command up again, with retryCount going from 1 to 3. The fourth gives
// up: the link returns to state 1 and the count to 0, but retryTotal includes that attempt and
// reads 4. The letters of the command end up in the text of error 4.
TEST_F(Sending, RetriesThreeTimesThenGivesUp) {
    LastCmdSent(w, 'T', 'S', kCmdThresholds);
    testing::internal::CaptureStderr();
    for (int i = 1; i <= 3; i++) {
        GestRetrayCMD(w);
        EXPECT_EQ(linearProcessStatus.load(), 22);
        EXPECT_EQ(w->retryCount.load(), i);
    }
    GestRetrayCMD(w);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linearProcessStatus.load(), 1);
    EXPECT_EQ(w->retryCount.load(), 0);
    EXPECT_EQ(w->retryTotal.load(), 4);
    EXPECT_NE(out.find("--------------------------------------- ERROR LINEAR: RETRAY TS (3 , 3)\n"),
              std::string::npos);
    EXPECT_NE(out.find("---------------------------------------STOP RETRAY!! TS (4, 3) Restart da ST (Timer: 2000)\n"),
              std::string::npos);
    EXPECT_EQ(w->errorCatalogue[4].line2.str(), "Err TS");
}

}  // namespace
