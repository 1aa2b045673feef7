// Tune memories: frequency slots, the per-antenna tables of the selected bank and their files.
#include <cstdio>
#include <cstdlib>

#include "config/table_io.h"
#include "config/tables.h"
#include "core/works.h"
#include "measure/tuner.h"
#include "platform/platform.h"

// Segment start (Hz) and slot width (Hz); the last pair closes the list.
const long tabAtuStep[23][2] = {
    {0, 2000},        {1800000, 2000},  {2000000, 4000},  {3500000, 4000},  {4000000, 5000},
    {5330000, 5000},  {5400000, 5000},  {7000000, 5000},  {7300000, 5000},  {10100000, 10000},
    {10150000, 10000}, {14000000, 10000}, {14350000, 10000}, {18000000, 10000}, {18170000, 10000},
    {21000000, 20000}, {21500000, 25000}, {24850000, 25000}, {25000000, 25000}, {28000000, 25000},
    {29700000, 50000}, {50000000, 50000}, {54000000, -1},
};

namespace {

// Table 2 takes every antenna value other than 0 and 1, negative ones included, so the result is a
// usable index into tuneMem for any input.
int antennaTable(int antenna) { return antenna == 0 ? 0 : antenna == 1 ? 1 : 2; }

// Reads the following pair too, so seg must stay below the closing pair, whose width of -1 is no
// divisor. Each segment length is an exact multiple of its width, for example (2000000 - 1800000)
// / 2000 = 100, so numbering runs on without gaps.
long slotCount(int seg) { return (tabAtuStep[seg + 1][0] - tabAtuStep[seg][0]) / tabAtuStep[seg][1]; }

bool validSlot(int index) { return index >= 0 && index < kTuneSlots; }

}  // namespace

// Antennas are counted from 1 in the name: antenna 1 with bank 4 gives atu_ant2_b4.txt. Banks
// outside 1 to 19 share the name without a bank suffix.
std::string AtuFileName(int bank, int antenna) {
    int k = antennaTable(antenna) + 1;
    return bank >= 1 && bank <= 19 ? Format("/opt/set/atu_ant%d_b%d.txt", k, bank) : Format("/opt/set/atu_ant%d.txt", k);
}

// Turns a frequency into a slot number by adding up the slots of the segments below it and
// rounding to the nearest step inside its own. 1850000 Hz lies in the second segment: 900 slots
// precede it and (50000 + 1000) / 2000 = 25, so the result is 925. Callers may pass null for range
// outputs they do not need.
int AtuIdxSearch(long f, long* segStart, long* segEnd, int* firstSlot, int* endSlot) {
    int seg = 0;
    long first = 0;
    for (;;) {
        long start = tabAtuStep[seg][0], next = tabAtuStep[seg + 1][0];
        // The second test stops on the last real segment, which therefore also takes frequencies
        // above the list.
        if ((f >= start && f < next) || tabAtuStep[seg + 1][1] == -1) break;
        first += slotCount(seg);
        seg++;
    }
    long start = tabAtuStep[seg][0], next = tabAtuStep[seg + 1][0], width = tabAtuStep[seg][1];
    if (segStart) *segStart = start;
    if (segEnd) *segEnd = next;
    if (firstSlot) *firstSlot = (int)first;
    // The end is exclusive, yet rounding can reach it: 1799500 Hz gives 900, the end of the first
    // segment and also the slot of 1800000 Hz.
    if (endSlot) *endSlot = (int)(first + slotCount(seg));
    long index = first + (f - start + width / 2) / width;
    // The extra step keeps frequencies just above the list apart from its top slot: 54000000 Hz is
    // slot 4649, while 54010000 Hz becomes 4650.
    if (f > next) index++;
    return (int)index;
}

// Inverse of AtuIdxSearch, giving the centre of the slot: 925 returns 1800000 + 25 * 2000 =
// 1850000. A slot on a border is counted as the end of the lower segment, which yields the same
// frequency as the start of the upper one.
long AtuFreqfromIdx(int index) {
    long first = 0;
    int seg = 0;
    for (;; seg++) {
        long count = slotCount(seg);
        // Index 0 needs its own test because the general one excludes the first slot of a segment.
        if ((index > first && index <= first + count) || (seg == 0 && index == 0))
            return tabAtuStep[seg][0] + (index - first) * tabAtuStep[seg][1];
        if (tabAtuStep[seg + 1][1] == -1) break;
        first += count;
    }
    // Beyond the list the last segment goes on, as the slot search extends it.
    if (index > first) return tabAtuStep[seg][0] + (index - 1 - first) * tabAtuStep[seg][1];
    // Only a negative index gets this far.
    return 0;
}

void SaveTuneValsuTabRam(const TuneSlot* slot, int index, int antenna, Works* works) {
    if (!validSlot(index)) return;
    works->tuneMem[antennaTable(antenna)].set(index, *slot);
}

// Mode 3 is handed out as mode 1, while the table itself, and so the file written from it, keeps
// the 3.
void LoadTuneValFromTabRam(TuneSlot* slot, int index, int antenna, Works* works) {
    *slot = TuneSlot{};
    if (!validSlot(index)) return;
    *slot = works->tuneMem[antennaTable(antenna)].get(index);
    if (slot->mode == 3) slot->mode = 1;
}

// Returns the used slot nearest to index within firstSlot to endSlot - 1, or -1. Staying in one
// segment keeps tunes of a neighbouring segment out.
int SearchBestTune(Works* works, int index, int firstSlot, int endSlot, int antenna) {
    const TuneTable& tab = works->tuneMem[antennaTable(antenna)];
    int best = -1;
    long bestDist = (long)endSlot - firstSlot;
    for (int i = firstSlot < 0 ? 0 : firstSlot; i < endSlot && i < kTuneSlots; i++) {
        if (!tab.get(i).used) continue;
        long d = labs((long)i - index);
        // The strict comparison gives a tie to the lower slot: for index 925 with 920 and 930
        // used, 920 wins.
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

// The result is inverted: 0 means a tune exists at the slot or elsewhere in the range, 1 means
// there is none.
int EsisteTuneValInTabRam(Works* works, int index, int firstSlot, int endSlot, int antenna) {
    TuneSlot s;
    LoadTuneValFromTabRam(&s, index, antenna, works);
    if (s.used) return 0;
    return SearchBestTune(works, index, firstSlot, endSlot, antenna) < 0 ? 1 : 0;
}

// Prefers the exact slot, then the nearest used one in the segment. With neither, the tuner
// settings are left as they are.
void LoadTuneFromMEM(Works* works, int antenna) {
    long f = works->frequency;
    int first, end;
    int idx = AtuIdxSearch(f, nullptr, nullptr, &first, &end);
    TuneSlot s;
    LoadTuneValFromTabRam(&s, idx, antenna, works);
    if (!s.used) {
        int best = SearchBestTune(works, idx, first, end, antenna);
        if (best >= 0) LoadTuneValFromTabRam(&s, best, antenna, works);
        else s = TuneSlot{};
    }
    ReadTnePar(works);
    if (!s.used) return;
    // Skips the setters when the tuner already has these values.
    if (s.capacitance == works->tuneC && s.inductance == works->tuneL && s.mode == works->tuneMode) return;
    SetC(works, s.capacitance);
    SetI(works, s.inductance);
    SetMode(works, s.mode);
    ReadTnePar(works);
    fprintf(stderr, ">>>>>>>>>>>>>>> MEMTUNE: load a Tune for %ld idx:%d -> C %d I %d!!\n", f, idx,
            (int)works->tuneC, (int)works->tuneL);
}

// Replaces the slot of the current frequency, then rewrites the whole file. The bank only selects
// the file name, so it must be the bank whose tables are in memory.
void InsertTuneToMem(Works* works, int bank, int antenna) {
    long f = works->frequency;
    int idx = AtuIdxSearch(f, nullptr, nullptr, nullptr, nullptr);
    fprintf(stderr, "--------------> Save Tune To File idx %d (idx:%d)\n", (int)f, idx);
    uint32_t word = works->tuneValue;
    TuneSlot s;
    s.used = 1;
    s.capacitance = (uint16_t)DecodeCapacitaFromTuneval(word);
    s.inductance = (uint16_t)DecodeInduttanzaFromTuneval(word);
    s.mode = (uint8_t)DecodeModoFromTuneval(word);
    fprintf(stderr, "-------------- Save TuneVal C:%i, L:%i, M:%c\n", s.capacitance, s.inductance, '0' + s.mode);
    SaveTuneValsuTabRam(&s, idx, antenna, works);
    SaveTabAtu(works, bank, antenna);
}

void LoadTabAtu(Works* works, int bank, int antenna) {
    TuneTable& tab = works->tuneMem[antennaTable(antenna)];
    // Clearing comes before opening, so a missing file leaves an empty table rather than the
    // previous bank's tunes.
    tab.clear();
    FILE* f = OpenTable(AtuFileName(bank, antenna).c_str());
    if (!f) return;
    std::string line;
    int lines = 0;
    while (lines < kTuneSlots && ReadTableLine(f, line, 511)) {
        if (!line.empty() && line[0] == ';') continue;
        lines++;
        TableFieldReader r(line.c_str());
        long idx = r.integer();
        if (idx < 0 || idx >= kTuneSlots) {
            fprintf(stderr, "LoadTabAtu Errore idx\n");
            printf("LoadTabAtu Errore idx");
            fflush(stdout);
            continue;
        }
        r.integer();  // the frequency column is for the reader of the file
        TuneSlot s;
        // Column order must match SaveTabAtu: "925 1850000 1 2 40 120" means slot 925, used, mode
        // 2, inductance 40, capacitance 120.
        s.used = (uint8_t)r.integer();
        s.mode = (uint8_t)r.integer();
        s.inductance = (uint16_t)r.integer();
        s.capacitance = (uint16_t)r.integer();
        tab.set((int)idx, s);
    }
    fclose(f);
}

// The text is built from memory alone, so unused slots and any ';' lines of the old file are not
// carried over.
void SaveTabAtu(Works* works, int bank, int antenna) {
    fprintf(stderr, "SaveTabAtu Bank%i , antenna %i\n", bank, antenna);
    const TuneTable& tab = works->tuneMem[antennaTable(antenna)];
    std::string text;
    for (int i = 0; i < kTuneSlots; i++) {
        TuneSlot s = tab.get(i);
        if (!s.used) continue;
        text += Format("%i %ld %i %i %i %i\n", i, AtuFreqfromIdx(i), s.used, s.mode, s.inductance, s.capacitance);
    }
    WriteTableFile(AtuFileName(bank, antenna).c_str(), text);
}
