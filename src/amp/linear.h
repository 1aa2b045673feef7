// The amplifier link: CRC-framed commands, the command ring and the link thread.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

struct Works;

// Catalogue indices of the amplifier commands: what callers queue with IncPNTIn_CMDLinear and
// what linearProcessStatus holds while the command is due. 2, 3 and 31 are link states.
enum LinCmd : int {
    kCmdVersion = 0,              // "VSM;"
    kCmdStatus = 1,               // "ST;"
    kCmdSelectAntenna = 7,        // "SA%d;"
    kCmdAskFrequency = 8,         // "FM;"
    kCmdSendFrequency = 9,        // "FA%011lu;"
    kCmdAskTuneWord = 10,         // "MT;"
    kCmdSendTuneWord = 11,        // "MT1%08X;"
    kCmdFreqSensing = 12,         // "FS%01d%04d;"
    kCmdClearProtections = 13,    // "CPFFFF;"
    kCmdAttenuator = 14,          // "AT..;" of attenuator
    kCmdAttenuatorTune = 15,      // "AT..;" of attenuatorTune
    kCmdBothAttenuators = 16,     // "AT11;"
    kCmdProtectionsOff = 17,      // "MP0;"
    kCmdProtectionsOn = 18,       // "MP1;"
    kCmdLeaveBypass = 19,         // "AB0;" amplifier operating
    kCmdEnterBypass = 20,         // "AB1;" amplifier bypassed (standby)
    kCmdAnSelect = 21,            // "AN%d;"
    kCmdThresholds = 22,          // "TS...;"
    kCmdFan = 23,                 // "FN1%03d;" of fanTarget
    kCmdProtectionParams = 24,    // "PS...;"
    kCmdRecallTune = 27,          // "MT1%08X;" recalled from the tune memory
    kCmdFilter = 28,              // "SF30000%02x;"
    kCmdUpdateMode = 30,          // "MR1;" then the link parks
    kCmdNormalRun = 32,           // "MR0;"
    kCmdGenericParams = 33,       // "GM%04d%04d;"
    kCmdAskSettings = 34,         // "GS;"
    kCmdWriteSettings = 35,       // "GS%s;"
    kCmdReadEeprom0 = 36,         // "ER0000;"
    kCmdReadEeprom1 = 37,         // "ER0001;"
    kCmdReadEeprom2 = 38,         // "ER0002;"
    kCmdTunerBypass = 39,         // "MT1%08X;" with the tuner bypassed
    kCmdTunerReset = 40,          // "MT1%08X;" of 0x00800000
    kCmdCpuFan = 41,              // "FN1%03d;" of cpuFan
};

// Link states besides the command indices.
constexpr int kLinkWaiting = 2;
constexpr int kLinkReplyComplete = 3;
constexpr int kLinkParked = 31;
constexpr int kReplyTimeoutPolls = 1500;
constexpr int kReplyBufferSize = 500;

// The command to send next, or one of the link states above.
extern std::atomic<int> linearProcessStatus;
// Milliseconds waited for the current reply.
extern std::atomic<int> counterrortimeout;

void Linear(Works* works);
void OpenLinear(Works* works);
void writeLinearPort(int fd, const char* text, int length, Works* works);
uint8_t Sys_Crc8Calculation(const void* data, size_t length);
int IncPNTIn_CMDLinear(int index, Works* works);
void NextCmdPriority(Works* works, int state);
void GestRetrayCMD(Works* works);
void LastCmdSent(Works* works, char letter1, char letter2, int state);
void SetAttenuatorCMD(Works* works, int value, int state);

// Builds the text of catalogue command `index` from the station state as it is now; 0 when the
// index is not a command. Has no side effects (those belong to sending, see SendLinearCommand).
int BuildLinearCommand(Works* works, int index, char* out, size_t size);
// Sends command `index` with everything that goes with it: the record for a retry, the state
// changes around the text, the frame, the printed line. Returns the next link state.
int SendLinearCommand(Works* works, int index);
// The attenuator text of a value 0-3 ("AT00;" ... "AT11;"), nullptr for any other value.
const char* AttenuatorText(int value);
