// The network text of the top line, read from the installation's script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/maintenance.h"
#include "measure/time.h"
#include "support/sandbox.h"
#include "support/station.h"

namespace {

// Places shell scripts in the sandbox's /bin under the names the readers start, so that each test
// dictates the output they parse.
struct LanInfo : SandboxTest {
    void script(const std::string& name, const std::string& body) {
        writeFile("/bin/" + name, "#!/bin/sh\n" + body);
        // Without the execute bit the script could not be started by its name.
        chmod(path("/bin/" + name).c_str(), 0755);
    }
};

// A tab cuts the text, and of several lines the last one wins. The 40 digits show that long output
// is also taken in pieces: the first 31 characters are dropped and the remaining 123456789 is
// kept. No output at all gives "No Conn".
TEST_F(LanInfo, KeepsTheLastPieceOfTheOutput) {
    const struct {
        const char* output;
        const char* text;
    } cases[] = {
        {"printf 'eth0 192.168.1.5\\n'", "eth0 192.168.1.5"},
        {"printf 'wlan0\\t10.0.0.2\\n'", "wlan0"},
        {"printf '0123456789012345678901234567890123456789\\n'", "123456789"},
        {"printf 'first\\nsecond\\n'", "second"},
        {"true", "No Conn"},
    };
    for (auto& c : cases) {
        script("my_kavo", std::string(c.output) + "\n");
        // A fresh station for each case, so a text left by the case before cannot satisfy the
        // check.
        TestStation st;
        ReadLANconnection(st.get());
        EXPECT_EQ(st->lanInfo.str(), c.text) << c.output;
    }
}

TEST_F(LanInfo, ControllerTemperatures) {
    // The first line is a bare number for cpuTemp; the second needs its "temp=" prefix and 'C
    // suffix stripped for gpuTemp.
    script("my_temp", "echo 48.3\necho \"temp=47.2'C\"\n");
    TestStation st;
    ReadCPUTemp(st.get());
    EXPECT_FLOAT_EQ(st->cpuTemp, 48.3f);
    EXPECT_FLOAT_EQ(st->gpuTemp, 47.2f);
}

TEST_F(LanInfo, MarkerStaysWhenThePartitionCannotBeRemounted) {
    // While this file exists the remount fails with 32 and the marker /opt/good must survive.
    // After its removal the same call succeeds and deletes the marker.
    writeFile("/fail-mount", "");
    testing::internal::CaptureStderr();
    AggFWConfirm();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't mount rw /opt/set/ error 32\n");
    EXPECT_TRUE(exists("/opt/good"));
    ::unlink(path("/fail-mount").c_str());
    testing::internal::CaptureStderr();
    AggFWConfirm();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "--------- END THREAD AGG FW!!!\n");
    EXPECT_FALSE(exists("/opt/good"));
}

}  // namespace
