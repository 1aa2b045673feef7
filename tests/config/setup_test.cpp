/*
 * Drives the setup file through readSetup and writeSetup in a sandboxed station and compares the
 * text on disk, the fields in Works and the logged messages. With no file present, readSetup
 * writes a complete one. With a partial file it keeps factory values for the keys not named, and a
 * later writeSetup puts out the full list. Numbers are converted on the way in and back on the way
 * out, so the parametrised cases check both directions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/setup.h"
#include "core/works.h"
#include "platform/platform.h"
#include "support/sandbox.h"
#include "support/station.h"

namespace {

// Splits at newlines without adding an empty entry for the closing one, but keeps blank lines in
// between: "a\n\nb\n" gives a, an empty string and b. The line counts below therefore also catch
// stray blank lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Wants the key at the start of a line with a colon and a space right after it, so MaxTemperature
// does not match the MaxTemperature2 line. The first match wins, and an absent key gives a marker
// that equals none of the expected values.
std::string valueOf(const std::string& file, const std::string& key) {
    for (auto& l : lines(file))
        if (l.rfind(key + ": ", 0) == 0) return l.substr(key.size() + 2);
    return "<missing>";
}

class SetupFile : public SandboxTest {
protected:
    TestStation st;
    std::string setupText() { return readFile("/opt/set/setup.txt"); }
};

}  // namespace

TEST_F(SetupFile, FirstStartWritesTheFactoryFile) {
    writeFile("/opt/set/passphrase.txt", "abcdefghijkl\n");
    readSetup(st.get());
    std::vector<std::string> expected = {
        "EnableKeyb: 1", "EnableSpi: 0", "EnableTouch: 0", "DelayedTouch: 0", "EnableGPIO: 1",
        "EnableRead: 0", "EnableWrite: 0", "EnableCAT: 0", "EnableLinear: 1", "EnableTime: 1",
        "WebSocket: 1", "Pitch: 2500", "Quality: 100", "AudioIn: hw:1", "InChannels: 1",
        "AudioCompress: 0", "Multiplier: 2", "AudioOut: hw:1", "Server: 127.0.0.1", "TcpPort: 6666",
        "CatPort: /dev/ttyUSB0", "SerPort: /dev/ttyUSB1", "LinPort: /dev/ttyAMA0", "NumAntenna: 1",
        "EnablePwrPeak: 0", "TempMode: 0", "FreqSensIn: 0", "FreqPeriodTime: 10", "Attenuator: 0",
        "AttenuatorTune: 0", "SWRescAutoTune: 0", "ViewTimeStr: 0", "ViewTemp: 0", "MaxTemperature: 600",
        "MaxTemperature2: 800", "AutoTuneMaxCicli: 0", "PowerUnits: 0", "SaveScreenIdx: 0",
        "AutoTuneMode: 0", "EnableFFT: 0", "Divide: 0", "MaxTempAllowed: 60", "PSpar1: 1", "PSpar2: 1000",
        "Isteresi1: 1", "Isteresi2: 1", "PSpar3: 0", "PSpar4: 0", "OffsetPlot: 0",
        "CatSerialPort: /dev/ttyUSB1", "TUNEenabled: 0", "NumBanco: 1", "GMpar1: 2", "GMpar2: 100",
        "Peak_media: 2", "Peak_ValDec: 10", "Peak_TimeDec: 1", "Peak_Time: 3000", "MAXbank: 20",
        "BTN_longpress_Time: 5", "EnableDebug: 0", "Enable1600: 1", "EnableLOGTemp: 0", "AudioBuffers: 20",
        "AutoTuneTipo: 0", "CPUTempVentola: 75", "CPUPercVentola: 70"};
    EXPECT_EQ(lines(setupText()), expected);
    // Still 240 although "Multiplier: 2" has just been written; the multiplied value appears only
    // once a file is read.
    EXPECT_EQ(st->audioFrameSamples, 240);
    EXPECT_FALSE(exists("/opt/set/setup.txt.new"));
    // the write is wrapped in the two remounts
    EXPECT_EQ(readFile("/mount.log"), "mount -o remount defaults,rw " + root + "/opt/set\nmount -v -n -o remount -r " +
                                          root + "/opt/set\n");
}

struct ReadCase {
    // Also becomes the last part of the test's name, so it must be unique within the list and hold
    // only letters and digits.
    const char* name;
    std::string file;
    // Runs between the read and the write-back, so it sees the fields as they were parsed.
    std::function<void(Works*)> check;
    std::vector<std::pair<std::string, std::string>> writtenBack;
};

// GoogleTest finds this overload through the argument's type. Without it a failing case would be
// shown as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SetupReadCases : public SetupFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SetupReadCases, ReadsAndWritesBack) {
    const ReadCase& c = GetParam();
    writeFile("/opt/set/setup.txt", c.file);
    readSetup(st.get());
    c.check(st.get());
    writeSetup(st.get());
    std::string text = setupText();
    EXPECT_EQ(lines(text).size(), 67u);
    for (auto& [key, value] : c.writtenBack) EXPECT_EQ(valueOf(text, key), value) << key;
}

// MaxTemperature counts tenths (655 becomes 65.5), SWRescAutoTune hundredths (150 becomes 1.5),
// and NumAntenna starts at one (3 becomes index 2). The 130 case guards the rounding: 1.3f lies
// just below 1.3, so cutting off 1.3f times 100 could write 129. Some values do not survive the
// round trip: OffsetPlot 25 becomes 2.0 and returns as 20, and AutoTuneMode 3 is held in memory
// but written as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupReadCases,
    ::testing::Values(
        ReadCase{"partial", "EnableKeyb: 0\nServer: 10.0.0.9\n",
                 [](Works* w) {
                     EXPECT_EQ(w->setup->EnableKeyb, '0');
                     EXPECT_EQ(w->serverAddress.str(), "10.0.0.9");
                     EXPECT_EQ(w->maxTemperature, 60.0f);
                 },
                 {{"EnableKeyb", "0"}, {"Server", "10.0.0.9"}, {"MaxTemperature", "600"}, {"PSpar2", "1000"}}},
        ReadCase{"antenna3", "NumAntenna: 3\n", [](Works* w) { EXPECT_EQ(w->antennaIdx, 2); },
                 {{"NumAntenna", "3"}}},
        ReadCase{"swr", "SWRescAutoTune: 150\n", [](Works* w) { EXPECT_FLOAT_EQ(w->swrEscAutoTune, 1.5f); },
                 {{"SWRescAutoTune", "150"}}},
        ReadCase{"swrBinaryBelow", "SWRescAutoTune: 130\nMaxTemperature2: 601\n",
                 [](Works* w) { EXPECT_FLOAT_EQ(w->swrEscAutoTune, 1.3f); },
                 {{"SWRescAutoTune", "130"}, {"MaxTemperature2", "601"}}},
        ReadCase{"maxTemp", "MaxTemperature: 655\n", [](Works* w) { EXPECT_FLOAT_EQ(w->maxTemperature, 65.5f); },
                 {{"MaxTemperature", "655"}}},
        ReadCase{"offsetPlot", "OffsetPlot: 25\n", [](Works* w) { EXPECT_DOUBLE_EQ(w->offsetPlot, 2.0); },
                 {{"OffsetPlot", "20"}}},
        ReadCase{"liveSpectrum", "EnableFFT: 0\nEnable1600: 0\n",
                 [](Works* w) {
                     EXPECT_EQ(w->setup->EnableFFT, '0');
                     EXPECT_EQ(w->setup->Enable1600, '0');
                     // This switch has no line of its own in the file. It keeps the '1' of the
                     // factory fill even when both keys above are off.
                     EXPECT_EQ(w->setup->LiveSpectrum, '1');
                 },
                 {{"EnableFFT", "0"}, {"Enable1600", "0"}}},
        ReadCase{"autoTuneMode", "AutoTuneMode: 3\n", [](Works* w) { EXPECT_EQ(w->autoTuneMode, 3); },
                 {{"AutoTuneMode", "1"}}},
        ReadCase{"crlf", "EnableKeyb: 0\r\nAudioIn: hw:2\r\nTcpPort: 7000\r\n",
                 [](Works* w) {
                     EXPECT_EQ(w->setup->EnableKeyb, '0');
                     EXPECT_EQ(w->setup->AudioIn.str(), "hw:2");
                     EXPECT_EQ(w->tcpPort, 7000);
                 },
                 {{"AudioIn", "hw:2"}, {"TcpPort", "7000"}}},
        ReadCase{"nonNumeric", "Divide: xx\nAudioCompress: abc\nTcpPort: zz\nPSpar1: q\n",
                 [](Works* w) {
                     EXPECT_EQ(w->divideSetting, 0);
                     EXPECT_EQ(w->audioCompress, 0);
                     EXPECT_EQ(w->tcpPort, 6666);
                     // The unreadable text stays in the setup field while the number beside it is
                     // 0. The write-back gives "0", so it follows the number and not the text.
                     // TcpPort and PSpar1 end at their factory values instead of zero.
                     EXPECT_EQ(w->setup->Divide.str(), "xx");
                     EXPECT_EQ(w->pSpar1, 1);
                 },
                 {{"Divide", "0"}, {"AudioCompress", "0"}, {"TcpPort", "6666"}}},
        ReadCase{"longTextCut", "LinPort: /dev/ttyVERYLONGNAME0\nMultiplier: 4\n",
                 [](Works* w) {
                     // The text is cut to twelve characters, and the cut form is also what gets
                     // written back.
                     EXPECT_EQ(w->setup->LinPort.str(), "/dev/ttyVERY");
                     // 240 samples per step of Multiplier: 2 gives 480 when the file is read, 4
                     // gives 960.
                     EXPECT_EQ(w->audioFrameSamples, 960);
                 },
                 {{"LinPort", "/dev/ttyVERY"}, {"Multiplier", "4"}}},
        ReadCase{"peakAndPress", "Peak_ValDec: 25\nBTN_longpress_Time: 8\nPeak_media: 4\n",
                 [](Works*) {
                     // These three are globals and not fields of Works, which is why the lambda
                     // leaves its argument unnamed. The first two are kept in tenths in the file:
                     // 25 becomes 2.5 and 8 becomes 0.8.
                     EXPECT_DOUBLE_EQ(PeakDecrement, 2.5);
                     EXPECT_DOUBLE_EQ(TIME_LONG_PRESS, 0.8);
                     EXPECT_EQ(fattoremedia, 4);
                 },
                 {{"Peak_ValDec", "25"}, {"BTN_longpress_Time", "8"}, {"Peak_media", "4"}}}),
    [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

TEST_F(SetupFile, MissingFileKeepsFrameSamplesUntilReadAgain) {
    // Finds no file, so it only writes the factory one and leaves the frame size alone. The second
    // call parses "Multiplier: 2" from that file and moves 240 to 480.
    readSetup(st.get());
    EXPECT_EQ(valueOf(setupText(), "AudioCompress"), "0");
    EXPECT_EQ(valueOf(setupText(), "Multiplier"), "2");
    EXPECT_EQ(st->audioFrameSamples, 240);
    readSetup(st.get());
    EXPECT_EQ(st->audioFrameSamples, 480);
}

TEST_F(SetupFile, FailingRemountLeavesTheFileAndLogs) {
    writeFile("/opt/set/setup.txt", "EnableKeyb: 0\n");
    readSetup(st.get());
    writeFile("/fail-mount", "");
    std::vector<std::string> errors;
    platform::setLogSink([&](int prio, const std::string& t) {
        if (prio == 3) errors.push_back(t);
    });
    // Makes memory differ from the file, so the unchanged text checked below proves that nothing
    // was written.
    st->setup->EnableKeyb = '1';
    EXPECT_NE(writeSetup(st.get()), 0);
    platform::setLogSink(nullptr);
    EXPECT_EQ(setupText(), "EnableKeyb: 0\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("can't mount rw /opt/set/ error ", 0), 0u) << errors[0];
}

TEST_F(SetupFile, LogsEveryValueBetweenDashes) {
    writeFile("/opt/set/setup.txt", "Server: 10.1.2.3\nMaxTemperature: 655\n");
    std::vector<std::string> info;
    platform::setLogSink([&](int prio, const std::string& t) {
        if (prio == 6) info.push_back(t);
    });
    readSetup(st.get());
    platform::setLogSink(nullptr);
    // Compares whole messages, so the dashes around a value must fit exactly and extra blanks or
    // line ends would fail.
    auto has = [&](const std::string& s) { return std::find(info.begin(), info.end(), s) != info.end(); };
    EXPECT_TRUE(has("EnableKeyb: -1-"));
    EXPECT_TRUE(has("Server: -10.1.2.3-"));
    EXPECT_TRUE(has("TcpPort: -6666-"));
    EXPECT_TRUE(has("MaxTemperature: -655-"));
    for (auto& l : info) EXPECT_EQ(l.find(st->passPhrase), std::string::npos) << "pass phrase logged";
}

TEST_F(SetupFile, FactoryFillKeepsOnesWhereNothingIsNamed) {
    // Looks at the fill alone, before a file is read or written. Its texts are not what a first
    // start writes: Divide is "11" here but 0 in the file, MaxTempAllowed "700" against 60, and
    // AudioBuffers "10" against 20.
    initSetup(st.get());
    ::Setup* s = st->setup;
    EXPECT_EQ(s->EnableSerial, '1');
    EXPECT_EQ(s->EnableCatSerial, '1');
    EXPECT_EQ(s->LiveSpectrum, '1');
    EXPECT_EQ(s->Divide.str(), "11");
    EXPECT_EQ(s->MaxTemperature2.str(), "11111");
    EXPECT_EQ(s->AudioCompress.str(), "64000");
    EXPECT_EQ(s->Isteresi1, '3');
    EXPECT_EQ(s->MaxTempAllowed.str(), "700");
    EXPECT_EQ(s->AudioBuffers.str(), "10");
}
