/*
 * Drives the serial link to the amplifier, one command and one reply at a time. The link thread
 * sends the command held in linearProcessStatus, collects bytes up to ';', compares the checksum
 * and hands the text to DecodeCatCmd, which settles what is sent next. A timeout goes to
 * GestRetrayCMD, which repeats the command recorded by LastCmdSent until the retries run out and
 * then returns to the status poll. Works carries the descriptor, that record and the retry
 * counters, so the record must be made before a command is written.
 */
#include "amp/linear.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "amp/link_ring.h"
#include "amp/replies.h"
#include "core/works.h"
#include "platform/platform.h"
#include "ui/errors.h"

std::atomic<int> linearProcessStatus{1};
// Cleared when a command is written, not when a byte arrives, so the limit covers the whole reply:
// 1500 empty polls of up to 1 ms, about 1.5 s.
std::atomic<int> counterrortimeout{0};

namespace {

constexpr int kCommWarnCode = 4;
constexpr int kCommWarnHoldMs = 2000;
// A write that makes no progress this many times in a row is abandoned; the missing reply then
// takes the normal retry path.
constexpr int kWriteStalls = 200;

void failLink(Works* w, const char* what, const std::string& port) {
    platform::logError("%s %s", what, port.c_str());
    fprintf(stderr, "%s %s\n", what, port.c_str());
    w->failedLinkText.set(std::string("Linear: ") + what + " " + port);
    w->failedLink = 1;
}

bool writeAll(int fd, const char* data, int length) {
    int done = 0, stalls = 0;
    while (done < length) {
        // A short write goes on where it stopped: if 3 of 5 bytes are taken, the next call offers
        // the last 2. Zero bytes, EINTR and EAGAIN count as stalls; other errors end the write at
        // once.
        ssize_t r = write(fd, data + done, length - done);
        if (r > 0) {
            done += static_cast<int>(r);
            stalls = 0;
            continue;
        }
        if (r < 0 && errno != EINTR && errno != EAGAIN) return false;
        if (++stalls > kWriteStalls) return false;
        platform::sleepMs(1);
    }
    return true;
}

// One poll of the wait: up to 1 ms, over as soon as a byte arrives. A hung-up line reports
// readiness at once, so it gets the full millisecond instead.
void waitOneMs(int fd) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, 1);
    if (r < 0 || (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))) platform::sleepMs(1);
}

// The gaps are the link states 2, 3 and 31 and numbers without a command, such as 4 or 25. A new
// catalogue entry has to be admitted here too, or Linear drops it and returns to the status poll.
bool isCommandIndex(int s) {
    return (s >= kCmdVersion && s <= kCmdStatus) || (s >= kCmdSelectAntenna && s <= kCmdProtectionParams) ||
           s == kCmdRecallTune || s == kCmdFilter || s == kCmdUpdateMode ||
           (s >= kCmdNormalRun && s <= kCmdCpuFan);
}

// Collects one framed reply byte by byte.
struct ReplyBuffer {
    // waitReply stores at most 500 characters, and the terminator then goes to index 500, which
    // the extra places allow for.
    char data[kReplyBufferSize + 2];
    int count = 0;
};

void checkFrame(Works* w, ReplyBuffer& rb) {
    const char* text = rb.count >= 2 ? rb.data + 2 : rb.data + rb.count;
    char computed[3];
    snprintf(computed, sizeof computed, "%02x", Sys_Crc8Calculation(text, strlen(text)));
    // The reply's digits have to be upper case: a sum of 0x0a is computed as "0a" and compared as
    // "0A". The sum covers the text with its ';' but not the two digits themselves.
    bool match = rb.count >= 2 && toupper(computed[0]) == rb.data[0] && toupper(computed[1]) == rb.data[1];
    if (!match) {
        fprintf(stderr, "**** CHK ERROR!! %s %s\n", computed, rb.data);
        w->retryCount = 0;
        platform::sleepMs(20);
    }
    linearProcessStatus = kLinkReplyComplete;
}

void waitReply(Works* w, ReplyBuffer& rb) {
    int fd = w->linFD;
    int waiting = 0;
    if (ioctl(fd, FIONREAD, &waiting) < 0) waiting = 0;
    if (waiting <= 0) {
        counterrortimeout++;
        waitOneMs(fd);
        if (counterrortimeout > kReplyTimeoutPolls - 1) GestRetrayCMD(w);
        return;
    }
    char c;
    ssize_t r = read(fd, &c, 1);
    if (r != 1) {
        platform::logError("timeout %d\n", static_cast<int>(r));
        GestRetrayCMD(w);
        platform::sleepMs(20);
        return;
    }
    if (rb.count >= kReplyBufferSize) {
        rb.count = 0;
        fprintf(stderr, "<<<<<<<<<<<<<<<<<<<<ERROR COUNTER LINEAR (CounterLinear)\n");
    }
    rb.data[rb.count++] = c;
    if (c != ';') return;
    rb.data[rb.count] = 0;
    checkFrame(w, rb);
}

}  // namespace

void OpenLinear(Works* w) {
    std::string port = w->setup->LinPort.str();
    platform::logInfo("Init Linear Port %s", port.c_str());
    int fd = open(platform::mapPath(port).c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
        failLink(w, "Unable to open device", port);
        return;
    }
    struct termios tio;
    memset(&tio, 0, sizeof tio);
    // The flags not named here stay zero, which gives raw bytes: no line editing, echo or output
    // translation. CLOCAL ignores the modem control lines.
    tio.c_iflag = IGNPAR;
    tio.c_cflag = B115200 | CS8 | CLOCAL | CREAD | HUPCL;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 5;
    tcflush(fd, TCIFLUSH);
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        close(fd);
        failLink(w, "Unable to set comm port", port);
        return;
    }
    w->linFD = fd;
    fprintf(stderr, "OK works->linFD=%d (%s) stato:%d\n", fd, port.c_str(), linearProcessStatus.load());
    platform::logInfo("OK works->linFD=%d (%s)", fd, port.c_str());
}

void writeLinearPort(int fd, const char* text, int length, Works* w) {
    char digits[3];
    snprintf(digits, sizeof digits, "%02x", Sys_Crc8Calculation(text, length));
    if (!writeAll(fd, digits, 2) || !writeAll(fd, text, length))
        platform::logError("Linear: write failed (%s)", strerror(errno));
    // Restarted after a failed write too, so that the missing reply runs into the normal timeout
    // and retry.
    counterrortimeout = 0;
}

int IncPNTIn_CMDLinear(int index, Works* w) {
    CmdRingPush(w, index);
    return index;
}

void LastCmdSent(Works* w, char letter1, char letter2, int state) {
    w->lastCmdLetters[0] = letter1;
    w->lastCmdLetters[1] = letter2;
    w->lastCmdState = state;
}

// Runs after an accepted reply. In a burst the queued commands follow each other without status
// polls between them; an empty ring ends the burst and moves resetMarker from 1 to 2, which
// decodeStatus acts on at the next status reply.
void NextCmdPriority(Works* w, int state) {
    w->retryCount = 0;
    int next = state;
    if (w->cmdBurst == 1) {
        int queued;
        if (CmdRingPop(w, &queued)) {
            next = queued;
            fprintf(stderr, "cmd ext: %d\n", queued);
        } else {
            w->cmdBurst = 0;
            if (w->resetMarker == 1) {
                fprintf(stderr, ">>> ERRORI: Send All CMD for Error\n");
                w->resetMarker = 2;
            }
        }
    }
    linearProcessStatus = next;
}

void GestRetrayCMD(Works* w) {
    w->retryTotal++;
    char l1 = w->lastCmdLetters[0], l2 = w->lastCmdLetters[1];
    // Counting from 0, three failures repeat the command and the fourth gives up and falls back to
    // the status poll.
    if (w->retryCount > 2) {
        char line[16];
        snprintf(line, sizeof line, "Err %c%c", l1, l2);
        SetErrorLine2(w, kCommWarnCode, line);
        if (w->commWarnHold == 0) {
            AddErrore(w, kCommWarnCode);
            w->commWarnHold = kCommWarnHoldMs;
        }
        fprintf(stderr,
                "---------------------------------------STOP RETRAY!! %c%c (%d, %d) Restart da ST (Timer: %i)\n",
                l1, l2, w->retryTotal.load(), w->retryCount.load(), w->commWarnHold.load());
        w->retryGiveUps++;
        linearProcessStatus = kCmdStatus;
        w->retryCount = 0;
        return;
    }
    w->retryCount++;
    linearProcessStatus = w->lastCmdState.load();
    fprintf(stderr, "--------------------------------------- ERROR LINEAR: RETRAY %c%c (%d , %d)\n", l1, l2,
            w->retryTotal.load(), w->retryCount.load());
}

void Linear(Works* w) {
    linearProcessStatus = kCmdStatus;
    OpenLinear(w);
    // Without a port there is nothing to do; the failure dialog's Retry starts the thread again.
    if (w->linFD < 0) return;
    ReplyBuffer rb;
    while (w->running) {
        int state = linearProcessStatus;
        if (state == kLinkWaiting) {
            waitReply(w, rb);
        } else if (state == kLinkReplyComplete) {
            const char* text = rb.count >= 2 ? rb.data + 2 : rb.data + rb.count;
            DecodeCatCmd(w, text, rb.count);
            // Cleared only after decoding, because text points into this buffer.
            rb.count = 0;
        } else if (state == kLinkParked) {
            platform::sleepMs(1000);
        } else if (isCommandIndex(state)) {
            // Bytes left from an earlier, abandoned reply would spoil this one.
            rb.count = 0;
            linearProcessStatus = SendLinearCommand(w, state);
        } else {
            fprintf(stderr, "Linear: no command %d, back to status poll\n", state);
            linearProcessStatus = kCmdStatus;
        }
    }
    close(w->linFD);
    w->linFD = -1;
}
