// The amplifier link: CRC-framed commands, the command ring and the link thread.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

struct Works;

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
