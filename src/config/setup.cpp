/*
 * Keeps the settings in step between the text file, the Setup record and the working values in
 * Works and a few globals. keys() builds one table that ties a file key to its place in the record
 * and to the functions that derive, log and write its value; readSetup and fileText both walk it.
 * Reading starts from factory values and overlays the lines found. Writing goes the other way:
 * regenerateDerived rebuilds record fields from working values, then the whole file is replaced.
 * For the fields it covers, a change made to the record alone is therefore lost at the next write.
 */
#include "config/setup.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/passphrase.h"
#include "config/settings_fs.h"
#include "core/works.h"
#include "platform/platform.h"

const char* const kSetupPath = "/opt/set/setup.txt";

// Arrives with the bank tables; the factory reset deletes every bank file through it.
void DeleteFileConf(Works* works, int bank, int kind);

namespace {

// sscanf skips leading blanks and ignores what follows the digits, so "64000 x" gives 64000 and
// "12.5" gives 12; an empty text or one starting with a letter gives no value.
std::optional<int> parseInt(const std::string& text) {
    int v;
    if (sscanf(text.c_str(), "%d", &v) != 1) return std::nullopt;
    return v;
}

// Scaled floats are written truncated; the small bias keeps a value read from the file (65.5, 1.3)
// from coming back one unit lower because its binary form lies just below the decimal one.
int scaled(double value, int factor) { return static_cast<int>(std::trunc(value * factor + (value >= 0 ? 1e-3 : -1e-3))); }

std::string str(int v) { return std::to_string(v); }
std::string chr(char c) { return std::string(1, c); }

template <size_t N>
void fillOnes(SharedText<N>& t) {
    // One character of the width belongs to the terminator, so a SharedText<3> is filled with
    // "11".
    t.set(std::string(N - 1, '1'));
}

// Reads "value" with the decimal conversion and stores it when it is a number.
template <typename T>
void setIfNumber(T& field, const std::string& text) {
    if (auto v = parseInt(text)) field = *v;
}

using Apply = std::function<void(Works*, const std::string&)>;

// One line of the file: its key, where its text lives in the record, the working value derived from
// it, how it is logged after reading and what is written back.
struct Key {
    const char* name;
    // At most one of sw and text is set. TcpPort has neither, because its value lives in works
    // alone.
    AChar* sw;                                     // one-character field, or
    std::function<void(const std::string&)> text;  // text field setter
    // May be null, for settings that are used straight from the record; readSetup tests it before
    // the call.
    Apply apply;                                   // the working value derived from it
    std::function<std::string(Works*)> shown;      // value as logged after reading
    std::function<std::string(Works*)> written;    // value as written (default: the record's text)
};

// The entries hold references and pointers into w and its Setup, so the table must not outlive
// them and must be used with the Works it was built for. The order here is the order of lines in
// the written file. A new setting needs an entry here, a factory value in fillFactoryValues and,
// if its working value can change while running, a line in regenerateDerived.
std::vector<Key> keys(Works* w) {
    Setup* s = w->setup;
    // Takes the first character's distance from '0', so "3" gives 3 and an empty text gives 0.
    // Other characters are not refused, so a user of the result as an index has to check its
    // range, as NumAntenna does.
    auto digit = [](const std::string& v) { return v.empty() ? 0 : v[0] - '0'; };
    auto sw = [](AChar& c) { return [&c](Works*) { return chr(c.load()); }; };
    std::vector<Key> k;
    // Log and file both read the record's character at the time of the call, so a changed working
    // value shows up there only after regenerateDerived has run.
    auto addSwitch = [&](const char* name, AChar& c, Apply apply = nullptr) {
        k.push_back({name, &c, nullptr, apply, sw(c), sw(c)});
    };
    // A shown function changes only the log: the file still gets the record's text unless the
    // caller replaces written afterwards, as is done for AudioCompress and Divide.
    auto addText = [&](const char* name, auto& t, Apply apply = nullptr,
                       std::function<std::string(Works*)> shown = nullptr) {
        auto* tp = &t;
        auto record = [tp](Works*) { return tp->str(); };
        k.push_back({name, nullptr, [tp](const std::string& v) { tp->set(v); }, apply, shown ? shown : record,
                     record});
    };
    addSwitch("EnableKeyb", s->EnableKeyb);
    addSwitch("EnableSpi", s->EnableSpi);
    addSwitch("EnableTouch", s->EnableTouch);
    addSwitch("DelayedTouch", s->DelayedTouch);
    addSwitch("EnableGPIO", s->EnableGPIO);
    addSwitch("EnableRead", s->EnableRead);
    addSwitch("EnableWrite", s->EnableWrite);
    addSwitch("EnableCAT", s->EnableCAT);
    addSwitch("EnableLinear", s->EnableLinear);
    addSwitch("EnableTime", s->EnableTime);
    addSwitch("WebSocket", s->WebSocket);
    addText("Pitch", s->Pitch);
    addText("Quality", s->Quality);
    addText("AudioIn", s->AudioIn);
    addText("InChannels", s->InChannels);
    addText("AudioCompress", s->AudioCompress,
            [](Works* w, const std::string& v) { setIfNumber(w->audioCompress, v); },
            [](Works* w) { return str(w->audioCompress); });
    k.back().written = k.back().shown;
    addText("Multiplier", s->Multiplier,
            [](Works* w, const std::string& v) {
                // The file counts in units of 240 samples, so the factory "2" gives 480. Nothing
                // converts audioFrameSamples back; the file keeps the record's text.
                if (auto m = parseInt(v)) w->audioFrameSamples = *m * 240;
            });
    addText("AudioOut", s->AudioOut);
    // serverAddress is a copy made on reading. Writing uses the record's text, so a new address
    // has to be put into Server to be stored.
    addText("Server", s->Server, [](Works* w, const std::string& v) { w->serverAddress.set(v); });
    // With no record field behind it, this port is both logged and written from works->tcpPort.
    // When the line is missing or not a number, the value from before the read stays.
    k.push_back({"TcpPort", nullptr, nullptr,
                 [](Works* w, const std::string& v) {
                     short port;
                     if (sscanf(v.c_str(), "%hd", &port) == 1) w->tcpPort = port;
                 },
                 [](Works* w) { return str(w->tcpPort); }, [](Works* w) { return str(w->tcpPort); }});
    addText("CatPort", s->CatPort);
    addText("SerPort", s->SerPort);
    addText("LinPort", s->LinPort);
    addSwitch("NumAntenna", s->NumAntenna, [digit](Works* w, const std::string& v) {
        // Only antennas 1..3 exist; another character would index past the antenna tables.
        int d = digit(v);
        // '2' gives index 1, while '7' leaves the index as it was. The '7' stays in the record
        // only until regenerateDerived rebuilds the character from the index.
        if (d >= 1 && d <= 3) w->antennaIdx = d - 1;
    });
    // The target field is bound when the table is built, which is why the Works argument of the
    // call goes unused.
    auto digitInto = [digit](AU8& f) { return [&f, digit](Works*, const std::string& v) { f = static_cast<uint8_t>(digit(v)); }; };
    addSwitch("EnablePwrPeak", s->EnablePwrPeak, digitInto(w->enablePwrPeak));
    addSwitch("TempMode", s->TempMode, digitInto(w->tempMode));
    addSwitch("FreqSensIn", s->FreqSensIn, digitInto(w->freqSensIn));
    addText("FreqPeriodTime", s->FreqPeriodTime,
            [](Works* w, const std::string& v) { setIfNumber(w->freqPeriodTime, v); },
            [](Works* w) { return str(w->freqPeriodTime); });
    addSwitch("Attenuator", s->Attenuator, digitInto(w->attenuator));
    addSwitch("AttenuatorTune", s->AttenuatorTune, digitInto(w->attenuatorTune));
    addText("SWRescAutoTune", s->SWRescAutoTune,
            [](Works* w, const std::string& v) {
                // Kept in hundredths: "130" becomes 1.3f, which is slightly below 1.3. On the way
                // back, 129.999995 plus the bias of 0.001 is cut to 130; without the bias it would
                // be 129.
                if (auto x = parseInt(v)) w->swrEscAutoTune = *x / 100.0f;
            },
            [](Works* w) { return str(scaled(w->swrEscAutoTune, 100)); });
    addSwitch("ViewTimeStr", s->ViewTimeStr, digitInto(w->viewTimeStr));
    addSwitch("ViewTemp", s->ViewTemp, digitInto(w->viewTemp));
    addText("MaxTemperature", s->MaxTemperature,
            [](Works* w, const std::string& v) {
                if (auto x = parseInt(v)) w->maxTemperature = *x / 10.0f;
            },
            [](Works* w) { return str(scaled(w->maxTemperature, 10)); });
    addText("MaxTemperature2", s->MaxTemperature2,
            [](Works* w, const std::string& v) {
                if (auto x = parseInt(v)) w->maxTemperature2 = *x / 10.0f;
            },
            [](Works* w) { return str(scaled(w->maxTemperature2, 10)); });
    addSwitch("AutoTuneMaxCicli", s->AutoTuneMaxCicli, digitInto(w->autoTuneMaxCicli));
    addSwitch("PowerUnits", s->PowerUnits, digitInto(w->powerUnits));
    addSwitch("SaveScreenIdx", s->SaveScreenIdx, digitInto(w->saveScreenIdx));
    addSwitch("AutoTuneMode", s->AutoTuneMode, digitInto(w->autoTuneMode));
    // LiveSpectrum has no key of its own; it is set while other keys are applied, here with the
    // raw character instead of a digit, since it is a character field of the record.
    addSwitch("EnableFFT", s->EnableFFT, [](Works* w, const std::string& v) {
        w->setup->LiveSpectrum = v.empty() ? 0 : v[0];
    });
    // Unlike the settings read through setIfNumber, a text that is not a number sets this one to 0
    // instead of leaving it unchanged.
    addText("Divide", s->Divide,
            [](Works* w, const std::string& v) { w->divideSetting = parseInt(v).value_or(0); },
            [](Works* w) { return str(w->divideSetting); });
    // Written from the working value because the record is narrower: Divide holds two characters,
    // so 100 would be kept there as "10", while the file gets "100" and reads back as 100.
    k.back().written = k.back().shown;
    // A malformed number leaves the working value alone. The bad text does sit in the record,
    // until regenerateDerived replaces it with the value in force.
    auto plain = [](AInt& f) { return [&f](Works*, const std::string& v) { setIfNumber(f, v); }; };
    auto shownInt = [](AInt& f) { return [&f](Works*) { return str(f); }; };
    addText("MaxTempAllowed", s->MaxTempAllowed, plain(w->maxTempAllowed), shownInt(w->maxTempAllowed));
    addText("PSpar1", s->PSpar1, plain(w->pSpar1), shownInt(w->pSpar1));
    addText("PSpar2", s->PSpar2, plain(w->pSpar2), shownInt(w->pSpar2));
    auto digitInt = [digit](AInt& f) { return [&f, digit](Works*, const std::string& v) { f = digit(v); }; };
    addSwitch("Isteresi1", s->Isteresi1, digitInt(w->isteresi1));
    addSwitch("Isteresi2", s->Isteresi2, digitInt(w->isteresi2));
    addText("PSpar3", s->PSpar3, plain(w->pSpar3), shownInt(w->pSpar3));
    addText("PSpar4", s->PSpar4, plain(w->pSpar4), shownInt(w->pSpar4));
    addText("OffsetPlot", s->OffsetPlot,
            [](Works* w, const std::string& v) {
                if (auto x = parseInt(v)) w->offsetPlot = static_cast<double>(*x / 10);
            },
            [](Works* w) { return str(scaled(w->offsetPlot, 10)); });
    addText("CatSerialPort", s->CatSerialPort);
    addText("TUNEenabled", s->TUNEenabled,
            [](Works* w, const std::string& v) {
                // Only the low byte is kept: 257 becomes 1 and -1 becomes 255, which is also what
                // is written back.
                if (auto x = parseInt(v)) w->tuneEnabled = static_cast<uint8_t>(*x & 0xFF);
            },
            [](Works* w) { return str(w->tuneEnabled); });
    addText("NumBanco", s->NumBanco, plain(w->numBanco), shownInt(w->numBanco));
    addText("GMpar1", s->GMpar1, plain(w->gmPar1), shownInt(w->gmPar1));
    addText("GMpar2", s->GMpar2, plain(w->gmPar2), shownInt(w->gmPar2));
    // This value, the other Peak ones and the long-press time are globals outside works, so
    // reading settings into one Works changes them for the whole process.
    addText("Peak_media", s->Peak_media, plain(fattoremedia), shownInt(fattoremedia));
    addText("Peak_ValDec", s->Peak_ValDec,
            [](Works*, const std::string& v) {
                if (auto x = parseInt(v)) PeakDecrement = *x / 10.0;
            },
            [](Works*) { return str(scaled(PeakDecrement, 10)); });
    addText("Peak_TimeDec", s->Peak_TimeDec, plain(PeakDecrementTime), shownInt(PeakDecrementTime));
    addText("Peak_Time", s->Peak_Time, plain(TimerPeakSec), shownInt(TimerPeakSec));
    addText("MAXbank", s->MAXbank, plain(w->maxBank), shownInt(w->maxBank));
    addText("BTN_longpress_Time", s->BTN_longpress_Time,
            [](Works*, const std::string& v) {
                // Kept in tenths: the factory "5" becomes 0.5 and is written back as 5.
                if (auto x = parseInt(v)) TIME_LONG_PRESS = *x / 10.0;
            },
            [](Works*) { return str(scaled(TIME_LONG_PRESS, 10)); });
    addSwitch("EnableDebug", s->EnableDebug, digitInto(w->enableDebug));
    addSwitch("Enable1600", s->Enable1600, [](Works* w, const std::string&) { w->setup->LiveSpectrum = '1'; });
    addSwitch("EnableLOGTemp", s->EnableLOGTemp, digitInto(w->enableLogTemp));
    addText("AudioBuffers", s->AudioBuffers, plain(w->audioBuffers), shownInt(w->audioBuffers));
    addSwitch("AutoTuneTipo", s->AutoTuneTipo);
    addText("CPUTempVentola", s->CPUTempVentola, plain(w->cpuTempVentola), shownInt(w->cpuTempVentola));
    addText("CPUPercVentola", s->CPUPercVentola, plain(w->cpuPercVentola), shownInt(w->cpuPercVentola));
    return k;
}

// The record's text of every value derived into works, regenerated before a write.
void regenerateDerived(Works* w) {
    Setup* s = w->setup;
    // The file counts antennas from 1 and the index from 0, so index 2 is written as '3'.
    s->NumAntenna = static_cast<char>(w->antennaIdx + '1');
    // Adding '0' undoes digitInto. It holds even for characters that are not digits: a blank is
    // stored as 240, and 240 + 48 = 288 is cut to 32, the blank again. A working value above 9
    // comes out as a character beyond '9'.
    s->EnablePwrPeak = static_cast<char>(w->enablePwrPeak + '0');
    s->TempMode = static_cast<char>(w->tempMode + '0');
    s->FreqSensIn = static_cast<char>(w->freqSensIn + '0');
    s->FreqPeriodTime.set(str(w->freqPeriodTime));
    s->Attenuator = static_cast<char>(w->attenuator + '0');
    s->AttenuatorTune = static_cast<char>(w->attenuatorTune + '0');
    s->SWRescAutoTune.set(str(scaled(w->swrEscAutoTune, 100)));
    s->ViewTimeStr = static_cast<char>(w->viewTimeStr + '0');
    s->ViewTemp = static_cast<char>(w->viewTemp + '0');
    s->MaxTemperature.set(str(scaled(w->maxTemperature, 10)));
    s->MaxTemperature2.set(str(scaled(w->maxTemperature2, 10)));
    s->AutoTuneMaxCicli = static_cast<char>(w->autoTuneMaxCicli + '0');
    s->PowerUnits = static_cast<char>(w->powerUnits + '0');
    s->SaveScreenIdx = static_cast<char>(w->saveScreenIdx + '0');
    // Only the lowest bit goes into the file, so a working mode of 2 is stored as '0' and 3 as
    // '1'.
    s->AutoTuneMode = static_cast<char>((w->autoTuneMode & 1) + '0');
    s->AudioCompress.set(str(w->audioCompress));
    s->Divide.set(str(w->divideSetting));
    s->MaxTempAllowed.set(str(w->maxTempAllowed));
    s->PSpar1.set(str(w->pSpar1));
    s->PSpar2.set(str(w->pSpar2));
    s->PSpar3.set(str(w->pSpar3));
    s->PSpar4.set(str(w->pSpar4));
    s->Isteresi1 = static_cast<char>(w->isteresi1 + '0');
    s->Isteresi2 = static_cast<char>(w->isteresi2 + '0');
    s->OffsetPlot.set(str(scaled(w->offsetPlot, 10)));
    s->TUNEenabled.set(str(w->tuneEnabled));
    s->NumBanco.set(str(w->numBanco));
    s->GMpar1.set(str(w->gmPar1));
    s->GMpar2.set(str(w->gmPar2));
    s->Peak_media.set(str(fattoremedia));
    s->Peak_ValDec.set(str(scaled(PeakDecrement, 10)));
    s->Peak_TimeDec.set(str(PeakDecrementTime));
    s->Peak_Time.set(str(TimerPeakSec));
    s->MAXbank.set(str(w->maxBank));
    s->BTN_longpress_Time.set(str(scaled(TIME_LONG_PRESS, 10)));
    s->EnableDebug = static_cast<char>(w->enableDebug + '0');
    s->EnableLOGTemp = static_cast<char>(w->enableLogTemp + '0');
    s->AudioBuffers.set(str(w->audioBuffers));
    s->CPUTempVentola.set(str(w->cpuTempVentola));
    s->CPUPercVentola.set(str(w->cpuPercVentola));
}

// The 67 lines of the file, in the order of the key table.
std::string fileText(Works* w) {
    std::string out;
    // The ": " has to match the prefix that readSetup builds, or no line would be recognised on
    // the next read.
    for (const Key& k : keys(w)) out += std::string(k.name) + ": " + k.written(w) + "\n";
    return out;
}

// Works in two passes: all listed fields are first filled with ones, then most get their real
// factory value. A field left out of the second pass keeps its ones, as EnableKeyb keeps '1'. Only
// the record is touched; no working value is derived here.
void fillFactoryValues(Setup* s) {
    for (AChar* c : {&s->EnableKeyb, &s->EnableSpi, &s->EnableTouch, &s->DelayedTouch, &s->EnableRead,
                     &s->EnableWrite, &s->EnableCAT, &s->EnableSerial, &s->EnableLinear, &s->EnableTime,
                     &s->EnableGPIO, &s->WebSocket, &s->EnableFFT, &s->LiveSpectrum, &s->Enable1600,
                     &s->NumAntenna, &s->EnablePwrPeak, &s->TempMode, &s->FreqSensIn, &s->Attenuator,
                     &s->AttenuatorTune, &s->ViewTimeStr, &s->ViewTemp, &s->AutoTuneMaxCicli,
                     &s->PowerUnits, &s->SaveScreenIdx, &s->AutoTuneMode, &s->Isteresi1, &s->Isteresi2,
                     &s->EnableCatSerial, &s->EnableDebug, &s->EnableLOGTemp, &s->AutoTuneTipo})
        *c = '1';
    fillOnes(s->Pitch); fillOnes(s->Quality); fillOnes(s->AudioIn); fillOnes(s->Divide);
    fillOnes(s->InChannels); fillOnes(s->AudioCompress); fillOnes(s->Multiplier); fillOnes(s->AudioOut);
    fillOnes(s->Server); fillOnes(s->CatPort); fillOnes(s->SerPort); fillOnes(s->LinPort);
    fillOnes(s->FreqPeriodTime); fillOnes(s->SWRescAutoTune); fillOnes(s->MaxTemperature);
    fillOnes(s->MaxTemperature2); fillOnes(s->MaxTempAllowed); fillOnes(s->PSpar1); fillOnes(s->PSpar2);
    fillOnes(s->PSpar3); fillOnes(s->PSpar4); fillOnes(s->OffsetPlot); fillOnes(s->CatSerialPort);
    fillOnes(s->TUNEenabled); fillOnes(s->NumBanco); fillOnes(s->GMpar1); fillOnes(s->GMpar2);
    fillOnes(s->Peak_media); fillOnes(s->Peak_ValDec); fillOnes(s->Peak_TimeDec); fillOnes(s->Peak_Time);
    fillOnes(s->MAXbank); fillOnes(s->BTN_longpress_Time); fillOnes(s->AudioBuffers);
    fillOnes(s->CPUTempVentola); fillOnes(s->CPUPercVentola);

    s->Pitch.set("2500"); s->Quality.set("100"); s->AudioIn.set("hw:1"); s->InChannels.set("1");
    s->AudioCompress.set("64000"); s->Multiplier.set("2"); s->AudioOut.set("hw:1");
    s->Server.set("127.0.0.1"); s->CatPort.set("/dev/ttyUSB0"); s->SerPort.set("/dev/ttyUSB1");
    s->LinPort.set("/dev/ttyAMA0"); s->CatSerialPort.set("/dev/ttyUSB1");
    for (AChar* c : {&s->EnableSpi, &s->EnableTouch, &s->DelayedTouch, &s->EnableCAT, &s->EnableRead,
                     &s->EnableWrite, &s->EnablePwrPeak, &s->EnableFFT, &s->TempMode, &s->FreqSensIn,
                     &s->Attenuator, &s->AttenuatorTune, &s->ViewTimeStr, &s->ViewTemp,
                     &s->AutoTuneMaxCicli, &s->PowerUnits, &s->SaveScreenIdx, &s->AutoTuneMode,
                     &s->AutoTuneTipo})
        *c = '0';
    s->WebSocket = '1'; s->NumAntenna = '1'; s->Isteresi1 = '3'; s->Isteresi2 = '3';
    // Factory texts use the file's units: MaxTemperature "600" stands for 60.0, because its apply
    // function divides by 10.
    s->FreqPeriodTime.set("10"); s->SWRescAutoTune.set("0"); s->MaxTemperature.set("600");
    s->MaxTempAllowed.set("700"); s->PSpar1.set("3"); s->PSpar2.set("150"); s->PSpar3.set("900");
    s->PSpar4.set("100"); s->OffsetPlot.set("0"); s->TUNEenabled.set("0"); s->NumBanco.set("1");
    s->GMpar1.set("2"); s->GMpar2.set("100"); s->Peak_media.set("2"); s->Peak_ValDec.set("10");
    s->Peak_TimeDec.set("1"); s->Peak_Time.set("3000"); s->MAXbank.set("20");
    s->BTN_longpress_Time.set("5"); s->AudioBuffers.set("10"); s->CPUTempVentola.set("75");
    s->CPUPercVentola.set("70");
}

}  // namespace

// InitGlobalVar goes first so that nothing it sets can overwrite the phrase or the factory values.
// LoadPassPhrase may itself remount and write the partition, so this call can touch the disk.
void initSetup(Works* works) {
    InitGlobalVar(works);
    LoadPassPhrase(works->passPhrase);
    fillFactoryValues(works->setup);
}

void readSetup(Works* works) {
    // Starting from factory values means that a key absent from the file still has a defined text
    // in the record.
    initSetup(works);
    FILE* f = fopen(platform::mapPath(kSetupPath).c_str(), "r");
    if (!f) {
        fprintf(stderr, "Init Setup! ");
        // No apply function has run at this point, so for the settings covered by
        // regenerateDerived the new file gets the working values left by InitGlobalVar, and for
        // the others the factory texts.
        writeSetup(works);
        platform::logError("can't open /opt/set/setup.txt");
        return;
    }
    std::vector<Key> table = keys(works);
    char buf[100];
    while (fgets(buf, sizeof buf, f)) {
        size_t n = strlen(buf);
        // The line feed is removed before the carriage return, so files with either line ending
        // give the same values. The tests of n keep an empty buffer from being indexed at -1.
        if (n && buf[n - 1] == '\n') buf[--n] = 0;
        if (n && buf[n - 1] == '\r') buf[--n] = 0;
        std::string line(buf);
        for (const Key& k : table) {
            // Including the ": " keeps a key from matching a longer one: "MaxTemperature: " does
            // not fit a line starting with "MaxTemperature2: ". Lines with an unknown key are
            // ignored, and of two lines with the same key the later one wins.
            std::string prefix = std::string(k.name) + ": ";
            if (line.rfind(prefix, 0) != 0) continue;
            std::string value = line.substr(prefix.size());
            if (k.sw) {
                // A switch without a value keeps both its factory character and its working value.
                if (value.empty()) break;
                *k.sw = value[0];
                // The apply function must see just the one character that the record stores.
                value = value.substr(0, 1);
            } else if (k.text) {
                k.text(value);
            }
            // For texts this is the whole value from the line, not the record's copy cut to its
            // width.
            if (k.apply) k.apply(works, value);
            break;
        }
    }
    fclose(f);
    // Logged once the whole file is read, so keys that were missing from it appear too, with the
    // values now in force.
    for (const Key& k : table) platform::logInfo("%s: -%s-", k.name, k.shown(works).c_str());
}

int writeSetup(Works* works) {
    // Must come before fileText, which takes most values from the record. It also updates the
    // record when the write itself then fails.
    regenerateDerived(works);
    if (!RemountRW()) return -1;
    if (!ReplaceFile(kSetupPath, fileText(works))) {
        platform::logError("can't write /opt/set/setup.txt error %d", errno);
        return -1;  // the partition stays read-write, as after any failed write
    }
    RemountRO();
    return 0;
}

void FactoryReset(Works* works) {
    for (int bank = 0; bank < 20; bank++)
        for (int kind = 0; kind < 4; kind++) DeleteFileConf(works, bank, kind);
    // initSetup resets the record but derives nothing from it. Reading the new file back is what
    // runs the apply functions, so the write has to come before readSetup.
    initSetup(works);
    writeSetup(works);
    readSetup(works);
}
