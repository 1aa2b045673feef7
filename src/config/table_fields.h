// Station-state fields of the band table, filters, antenna banks, tune memories and fan curve.
#pragma once
#include <array>
#include <vector>

#include "core/shared_text.h"
#include "core/types.h"

// One segment of the band table: meter calibration, protection thresholds, tuning start values.
// Filled at start-up before the threads run and read-only afterwards.
struct BandRow {
    uint32_t fStart = 0, fStop = 0;
    float kFwd = 0, kRefl = 0, kIn = 0, kReflCorr = 0;
    float thrPwIn = 0, thrCurrent = 0, thrRefl = 0, thrFwd = 0;
    int32_t startL[5] = {0}, startC[5] = {0};
    int32_t tuneStep = 0;
};

// One of the amplifier's eight output filters; the eighth is the bypass path J23.
struct FilterEntry {
    AU32 fStart{0}, fStop{0};
    AU8 enabled{0};  // 1 = may be selected; edited on the filter page
};

// The settings of one band in the selected bank.
struct AntennaEntry {
    SharedText<8> name;
    AU32 fStart{0}, fStop{0};
    AU8 ampEnable{0}, ant{0}, atu{0}, att{0};
    AFloat pwr{0};
};

// One tune memory as the files and callers see it.
struct TuneSlot {
    uint8_t used = 0;
    uint8_t mode = 0;
    uint16_t inductance = 0;
    uint16_t capacitance = 0;
};

constexpr int kTuneSlots = 5000;

// The tune memories of one antenna. Each slot is one atomic word so that the tuning and input
// threads can store a slot while the link and supervision threads read it.
class TuneTable {
public:
    TuneSlot get(int idx) const { return unpack(slots_[idx].load(std::memory_order_relaxed)); }
    void set(int idx, const TuneSlot& s) { slots_[idx].store(pack(s), std::memory_order_relaxed); }
    void clear() {
        for (auto& s : slots_) s.store(0, std::memory_order_relaxed);
    }

private:
    static uint64_t pack(const TuneSlot& s) {
        return uint64_t(s.used) | uint64_t(s.mode) << 8 | uint64_t(s.inductance) << 16 |
               uint64_t(s.capacitance) << 32;
    }
    static TuneSlot unpack(uint64_t v) {
        return TuneSlot{uint8_t(v), uint8_t(v >> 8), uint16_t(v >> 16), uint16_t(v >> 32)};
    }
    std::array<std::atomic<uint64_t>, kTuneSlots> slots_{};
};

struct FanRow {
    float temperature = 0;
    int32_t percent = 0;
};

constexpr int kFilterCount = 8;
constexpr int kAntennaEntries = 11;

struct TableFields {
    // Band table (read once at start-up).
    std::vector<BandRow> bandRows;
    AInt bandRowCount{0};
    AInt bandRowIdx{0};
    // Filters.
    FilterEntry filters[kFilterCount];
    AU8 filterMask{0};
    AInt filterRow{0};
    // Antenna table of the selected bank and its work mode.
    AntennaEntry antennaTab[kAntennaEntries];
    AInt antennaCount{0};
    AInt workMode{0};
    // Tune memories of the selected bank, one table per antenna.
    TuneTable tuneMem[3];
    // Fan curve (read once at start-up).
    std::vector<FanRow> fanRows;
    AInt fanRowCount{0};
};
