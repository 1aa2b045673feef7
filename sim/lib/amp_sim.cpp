/*
 * Models an amplifier's controller behind a serial line and serves it from a thread.
 * AmpSimServer::run cuts incoming bytes at semicolons and hands each piece to AmpSim::onFrame,
 * which checks the digits, applies injected faults and lets reply change or report the state. The
 * state is one Snapshot guarded by m_; private helpers expect the lock to be held already, while
 * public methods take it themselves. Electrical and thermal values are not computed continuously:
 * updateModel catches up with the elapsed time when a status request or snapshot asks for it.
 */
#include "amp_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "amp/linear.h"

namespace ampsim {

// Ordered by value, each entry twice the one before, while the bit numbers follow no order; look
// relays up by their bit, not by their index.
const Relay kInductorRelays[9] = {{1, 0.05e-6}, {3, 0.1e-6},  {5, 0.2e-6},  {7, 0.4e-6},  {13, 0.8e-6},
                                  {11, 1.6e-6}, {9, 3.2e-6},  {19, 6.4e-6}, {21, 12.8e-6}};
const Relay kCapacitorRelays[9] = {{15, 5e-12},   {2, 10e-12},   {4, 20e-12},  {6, 40e-12},   {14, 80e-12},
                                   {12, 160e-12}, {10, 320e-12}, {8, 640e-12}, {20, 1280e-12}};

namespace {

// These bits are used by no relay in the tables above, so mode and component values share one word
// without overlap.
constexpr uint32_t kModeCL = 1u << 23, kModeLC = 1u << 18, kModeBypass = 1u << 16;
constexpr uint32_t kModeBits = kModeCL | kModeLC | kModeBypass;
constexpr double kGain = 10.0;          // 10 dB
constexpr double kSupplyVolts = 48.0;
constexpr double kEfficiency = 0.55;
constexpr double kBiasAmps = 0.4;
constexpr double kFullScaleAmps = 14.05;
constexpr double kHeatTau = 90.0;       // seconds
constexpr double kSinkRth = 0.6;        // degrees per watt without fan
const char* const kVersion = "1.05.02";

// Sensor NTC: resistance (kilo-ohm) from -40 to 125 degrees in steps of 5.
const double kNtc[34] = {347.808, 248.591, 179.973, 131.832, 97.679, 73.119, 55.301, 42.257, 32.582,
                         25.324,  19.847,  15.679,  12.478,  10.0,   8.068,  6.552,  5.353,  4.399,
                         3.635,   3.02,    2.521,   2.115,   1.783,  1.51,   1.284,  1.096,  0.939,
                         0.808,   0.698,   0.605,   0.527,   0.46,   0.403,  0.354};

// A steady clock keeps the model's time step from going negative when the wall clock is set.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Interpolates the sensor resistance and converts it as a divider with 10 kilo-ohm, so the reading
// falls as the temperature rises. At 25 degrees pos is 13, r is 10.0 and the result is 2048.
int ntcReading(double celsius) {
    double pos = (celsius + 40.0) / 5.0;
    pos = std::clamp(pos, 0.0, 33.0);
    // Index 32 is the last with a right-hand neighbour; at 125 degrees pos is 33 and the fraction
    // becomes 1, which yields the final entry.
    int i = std::min(static_cast<int>(pos), 32);
    double r = kNtc[i] + (kNtc[i + 1] - kNtc[i]) * (pos - i);
    return static_cast<int>(std::lround(4095.0 * r / (r + 10.0)));
}

// Inverts watts = k x reading^2 and caps at the 12-bit maximum. With the default kFwd, 50 W reads
// 3114.
int meterReading(double watts, double k) {
    if (watts <= 0) return 0;
    return static_cast<int>(std::min(4095.0, std::round(std::sqrt(watts / k))));
}

int currentReading(double amps) {
    return static_cast<int>(std::min(4095.0, std::round(amps / kFullScaleAmps * 4096.0)));
}

// The mask keeps the low four bits, so callers may pass a whole byte, or more, without trimming
// it.
char hexUpper(int v) { return "0123456789ABCDEF"[v & 15]; }

// The length test comes first so that the loop never indexes past the end of a short command.
bool allDigits(const std::string& s, size_t from, size_t n) {
    if (s.size() < from + n) return false;
    for (size_t i = from; i < from + n; i++)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// std::stoi throws on text without digits, so callers check the same range with allDigits first.
int num(const std::string& s, size_t from, size_t n) { return std::stoi(s.substr(from, n)); }

}  // namespace

// Adds up the closed relays; a word of 0x0A has bits 1 and 3 set and gives 0.05 + 0.1 = 0.15 uH.
double WordInductance(uint32_t word) {
    double l = 0;
    for (const Relay& r : kInductorRelays)
        if (word & (1u << r.bit)) l += r.value;
    return l;
}

double WordCapacitance(uint32_t word) {
    double c = 0;
    for (const Relay& r : kCapacitorRelays)
        if (word & (1u << r.bit)) c += r.value;
    return c;
}

// Exactly one of the C-L and L-C bits must be set, without the bypass bit; other combinations
// leave the load unchanged. C-L adds the coil in series with the load and then the capacitor in
// parallel, L-C does it the other way round.
Complex TunerInputImpedance(uint32_t word, double hz, Complex load) {
    uint32_t mode = word & kModeBits;
    if (mode != kModeCL && mode != kModeLC) return load;
    double w = 2 * M_PI * hz;
    Complex zl(0, w * WordInductance(word));
    Complex yc(0, w * WordCapacitance(word));
    if (mode == kModeCL) return 1.0 / (1.0 / (load + zl) + yc);
    return 1.0 / (1.0 / load + yc) + zl;
}

double ReflectionMagnitude(Complex z) { return std::abs((z - kSystemOhms) / (z + kSystemOhms)); }

// The cap at 100 also covers total reflection, where 1 - g would be zero. A 100 ohm load gives g =
// 1/3 and an SWR of 2.
double SwrOf(Complex z) {
    double g = ReflectionMagnitude(z);
    return g >= 1 ? 100.0 : std::min(100.0, (1 + g) / (1 - g));
}

// Reactance is zero at resonance, negative below it and positive above. With the default values,
// 14.07 MHz gives about 35 - j3.9 ohms.
Complex AntennaModel::at(double hz) const {
    if (fixed) return fixedZ;
    double x = resistance * q * (hz / resonanceHz - resonanceHz / hz);
    return Complex(resistance, x);
}

// The check digits cover the text including its closing semicolon, as in onFrame; the digits
// themselves are not part of the sum.
std::string Frame(const std::string& text, bool upperCase) {
    char d[3];
    snprintf(d, sizeof d, upperCase ? "%02X" : "%02x", Sys_Crc8Calculation(text.data(), text.size()));
    return std::string(d) + text;
}

AmpSim::AmpSim() { resetSettings(); }

// Starts from a default Snapshot and carries over what a controller restart would not change: the
// drive signal, the heat in the sinks and the traffic counters. Everything else returns to its
// default, including bypass on, update mode off and the restart flag set.
void AmpSim::resetSettings() {
    Snapshot fresh;
    fresh.transmit = s_.transmit;
    fresh.driveW = s_.driveW;
    fresh.rfHz = s_.rfHz;
    fresh.temp1 = s_.temp1 > 0 ? s_.temp1 : ambient_;
    fresh.temp2 = s_.temp2 > 0 ? s_.temp2 : ambient_;
    fresh.commands = s_.commands;
    fresh.crcErrors = s_.crcErrors;
    fresh.statusPolls = s_.statusPolls;
    s_ = fresh;
}

// Advances the model from the previous call to now, using the present settings for the whole
// interval. The order matters: input power, output, mismatch, current, heat, then protections,
// which judge the values just computed.
void AmpSim::updateModel() {
    double t = now();
    // The first call has no earlier time to measure from, so it lets no heat flow.
    double dt = lastModelTime_ < 0 ? 0 : (t - lastModelTime_) * heatSpeed_;
    lastModelTime_ = t;

    // The two cells add up: with both switched in, 5 dB turns 10 W of drive into about 3.2 W.
    double attDb = 2.0 * (s_.attCells & 1) + 3.0 * ((s_.attCells >> 1) & 1);
    s_.pIn = s_.transmit ? s_.driveW * std::pow(10.0, -attDb / 10.0) : 0.0;
    bool amplifying = !s_.bypass && !s_.updateMode;
    double pOut = s_.pIn;
    double sat = variant_ == '1' ? 130.0 : 70.0;
    if (amplifying) {
        if (s_.protections) sat /= 2;  // protective mode: reduced bias and output
        // Gain is tenfold for small signals and levels off towards sat. With 5 W in and sat at 70,
        // the output is about 43 W instead of 50.
        pOut = sat * std::tanh(kGain * s_.pIn / sat);
    }
    Complex zin = TunerInputImpedance(s_.tuneWord, static_cast<double>(s_.rfHz), antenna_.at(s_.rfHz));
    double g = ReflectionMagnitude(zin);
    s_.pFwd = pOut;
    s_.pRefl = pOut * g * g;
    s_.swr = SwrOf(zin);
    double pdc = 0;
    s_.amps = 0;
    if (amplifying && s_.transmit) {
        s_.amps = kBiasAmps + pOut / (kEfficiency * kSupplyVolts);
        pdc = s_.amps * kSupplyVolts;
    }
    // Heat is supply power not delivered plus power reflected back. In bypass there is no supply
    // power and the sum would be zero or less, hence the floor.
    double heat = std::max(0.0, pdc - pOut + s_.pRefl);
    // A fan at 100 percent divides the thermal resistance by four, from 0.6 to 0.15.
    double rth = kSinkRth / (1.0 + 3.0 * s_.fanPercent / 100.0);
    while (dt > 0) {
        // Steps of at most one second stay small against the 90 s time constant. After a long
        // pause or with a high heat speed, one large step would overshoot the final temperature
        // and could diverge.
        double step = std::min(dt, 1.0);
        s_.temp1 += (heat * 0.55 * rth - (s_.temp1 - ambient_)) * step / kHeatTau;
        s_.temp2 += (heat * 0.45 * rth - (s_.temp2 - ambient_)) * step / kHeatTau;
        dt -= step;
    }

    // Protections trip on the thresholds last sent, in reading units, and latch until "CPFFFF;".
    if (amplifying && s_.transmit && s_.pIn > 0) {
        // Thresholds are in the order input, forward, reflected, current. The comparison is strict
        // and readings stop at 4095, so the default threshold of 4095 never trips. A filter word
        // of zero trips by itself.
        int trip = 0;
        if (meterReading(s_.pIn, cal_.kIn) > s_.ts[0]) trip |= 0x20;
        if (meterReading(s_.pFwd, cal_.kFwd) > s_.ts[1]) trip |= 0x04;
        if (meterReading(s_.pRefl, cal_.kRefl) > s_.ts[2]) trip |= 0x02;
        if (currentReading(s_.amps) > s_.ts[3]) trip |= 0x01;
        if (s_.filterWord == 0) trip |= 0x10;
        if (trip) {
            s_.faults |= trip;
            if (trip & 0x02) s_.status1 |= 0x02;
            s_.status1 |= 0x04;
            // The powers stay as computed for this pass; the next one sees bypass and passes the
            // input straight through.
            s_.bypass = true;
        }
    }
    // Unlike the trips above, this bit does not latch: it clears on the first update with the
    // transmitter off or the frequency back within 1.8 to 54 MHz.
    if (s_.transmit && (s_.rfHz < 1800000 || s_.rfHz > 54000000))
        s_.faults |= 0x40;
    else
        s_.faults &= ~0x40;
}

// Brings the model up to date first, so a trip found now already shows in this reply.
std::string AmpSim::statusReply() {
    updateModel();
    s_.statusPolls++;
    int s0 = ((s_.attCells & 1) ? 4 : 0) | ((s_.attCells & 2) ? 8 : 0);
    bool rf = s_.transmit && s_.pIn > 0;
    int s1 = (s_.status1 & 0x06) | (rf ? 1 : 0) | (s_.bypass ? 8 : 0);
    // Sent with the low digit first: 0x84 goes out as "48".
    int s2 = s_.faults | (s_.restarted ? 0x80 : 0);
    char b[64];
    int fwd = meterReading(s_.pFwd, cal_.kFwd);
    snprintf(b, sizeof b, "ST%X%X%04d%04d%04d%04d%04d%04d%c%c00%04d;", s0, s1, meterReading(s_.pIn, cal_.kIn), fwd,
             meterReading(s_.pRefl, cal_.kRefl), currentReading(s_.amps), ntcReading(s_.temp1),
             ntcReading(s_.temp2), hexUpper(s2), hexUpper(s2 >> 4), fwd);
    return b;
}

// Exact queries are answered first; the rest are settings whose length and digits are checked
// before parsing, so malformed text is refused rather than throwing. A refusal is the first two
// letters with "?;", so "SA9;" yields "SA?;".
std::string AmpSim::reply(const std::string& t) {
    auto refused = [&] { return t.substr(0, 2) + "?;"; };
    auto starts = [&](const char* p) { return t.rfind(p, 0) == 0; };
    size_t n = t.size();
    char b[96];
    if (t == "ST;") return statusReply();
    if (t == "VSM;") return std::string("VSM") + kVersion + ";";
    if (t == "FM;") {
        bool rf = s_.transmit && s_.pIn > 0;
        snprintf(b, sizeof b, "FM%c%011ld;", rf ? '1' : '0', rf ? s_.rfHz : 0L);
        return b;
    }
    if (t == "MT;") {
        snprintf(b, sizeof b, "MT1%08X;", s_.tuneWord);
        return b;
    }
    if (t == "GS;") return "GS" + s_.gs + ";";
    if (starts("SA") && n == 4 && t[2] >= '1' && t[2] <= '3') s_.antenna = t[2] - '0';
    else if (starts("AN") && n == 4 && isdigit(static_cast<unsigned char>(t[2]))) s_.anLine = t[2] - '0';
    else if (starts("FA") && n == 14 && allDigits(t, 2, 11)) s_.workingHz = std::stol(t.substr(2, 11));
    else if (starts("MT1") && n == 12 && isxdigit(static_cast<unsigned char>(t[3])))
        s_.tuneWord = static_cast<uint32_t>(std::stoul(t.substr(3, 8), nullptr, 16));
    else if (starts("FS") && n == 8 && allDigits(t, 2, 5)) {
        // One digit and then four: "FS20500;" stores 2 and 500.
        s_.freqSens = t[2] - '0';
        s_.freqPeriod = num(t, 3, 4);
    } else if (t == "CPFFFF;") {
        // Bypass stays as the trip left it; "AB0;" is needed as well before the amplifier works
        // again.
        s_.faults = 0;
        s_.status1 = 0;
    } else if (starts("AT") && n == 5 && (t[2] == '0' || t[2] == '1') && (t[3] == '0' || t[3] == '1'))
        s_.attCells = (t[2] == '1' ? 2 : 0) | (t[3] == '1' ? 1 : 0);
    else if (t == "MP0;" || t == "MP1;") s_.protections = t[2] == '1';
    else if (t == "AB0;" || t == "AB1;") s_.bypass = t[2] == '1';
    else if ((starts("TS") || starts("PS")) && n == 19 && allDigits(t, 2, 16)) {
        // Both commands carry four numbers of four digits, so the number with index 2 starts at
        // character 10.
        int* dst = starts("TS") ? s_.ts : s_.ps;
        for (int i = 0; i < 4; i++) dst[i] = num(t, 2 + 4 * i, 4);
    } else if (starts("GM") && n == 11 && allDigits(t, 2, 8)) {
        s_.gm[0] = num(t, 2, 4);
        s_.gm[1] = num(t, 6, 4);
    } else if (starts("GS") && n == 13) s_.gs = t.substr(2, 10);
    else if (starts("FN1") && n == 7 && allDigits(t, 3, 3)) s_.fanPercent = std::min(100, num(t, 3, 3));
    else if (starts("SF") && n == 10 && isxdigit(static_cast<unsigned char>(t[7])) &&
             isxdigit(static_cast<unsigned char>(t[8])))
        s_.filterWord = static_cast<int>(std::stoul(t.substr(7, 2), nullptr, 16));
    else if (t == "MR1;") s_.updateMode = true;
    else if (t == "MR0;") s_.restarted = false;
    else if (t == "ER0000;" || t == "ER0001;") {
        std::string r = t.substr(0, 6);
        for (int i = 0; i < 32; i++) {
            // A fixed pattern that tells the two blocks apart and is the same on every run; i * 13
            // outgrows a byte, and hexUpper drops the excess bits.
            int v = (t[5] == '0' ? 0x5A : 0xA5) ^ (i * 13);
            r += hexUpper(v >> 4);
            r += hexUpper(v);
        }
        return r + ";";
    } else if (t == "ER0002;") {
        // The variant character goes out as its code in hex: '0' gives "ER00024530;".
        snprintf(b, sizeof b, "ER0002%02X%02X;", 0x45, static_cast<unsigned char>(variant_));
        return b;
    } else
        return refused();
    return t;  // settings are acknowledged by echoing them
}

// Uses up one count of an injected fault if it applies. A filter must equal both command letters;
// a command that does not match leaves the count for a later one.
bool AmpSim::take(int& counter, const std::string& letters, const std::string& filter) {
    if (counter <= 0) return false;
    if (!filter.empty() && letters != filter) return false;
    counter--;
    return true;
}

std::string AmpSim::onFrame(const std::string& frame) {
    std::lock_guard<std::mutex> lock(m_);
    // The shortest accepted frame is two check digits, one character and the semicolon, which also
    // guarantees the two letters taken below.
    if (frame.size() < 4 || frame.back() != ';') {
        s_.crcErrors++;
        return "";
    }
    std::string text = frame.substr(2);
    char want[3];
    snprintf(want, sizeof want, "%02x", Sys_Crc8Calculation(text.data(), text.size()));
    // Received digits are lowered before comparing, so either case is accepted.
    if (tolower(static_cast<unsigned char>(frame[0])) != want[0] ||
        tolower(static_cast<unsigned char>(frame[1])) != want[1]) {
        s_.crcErrors++;
        return "";
    }
    // Counted and recorded before any fault is applied, so tests also see commands that were
    // silenced or refused.
    s_.commands++;
    received_.push_back(text);
    // Dropping half the log at once keeps the costly shift of a vector's front rare.
    if (received_.size() > 200000) received_.erase(received_.begin(), received_.begin() + 100000);
    if (s_.updateMode) return "";  // the boot loader waits for its firmware image
    std::string letters = text.substr(0, 2);
    // Silence is tested first, so an unanswered command uses up no other fault. A refused command
    // never reaches reply and changes no setting.
    if (take(silenceN_, letters, silenceLetters_)) return "";
    std::string r = take(refuseN_, letters, refuseLetters_) ? letters + "?;" : reply(text);
    bool lower = take(lowerN_, "", "");
    std::string out = Frame(r, !lower);
    if (take(garbleN_, "", "")) {
        // One byte of the text changes on the line; the check digits were computed before.
        size_t pos = r.size() > 3 ? 3 : 2;
        // The offset of 2 skips the check digits, and the alternative letter guarantees a change
        // even where a 'Z' stood. In a four-character reply such as "AB1;" the byte hit is the
        // semicolon.
        out[2 + pos] = out[2 + pos] == 'Z' ? 'Y' : 'Z';
    }
    return out;
}

void AmpSim::setDrive(double w) {
    std::lock_guard<std::mutex> lock(m_);
    s_.driveW = std::max(0.0, w);
}
void AmpSim::setTransmit(bool on) {
    std::lock_guard<std::mutex> lock(m_);
    s_.transmit = on;
}
void AmpSim::setFrequency(long hz) {
    std::lock_guard<std::mutex> lock(m_);
    s_.rfHz = hz;
}
// Overrides the resonant model at every frequency until setAntenna replaces it.
void AmpSim::setLoad(Complex z) {
    std::lock_guard<std::mutex> lock(m_);
    antenna_.fixed = true;
    antenna_.fixedZ = z;
}
void AmpSim::setAntenna(double f0, double ohms, double q) {
    std::lock_guard<std::mutex> lock(m_);
    antenna_ = AntennaModel{false, Complex(50, 0), f0, ohms, q};
}
void AmpSim::setTemperatures(double t1, double t2) {
    std::lock_guard<std::mutex> lock(m_);
    s_.temp1 = t1;
    s_.temp2 = t2;
}
void AmpSim::setAmbient(double c) {
    std::lock_guard<std::mutex> lock(m_);
    ambient_ = c;
}
// A factor of 0 freezes the temperatures. The new factor also covers the time since the last model
// update.
void AmpSim::setHeatSpeed(double f) {
    std::lock_guard<std::mutex> lock(m_);
    heatSpeed_ = std::max(0.0, f);
}
void AmpSim::setVariant(char v) {
    std::lock_guard<std::mutex> lock(m_);
    variant_ = v;
}
void AmpSim::setCalibration(const Calibration& c) {
    std::lock_guard<std::mutex> lock(m_);
    cal_ = c;
}
// Needs no lock because the value is atomic; the server thread reads it outside onFrame.
void AmpSim::setReplyDelayMs(int ms) { replyDelayMs_ = std::max(0, ms); }

// Sets the count rather than adding to it, so 0 cancels a pending fault; refuse works the same
// way.
void AmpSim::silence(int n, const std::string& letters) {
    std::lock_guard<std::mutex> lock(m_);
    silenceN_ = n;
    silenceLetters_ = letters;
}
void AmpSim::lowerCaseDigits(int n) {
    std::lock_guard<std::mutex> lock(m_);
    lowerN_ = n;
}
void AmpSim::refuse(int n, const std::string& letters) {
    std::lock_guard<std::mutex> lock(m_);
    refuseN_ = n;
    refuseLetters_ = letters;
}
void AmpSim::garble(int n) {
    std::lock_guard<std::mutex> lock(m_);
    garbleN_ = n;
}
// Antenna, calibration, variant, ambient temperature, pending faults and the command log lie
// outside the Snapshot and survive.
void AmpSim::restart() {
    std::lock_guard<std::mutex> lock(m_);
    resetSettings();
}

// Not a passive read: it advances the temperatures and can trip a protection.
Snapshot AmpSim::snapshot() {
    std::lock_guard<std::mutex> lock(m_);
    updateModel();
    return s_;
}

std::vector<std::string> AmpSim::received() {
    std::lock_guard<std::mutex> lock(m_);
    return received_;
}

// Swapping under the lock means no command can arrive between the copy and the clearing.
std::vector<std::string> AmpSim::takeReceived() {
    std::lock_guard<std::mutex> lock(m_);
    std::vector<std::string> out;
    out.swap(received_);
    return out;
}

// Formats a copy, outside the lock. Calling it with m_ held would deadlock, since snapshot locks
// the same mutex and it is not recursive.
std::string AmpSim::stateText() {
    Snapshot s = snapshot();
    std::ostringstream o;
    char word[16];
    snprintf(word, sizeof word, "%08X", s.tuneWord);
    o << "bypass=" << s.bypass << "\nattenuator=" << ((s.attCells >> 1) & 1) << (s.attCells & 1)
      << "\nantenna=" << s.antenna << "\nan=" << s.anLine << "\nfilter=" << s.filterWord << "\ntune=" << word
      << "\ninductance_uH=" << WordInductance(s.tuneWord) * 1e6
      << "\ncapacitance_pF=" << WordCapacitance(s.tuneWord) * 1e12 << "\nfan=" << s.fanPercent << "\nts=" << s.ts[0]
      << "," << s.ts[1] << "," << s.ts[2] << "," << s.ts[3] << "\nps=" << s.ps[0] << "," << s.ps[1] << ","
      << s.ps[2] << "," << s.ps[3] << "\ngm=" << s.gm[0] << "," << s.gm[1] << "\ngs=" << s.gs
      << "\nprotections=" << s.protections << "\nupdate_mode=" << s.updateMode << "\nrestarted=" << s.restarted
      << "\nworking_hz=" << s.workingHz << "\ntransmit=" << s.transmit << "\ndrive_w=" << s.driveW
      << "\nrf_hz=" << s.rfHz << "\np_in=" << s.pIn << "\np_fwd=" << s.pFwd << "\np_refl=" << s.pRefl
      << "\nswr=" << s.swr << "\ncurrent_a=" << s.amps << "\ntemp1=" << s.temp1 << "\ntemp2=" << s.temp2
      << "\nfaults=" << s.faults << "\ncommands=" << s.commands << "\ncrc_errors=" << s.crcErrors
      << "\nstatus_polls=" << s.statusPolls << "\n";
    return o.str();
}

// Takes no lock itself because the setters do. Arguments are extracted once the command name has
// matched; if that or a range check fails, no later name matches and the line ends in the error. A
// blank line counts as ok.
std::string AmpSim::control(const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd)) return "ok";
    auto bad = [&] { return "error: " + line; };
    double a = 0, b = 0, c = 0;
    int n = 0;
    std::string word;
    if (cmd == "drive" && in >> a) setDrive(a);
    else if (cmd == "tx" && in >> word && (word == "on" || word == "off")) setTransmit(word == "on");
    else if (cmd == "freq" && in >> a) setFrequency(static_cast<long>(a));
    else if (cmd == "load" && in >> a >> b) setLoad(Complex(a, b));
    else if (cmd == "antenna" && in >> a >> b >> c && a > 0) setAntenna(a, b, c);
    else if (cmd == "temp" && in >> a >> b) setTemperatures(a, b);
    else if (cmd == "ambient" && in >> a) setAmbient(a);
    else if (cmd == "heat-speed" && in >> a) setHeatSpeed(a);
    else if (cmd == "variant" && in >> word && word.size() == 1) setVariant(word[0]);
    else if (cmd == "delay" && in >> n) setReplyDelayMs(n);
    else if (cmd == "calib" && in >> a >> b >> c && a > 0 && b > 0 && c > 0) setCalibration({a, b, c});
    else if (cmd == "silence" && in >> n) {
        in >> word;
        // The letters are optional: when none follow the number, word stays empty and the fault
        // hits any command.
        silence(n, word);
    } else if (cmd == "refuse" && in >> n) {
        in >> word;
        refuse(n, word);
    } else if (cmd == "lowercase" && in >> n) lowerCaseDigits(n);
    else if (cmd == "garble" && in >> n) garble(n);
    else if (cmd == "restart") restart();
    else return bad();
    return "ok";
}

// Borrows both arguments: the simulator must outlive the server, and the descriptor is left for
// the caller to close.
AmpSimServer::AmpSimServer(AmpSim& sim, int fd) : sim_(sim), fd_(fd) {}
// Destroying a std::thread that is still joinable would end the program.
AmpSimServer::~AmpSimServer() { stop(); }

void AmpSimServer::start() {
    // Must be set before the thread starts, or run could find it false and return at once.
    running_ = true;
    thread_ = std::thread(&AmpSimServer::run, this);
}

void AmpSimServer::stop() {
    running_ = false;
    // The test allows stop without a start and repeated calls, such as an explicit one followed by
    // the destructor's.
    if (thread_.joinable()) thread_.join();
}

void AmpSimServer::run() {
    std::string pending;
    char buf[256];
    while (running_) {
        pollfd p{fd_, POLLIN, 0};
        // The 20 ms limit lets the loop notice stop on a quiet line.
        if (poll(&p, 1, 20) <= 0) continue;
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) {
            // On a hang-up or read error poll may return immediately each time; the pause keeps
            // the loop from spinning.
            usleep(20000);
            continue;
        }
        pending.append(buf, n);
        size_t end;
        // A read may hold part of a frame or several; a partial one waits in pending for its
        // semicolon.
        while ((end = pending.find(';')) != std::string::npos) {
            std::string frame = pending.substr(0, end + 1);
            pending.erase(0, end + 1);
            std::string out = sim_.onFrame(frame);
            if (out.empty()) continue;
            // Sleeps without holding the simulator's lock, so control calls go on, but later
            // frames on this line wait.
            if (int d = sim_.replyDelayMs()) usleep(d * 1000);
            size_t done = 0;
            while (done < out.size()) {
                // A write may accept fewer bytes than offered; on an error the rest of this reply
                // is dropped.
                ssize_t w = write(fd_, out.data() + done, out.size() - done);
                if (w <= 0) break;
                done += w;
            }
        }
        // What remains here has no semicolon, so this bounds the memory that endless noise could
        // take.
        if (pending.size() > 512) pending.clear();
    }
}

bool Pty::open() {
    char name[128];
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return false;
    termios t;
    tcgetattr(slave, &t);
    // Raw mode stops the terminal layer from echoing bytes, translating line ends or holding input
    // back until a newline.
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    slavePath = name;
    return true;
}

void Pty::close() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
    // Resetting to -1 makes a second call do nothing instead of closing a number that may have
    // been reused.
    master = slave = -1;
}

}  // namespace ampsim
