/*
 * Checks the fan curve reader and the temperature log writer against files in a sandboxed station.
 * The curve tests call ReadVentolaFile and compare the rows left in Works, together with what went
 * to stderr. The log tests set the measured values in SetUp and then call LogTempFunction, where
 * -1 deletes the log, 0 appends a plain record and 1 appends a record ending in "protezione
 * attiva". The resulting file text, and in one test the list of mounts, is compared afterwards.
 */
#include <gtest/gtest.h>

#include "config/table_support.h"
#include "config/tables.h"
#include "platform/platform.h"

namespace {

class FanCurveFile : public TableTest {};

TEST_F(FanCurveFile, ReadsRowsCommentsAndFractions) {
    writeFile("/opt/set/ventola.txt", "; curve\r\n40 0\r\n50.5 49.9\n\n60 100\n");
    testing::internal::CaptureStderr();
    ReadVentolaFile(w);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(w->fanRowCount, 4);
    EXPECT_FLOAT_EQ(w->fanRows[1].temperature, 50.5f);
    EXPECT_EQ(w->fanRows[1].percent, 49);  // truncated
    EXPECT_EQ(w->fanRows[2].temperature, 0.0f);  // the empty line is a row of zeros
    EXPECT_EQ(w->fanRows[3].percent, 100);
    EXPECT_EQ(err, "N row Ventola File 4 \nSetup3 \n->t:40.00: 0 \n->t:50.50: 49 \n->t:0.00: 0 \n->t:60.00: 100 \n");
}

TEST_F(FanCurveFile, MissingFileGivesNoRows) {
    std::remove(path("/opt/set/ventola.txt").c_str());
    std::vector<std::string> logged;
    platform::setLogSink([&](int, const std::string& t) { logged.push_back(t); });
    testing::internal::CaptureStderr();
    ReadVentolaFile(w);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Ventola File not FOUND!!");
    // Removes the sink before the vector that its lambda holds by reference goes out of scope.
    platform::setLogSink(nullptr);
    EXPECT_EQ(w->fanRowCount, 0);
    EXPECT_EQ(logged, std::vector<std::string>{"can't open /opt/set/ventola.txt"});
}

TEST_F(FanCurveFile, SampleCurveRises) {
    testing::internal::CaptureStderr();
    ReadVentolaFile(w);
    testing::internal::GetCapturedStderr();
    // No file is written in this test, so the sandbox's own curve is read. Temperatures must rise
    // strictly, while equal percentages may follow one another.
    ASSERT_GE(w->fanRowCount, 3);
    for (int i = 1; i < w->fanRowCount; i++) {
        EXPECT_GT(w->fanRows[i].temperature, w->fanRows[i - 1].temperature);
        EXPECT_GE(w->fanRows[i].percent, w->fanRows[i - 1].percent);
    }
}

class TempLog : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        w->dateTimeText.set("2026-12-18 10:11:12");
        // 45.25 is exact in binary and lies halfway between two tenths, so printing one decimal
        // gives 45.2, the even digit, and not 45.3.
        w->temp1 = 45.25f;
        w->temp2 = 51.0f;
        w->pwrFwd = 55.5f;
        w->swr = 1.25f;
        w->rawCurrent = 2048;
        w->ampStatus1 = 1;
    }
    void log(int what) {
        testing::internal::CaptureStderr();
        LogTempFunction(w, what);
        testing::internal::GetCapturedStderr();
    }
};

TEST_F(TempLog, HeaderAfterDeleteThenRecords) {
    writeFile("/opt/set/LOGtemp.txt", ";TX,Temp1,Temp2,FDD,SWR\nold record\n");
    log(-1);
    EXPECT_FALSE(exists("/opt/set/LOGtemp.txt"));
    log(0);
    w->ampStatus1 = 0;
    log(1);
    EXPECT_EQ(readFile("/opt/set/LOGtemp.txt"),
              ";TX,Temp1,Temp2,FDD,SWR\n"
              "2026-12-18 10:11:12 , 1,45.2,51.0,55.5W,1.25,00.0V,07.0A\n"
              "2026-12-18 10:11:12 , 0,45.2,51.0,55.5W,1.25,00.0V,07.0A -> protezione attiva\n");
    // each call wraps its work in the two remounts
    std::string pair = "mount -o remount defaults,rw " + root + "/opt/set\nmount -v -n -o remount -r " + root + "/opt/set\n";
    EXPECT_EQ(mountLog(), pair + pair + pair);
}

TEST_F(TempLog, AppendsToAnExistingLogWithoutASecondHeader) {
    writeFile("/opt/set/LOGtemp.txt", ";TX,Temp1,Temp2,FDD,SWR\nfirst\n");
    log(0);
    std::string text = readFile("/opt/set/LOGtemp.txt");
    EXPECT_EQ(text.rfind(";TX", 0), 0u);
    EXPECT_EQ(text.find(";TX", 1), std::string::npos);
    EXPECT_NE(text.find("first\n2026-12-18"), std::string::npos);
}

TEST_F(TempLog, FailedRemountLosesTheRecordOnly) {
    writeFile("/opt/set/LOGtemp.txt", ";TX,Temp1,Temp2,FDD,SWR\nfirst\n");
    // Remounts fail from here on, so neither the append nor the delete may touch the file.
    failMounts();
    log(1);
    log(-1);
    EXPECT_EQ(readFile("/opt/set/LOGtemp.txt"), ";TX,Temp1,Temp2,FDD,SWR\nfirst\n");
}

}  // namespace
