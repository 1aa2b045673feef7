// Simulator of the amplifier's micro-controller: the serial protocol, a small physical model of
// the amplifier, its L-network tuner and two heat sinks, protections and fault injection.
#pragma once
#include <atomic>
#include <complex>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ampsim {

using Complex = std::complex<double>;

// Tuner relays: word bit and component value. Binary-weighted, so step k of the station's
// inductance (capacitance) step is k x 0.05 uH (k x 5 pF): 0 to 25.55 uH and 0 to 2555 pF.
struct Relay {
    int bit;
    double value;  // henry or farad
};
extern const Relay kInductorRelays[9];
extern const Relay kCapacitorRelays[9];
constexpr double kSystemOhms = 50.0;

// Inductance and capacitance the relays of a tuner word switch in.
double WordInductance(uint32_t word);
double WordCapacitance(uint32_t word);
// Impedance the amplifier sees through the L network set by the word (mode bits 23 C-L with the
// capacitor on the amplifier side, 18 L-C with it on the antenna side, 16 or none: straight through).
Complex TunerInputImpedance(uint32_t word, double hz, Complex load);
double ReflectionMagnitude(Complex z);
double SwrOf(Complex z);

// Antenna load per frequency: a series-resonant model (resistance, reactance slope given by a Q
// around the resonance), or a fixed impedance.
struct AntennaModel {
    bool fixed = false;
    Complex fixedZ{50, 0};
    double resonanceHz = 14.2e6;
    double resistance = 35.0;
    double q = 6.0;
    Complex at(double hz) const;
};

// Calibration of the meters (watts = k x reading^2), as in a sample band table.
struct Calibration {
    double kFwd = 5.156579e-6, kRefl = 3.3262754e-6, kIn = 5.5078103e-6;
};

// What the simulated micro-controller holds and measures; a copy for tests and the state file.
struct Snapshot {
    bool bypass = true;       // "AB1;" / "AB0;"
    int attCells = 0;         // bit 0: 2 dB cell, bit 1: 3 dB cell ("ATxy;": x = 3 dB, y = 2 dB)
    int antenna = 1;          // "SA%d;"
    int anLine = 0;           // "AN%d;"
    int filterWord = 0;       // "SF30000%02x;"
    uint32_t tuneWord = 0;    // "MT1%08X;"
    int fanPercent = 0;       // "FN1%03d;"
    int ts[4] = {4095, 4095, 4095, 4095};
    int ps[4] = {0, 0, 0, 0};
    int gm[2] = {0, 0};
    std::string gs = "0000000000";
    bool protections = true;  // "MP1;" / "MP0;"
    bool updateMode = false;  // after "MR1;"
    bool restarted = true;    // reset state, left with "MR0;"
    long workingHz = 0;       // "FA"
    int freqSens = 0, freqPeriod = 0;
    // Model inputs and outputs.
    bool transmit = false;
    double driveW = 0;
    long rfHz = 14070000;
    double pIn = 0, pFwd = 0, pRefl = 0, swr = 1, amps = 0, temp1 = 25, temp2 = 25;
    int faults = 0;           // status fault byte
    int status1 = 0;
    // Traffic.
    long commands = 0, crcErrors = 0, statusPolls = 0;
};

class AmpSim {
public:
    AmpSim();

    // One received frame (two check digits and the text up to ";"): the bytes to answer with,
    // empty for no answer.
    std::string onFrame(const std::string& frame);

    // Model inputs.
    void setDrive(double watts);
    void setTransmit(bool on);
    void setFrequency(long hz);
    void setLoad(Complex z);
    void setAntenna(double resonanceHz, double ohms, double q);
    void setTemperatures(double t1, double t2);
    void setAmbient(double celsius);
    // Heat runs this many times faster than real time (tests and demonstrations).
    void setHeatSpeed(double factor);
    void setVariant(char variant);
    void setReplyDelayMs(int ms);
    // Meter calibration of the band in use (the station's band table should agree with it).
    void setCalibration(const Calibration& c);
    int replyDelayMs() const { return replyDelayMs_; }

    // Faults, each for the next n commands (letters: only commands starting with them; "" = any).
    void silence(int n, const std::string& letters = "");
    void lowerCaseDigits(int n);
    void refuse(int n, const std::string& letters = "");
    void garble(int n);
    // The micro-controller restarts: settings lost, status shows the restart until "MR0;".
    void restart();

    // Text control interface, one command per line (see sim/README.md); returns "ok" or an error.
    std::string control(const std::string& line);

    Snapshot snapshot();
    std::string stateText();
    // Command texts received (without check digits), oldest first; cleared by takeReceived.
    std::vector<std::string> received();
    std::vector<std::string> takeReceived();

private:
    std::string reply(const std::string& text);
    std::string statusReply();
    std::string echoOrRefuse(const std::string& text);
    void resetSettings();
    void updateModel();
    bool take(int& counter, const std::string& letters, const std::string& filter);

    std::mutex m_;
    Snapshot s_;
    AntennaModel antenna_;
    Calibration cal_;
    double ambient_ = 25, heatSpeed_ = 1;
    char variant_ = '0';
    std::atomic<int> replyDelayMs_{0};
    int silenceN_ = 0, lowerN_ = 0, refuseN_ = 0, garbleN_ = 0;
    std::string silenceLetters_, refuseLetters_;
    double lastModelTime_ = -1;
    std::vector<std::string> received_;
};

// Frames a reply text: two check digits (upper case unless asked) and the text.
std::string Frame(const std::string& text, bool upperCase = true);

// Serves a simulator on a descriptor (a pty master or a serial device) in its own thread.
class AmpSimServer {
public:
    AmpSimServer(AmpSim& sim, int fd);
    ~AmpSimServer();
    void start();
    void stop();

private:
    void run();
    AmpSim& sim_;
    int fd_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

// A pseudo-terminal pair for the simulator: the master is served, the slave is the station's port.
struct Pty {
    int master = -1, slave = -1;
    std::string slavePath;
    bool open();
    void close();
};

}  // namespace ampsim
