// The 44-character remote status.
#include <gtest/gtest.h>

#include <string>

#include "measure/tick_fixture.h"

namespace {

// Copies by count and not up to a terminator, so the string has a fixed length whatever the error
// byte holds. The last byte of the buffer is left out.
std::string buffer(Works* w) {
    char b[kStatusBufferSize];
    CreaBufferDiStato(w, b);
    return std::string(b, kStatusBufferSize - 1);
}

TEST(StatusBuffer, FieldsAtTheirPositions) {
    TickStation s;
    Works* w = s.w;
    w->frequency = 14200000;
    w->workMode = 1;
    w->attenuator = 2;
    w->antennaIdx = 1;
    w->standby = 1;
    w->atuBypass = 1;
    w->swr = 1.5f;
    w->pwrFwd = 45.25f;
    w->pwrIn = 2.5f;
    w->temp1 = 31.2f;
    w->temp2 = 40.6f;
    w->tinyVamp = 0;
    w->rawCurrent = 2048;
    w->numBanco = 3;
    AddErrore(w, 3);
    AddErrore(w, 16);
    std::string b = buffer(w);
    // Of the two temperatures only the higher, 40.6, appears. The error byte at position 42 is the
    // raw value 17 here, not digits; without errors it is the character '0'.
    EXPECT_EQ(b.substr(0, 44), std::string("20m 1211B0") + "001.50" + "045.25" + "002.50" + "40.6" + " 0.0" +
                                   "07.0" + "03" + char(17) + "0");
    EXPECT_EQ(b.substr(44), "0000000;");
}

TEST(StatusBuffer, NoRowNoErrorsAndNoTuner) {
    TickStation s;
    Works* w = s.w;
    w->frequency = 12000000;
    // With this value position 8 reads 'N', where the test above has 'B' for the bypass.
    w->tuneEnabled = 0x80;
    std::string b = buffer(w);
    EXPECT_EQ(b.substr(0, 4), "----");
    EXPECT_EQ(b[8], 'N');
    EXPECT_EQ(b[42], '0');
}

// Fields start at fixed positions and the later one wins: forward power begins at 16, so the
// seventh character of "1234.50" lands on 22, where input power begins.
TEST(StatusBuffer, WideValueRunsIntoTheNextField) {
    TickStation s;
    Works* w = s.w;
    w->frequency = 14200000;
    w->pwrFwd = 1234.5f;  // "1234.50" is one character wider than its field
    w->pwrIn = 0;
    std::string b = buffer(w);
    EXPECT_EQ(b.substr(16, 6), "1234.5");
    EXPECT_EQ(b.substr(22, 6), "000.00");  // the next field overwrote the spill
    w->numBanco = 123;  // runs into the error byte, which is written after it
    b = buffer(w);
    EXPECT_EQ(b.substr(40, 2), "12");
    EXPECT_EQ(b[42], '0');
}

}  // namespace
