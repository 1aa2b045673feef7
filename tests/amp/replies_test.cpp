// Decoding of the amplifier's replies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "amp/linear.h"
#include "amp/replies.h"
#include "support/station.h"
#include "ui/errors.h"

namespace {

// Builds the text of one status reply from named values, so that a test sets just the fields it is
// about. The defaults describe an amplifier at rest with both temperature readings at 2048.
struct Status {
    int s0 = 0, s1 = 0, s2 = 0;
    int in = 0, fwd = 0, refl = 0, cur = 0, t1 = 2048, t2 = 2048, peak = 0;
    // The reply is ST, one hex digit each for s0 and s1, six decimal fields of four digits, the
    // two digits of s2, 00 and the peak. The low digit of s2 goes first: 0x10 is written as 01 and
    // 0x41 as 14. A value above 9999 would widen its field and shift those after it.
    std::string text() const {
        char b[64];
        snprintf(b, sizeof b, "ST%X%X%04d%04d%04d%04d%04d%04d%X%X00%04d;", s0, s1, in, fwd, refl, cur, t1, t2,
                 s2 & 15, s2 >> 4, peak);
        return b;
    }
};

struct Replies : ::testing::Test {
    TestStation st;
    Works* w = st.get();
    void SetUp() override {
        InitErrorCatalogue(w);
        w->errorsBlocked = 0;
        w->standby = 0;
    }
    // The length passed is the text plus two, the size a frame has with its two check digits in
    // front. What the decoder prints is appended to log, so a test can search it after several
    // replies.
    void decode(const std::string& reply) {
        testing::internal::CaptureStderr();
        DecodeCatCmd(w, reply.c_str(), static_cast<int>(reply.size()) + 2);
        log += testing::internal::GetCapturedStderr();
    }
    std::string log;
};

TEST(Swr, EdgeCases) {
    const struct {
        float fwd, refl, swr;
    } table[] = {
        {100, 11.1111f, 2.0f}, {0.2f, 0.6f, 100}, {0.2f, 0.4f, 0}, {0.3f, 0.6f, 100}, {5, 6, 100},
        {100, 0, 1.0f},        {100, 100, 100},   {100, 99.9f, 100},
    };
    for (const auto& c : table) EXPECT_NEAR(ComputeSwr(c.fwd, c.refl), c.swr, 1e-3) << c.fwd << " " << c.refl;
}

// Both letter cases count as hex digits. Other characters give -1, which cannot be mistaken for
// the digit 0.
TEST(CharToInt, HexDigits) {
    EXPECT_EQ(charToInt('0'), 0);
    EXPECT_EQ(charToInt('9'), 9);
    EXPECT_EQ(charToInt('A'), 10);
    EXPECT_EQ(charToInt('f'), 15);
    EXPECT_EQ(charToInt('g'), -1);
    EXPECT_EQ(charToInt(';'), -1);
}

TEST_F(Replies, BuiltInCoefficientsWithoutBandTable) {
    EXPECT_FLOAT_EQ(SearchK(w, 0), 5.156579e-6f);
    EXPECT_FLOAT_EQ(SearchK(w, 3), -0.007f);
    // Once the table has rows, a row is valid from its own start up to the start of the next, so
    // 3499999 still takes 2.0. The third row just closes the second. From its start on, and below
    // the first row, the coefficient is 1.0.
    w->bandRows.resize(3);
    w->bandRows[0].fStart = 1800000;
    w->bandRows[0].kFwd = 2.0f;
    w->bandRows[1].fStart = 3500000;
    w->bandRows[1].kFwd = 3.0f;
    w->bandRows[2].fStart = 4000000;
    w->bandRowCount = 3;
    const struct {
        long f;
        float k;
    } table[] = {{1800000, 2.0f}, {3499999, 2.0f}, {3500000, 3.0f}, {4000000, 1.0f}, {100, 1.0f}};
    for (const auto& c : table) {
        w->frequency = c.f;
        EXPECT_FLOAT_EQ(SearchK(w, 0), c.k) << c.f;
    }
}

TEST_F(Replies, StatusReadingsBecomeWatts) {
    Status s;
    s.in = 300;
    s.fwd = 4404;   // about 100 W with the built-in coefficient
    s.refl = 100;   // far below the correction: reflected power is cut to 0
    s.cur = 1234;
    decode(s.text());
    EXPECT_EQ(w->rawFwd.load(), 4404);
    // Power is the coefficient times the square of the reading.
    EXPECT_NEAR(w->pwrFwd, 5.156579e-6 * 4404 * 4404, 1e-3);
    // 300 squared is 90000, which makes about 0.496 W.
    EXPECT_NEAR(w->pwrIn, 5.5078103e-6 * 300 * 300, 1e-4);
    EXPECT_FLOAT_EQ(w->pwrRefl, 0.0f);
    EXPECT_FLOAT_EQ(w->swr, 1.0f);
    EXPECT_FLOAT_EQ(w->rawCurrent, 1234.0f);
    EXPECT_EQ(linearProcessStatus.load(), 8);  // nothing queued: ask the frequency
}

// The name is taken from the whole digit, not put together from its bits: 1 is I OUT, while 3 is
// REFL alone. With 4 in the high digit, error 19 is expected and entry 15 shows no name.
TEST_F(Replies, FaultByteNamesTheFault) {
    const struct {
        int s2;
        const char* name;
        int code;
    } table[] = {{0x01, "I OUT", 15}, {0x10, "FILTER TX", 15}, {0x03, "REFL", 15}, {0x41, "---", 19}};
    for (const auto& c : table) {
        // Each row gets its own station, because an error raised by one row would still be listed
        // in the next.
        TestStation t;
        InitErrorCatalogue(t.get());
        t->errorsBlocked = 0;
        Status s;
        s.s2 = c.s2;
        std::string reply = s.text();
        testing::internal::CaptureStderr();
        DecodeCatCmd(t.get(), reply.c_str(), static_cast<int>(reply.size()) + 2);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(t->ampStatus2.load(), c.s2) << reply;
        EXPECT_EQ(ExistError(t.get(), c.code), 1) << reply;
        EXPECT_EQ(t->errorCatalogue[15].line2.str(), c.name) << reply;
    }
}

TEST_F(Replies, StatusBitsRaiseAndClearErrors) {
    Status s;
    s.s1 = 0x2;  // high SWR
    decode(s.text());
    EXPECT_EQ(ExistError(w, 1), 1);
    s.s1 = 0;
    // Set by hand, so that the 0 expected below proves that the reply without the SWR bit has
    // cleared it.
    w->errorFlags = 3;
    decode(s.text());
    EXPECT_EQ(ExistError(w, 1), 0);
    EXPECT_EQ(w->errorFlags.load(), 0);

    w->anSelect = 1;
    s.s2 = 0x20;  // excessive input power
    decode(s.text());
    EXPECT_EQ(ExistError(w, 3), 1);

    s.s2 = 0x80;  // micro restarted, after it reported its reset
    decode(s.text());
    EXPECT_EQ(ExistError(w, 16), 0);
    // The same reply is decoded twice and only microReset differs, so error 16 depends on both the
    // status bit and this flag.
    w->microReset = 1;
    decode(s.text());
    EXPECT_EQ(ExistError(w, 16), 1);
}

TEST_F(Replies, GarbledStatusDigitsRaiseNothing) {
    // Both digits of s0 and s1 are unreadable and count as 0. In the last byte the low digit 1 is
    // good and the high digit Z is dropped, which leaves 1.
    decode("STxx0000000000000000204820481Z00;");
    EXPECT_EQ(w->ampStatus0.load(), 0);
    EXPECT_EQ(w->ampStatus1.load(), 0);
    EXPECT_EQ(w->ampStatus2.load(), 1);
    EXPECT_EQ(w->errorCount.load(), 1);  // only the fault of the one good digit
    decode("ST11;");                     // cut short: readings are absent, not read past the end
    EXPECT_EQ(w->rawFwd.load(), 0);
}

TEST_F(Replies, TemperaturesAreSmoothed) {
    Status s;
    decode(s.text());
    float first = w->temp1;
    EXPECT_NEAR(first, 25.0, 0.2);  // reading 2048 is about 25 degrees
    w->temp1 = 35.0f;
    decode(s.text());
    // A new reading weighs one tenth: with 35 held and 25 read, the result is (9 * 35 + 25) / 10 =
    // 34.
    EXPECT_NEAR(w->temp1, (9 * 35.0 + first) / 10, 0.05);
}

TEST_F(Replies, BypassFollowsTheAmplifierWhileTheLinkWarningIsListed) {
    // Error 4, the entry that is filled in when the retries run out, has to be listed before the
    // reply arrives. In that case standby and both attenuator positions are taken over from the
    // reply.
    AddErrore(w, 4);
    Status s;
    s.s1 = 0x8;
    s.s0 = 0x8;  // 3 dB cell only
    decode(s.text());
    EXPECT_EQ(w->standby.load(), 1);
    EXPECT_EQ(w->attenuator.load(), 2);
    EXPECT_EQ(w->attKeyPos.load(), 2);
    EXPECT_NE(log.find("STATE DA ERRORE : attenuatore 3dB=on 2dB=off\n"), std::string::npos);
}

TEST_F(Replies, EepromBlockTwoVariantOneGivesTheLongMeter) {
    // After the block number 0002 come the data bytes: FF is the region and 31 is the character
    // '1', which selects 120 meter steps. The next reply has no second byte, and the meter goes
    // back to 60.
    decode("ER0002FF31;");
    EXPECT_EQ(w->ampRegion.load(), 0xFF);
    EXPECT_EQ(w->ampVariant.load(), '1');
    EXPECT_EQ(number_ofStep_meter_FWD.load(), 120);
    decode("ER000200;");
    EXPECT_EQ(number_ofStep_meter_FWD.load(), 60);
    std::string block = "ER0000";
    for (int i = 0; i < 32; i++) {
        char h[3];
        snprintf(h, sizeof h, "%02X", i * 7);
        block += h;
    }
    decode(block + ";");
    EXPECT_EQ(w->ampEeprom0[31].load(), (31 * 7) & 0xFF);
    // The step count is a global and outlives the station, so it is put back for the tests that
    // follow.
    number_ofStep_meter_FWD = 60;
}

TEST_F(Replies, ShortRepliesSettingsAndRefusals) {
    w->errorsBlocked = 1;
    decode("CP;");
    EXPECT_EQ(w->errorsBlocked.load(), 0);
    decode("VSM1.02.03;");
    EXPECT_EQ(w->ampFirmware.str(), "1.02.03");
    decode("FM00014070500;");
    EXPECT_EQ(w->measuredFrequency.load(), 14070500);
    decode("FM00000000000;");
    EXPECT_EQ(w->measuredFrequency.load(), 14070500);
    // Antennas count from 1 on the link and from 0 in antennaIdx. A number outside the range, such
    // as 9, leaves the index alone.
    decode("SA2;");
    EXPECT_EQ(w->antennaIdx.load(), 1);
    decode("SA9;");
    EXPECT_EQ(w->antennaIdx.load(), 1);
    decode("GSabcdefghij;");
    EXPECT_EQ(w->gsSettings.str(), "abcdefghij");
    // Settings shorter than ten characters are stored all the same, but an error line is logged.
    decode("GSab;");
    EXPECT_EQ(w->gsSettings.str(), "ab");
    EXPECT_NE(log.find("ERRORE!! Impostazioni Generali\n"), std::string::npos);
    EXPECT_EQ(linearProcessStatus.load(), 1);

    // A question mark in place of the value is a refusal. The decoder needs the command noted here
    // to know what to repeat, so 14 comes up again and one retry is counted.
    LastCmdSent(w, 'A', 'T', 14);
    decode("AT?;");
    EXPECT_EQ(linearProcessStatus.load(), 14);
    EXPECT_EQ(w->retryCount.load(), 1);
    decode("QQ1;");
    EXPECT_NE(log.find("cmd non riconosciuto:QQ1;"), std::string::npos);
}

}  // namespace
