// The 44-character status of the station sent to a connected remote unit.
#include <cstdio>
#include <cstring>

#include "core/works.h"
#include "measure/time.h"
#include "ui/errors.h"

namespace {

// Writes one field at its position; a wider value runs on and the next field overwrites it.
template <typename... Args>
void putField(char* buffer, int pos, const char* fmt, Args... args) {
    char text[64];
    int n = snprintf(text, sizeof text, fmt, args...);
    if (n < 0) return;
    if (n > static_cast<int>(sizeof text) - 1) n = sizeof text - 1;
    // The last byte of the buffer is held back for the terminator, so text too long for the rest
    // is cut.
    int room = static_cast<int>(kStatusBufferSize) - 1 - pos;
    if (n > room) n = room;
    memcpy(buffer + pos, text, n);
}

std::string rowNameOf(Works* w) {
    int row = AntennaRowOf(w, w->frequency, false);
    return row < 0 ? "----" : w->antennaTab[row].name.str();
}

int newestError(Works* w) {
    std::vector<int> codes = ErrorListSnapshot(w);
    return codes.empty() ? -1 : codes.back();
}

}  // namespace

// Fields must be written in rising position, because a wide value spills to the right until its
// neighbour replaces the excess. Antenna index 10 puts "10" at 6 and 7, then the standby flag
// takes 7.
void CreaBufferDiStato(Works* w, char* buffer) {
    // The '0' fill shows wherever no field writes.
    memset(buffer, '0', kStatusBufferSize - 2);
    buffer[kStatusBufferSize - 2] = ';';
    buffer[kStatusBufferSize - 1] = 0;

    putField(buffer, 0, "%-4.4s", rowNameOf(w).c_str());
    int mode = w->workMode;
    buffer[4] = mode == 1 ? '1' : mode == 2 ? '2' : '0';
    putField(buffer, 5, "%d", static_cast<int>(w->attenuator));
    putField(buffer, 6, "%d", w->antennaIdx.load());
    buffer[7] = w->standby == 1 ? '1' : '0';
    // Bit 0x80 of tuneEnabled outranks the bypass flag: 'N' is sent whatever atuBypass holds.
    buffer[8] = (w->tuneEnabled & 0x80) ? 'N' : w->atuBypass ? 'B' : 'T';
    buffer[9] = w->tuneRunning ? '1' : '0';
    putField(buffer, 10, "%06.02f", w->swr.load());
    putField(buffer, 16, "%06.2f", w->pwrFwd.load());
    putField(buffer, 22, "%06.02f", w->pwrIn.load());
    float t1 = w->temp1, t2 = w->temp2;
    putField(buffer, 28, "%04.01f", t1 > t2 ? t1 : t2);
    putField(buffer, 32, "%4.1f", CalvTensVadcAmp(w, w->tinyVamp));
    // A raw value of 2048 gives 7.025, sent as "07.0". The current threshold uses the inverse of
    // this scaling.
    putField(buffer, 36, "%04.01f", w->rawCurrent / 4096.0 * 14.05);
    putField(buffer, 40, "%02d", w->numBanco.load());
    int code = newestError(w);
    // The newest error goes out as a raw byte, not a digit: code 14 is sent as the byte value 15.
    buffer[42] = code < 0 ? '0' : static_cast<char>(code + 1);
    buffer[43] = '0';
}
