// Antenna tables of the banks (antenna_bN.txt) and the bank load.
#include <cstdio>
#include <cstring>

#include "config/settings_fs.h"
#include "config/table_io.h"
#include "config/tables.h"
#include "core/works.h"
#include "platform/platform.h"
#include "ui/workmode.h"

namespace {

struct FactoryBand {
    const char* name;
    uint32_t fStart, fStop;
};

// InitTabAntenna copies this by index, so there must be one row for each of the kAntennaEntries; a
// missing one would leave a null name. Names must not contain a blank, because parseEntry ends the
// name there.
constexpr FactoryBand kFactoryBands[kAntennaEntries] = {
    {"160m", 1800000, 2000000},   {"80m", 3500000, 4000000},    {"60m", 5330500, 5450000},
    {"40m", 7000000, 7300000},    {"30m", 10100000, 10150000},  {"20m", 14000000, 14350000},
    {"17m", 18068000, 18168000},  {"15m", 21000000, 21450000},  {"12m", 24890000, 24990000},
    {"10m", 28000000, 29700000},  {"6m", 50000000, 54000000},
};

constexpr int kNameChars = 7;

// Any other number, 0 included, shares the unnumbered antenna.txt.
bool bankHasNumber(int bank) { return bank >= 1 && bank <= 19; }

const char* workModeLine(int mode) {
    switch (mode) {
        case 1: return "!Rix\n";
        case 2: return "!817\n";
        default: return "!Gen\n";
    }
}

// Reads back what workModeLine writes. An unknown tag leaves mode as it was; the caller has
// already checked for the leading "!", so substr(1, 3) cannot start past the end.
void parseWorkModeLine(const std::string& line, int& mode) {
    std::string tag = line.substr(1, 3);
    if (tag == "Gen") mode = 0;
    else if (tag == "Rix") mode = 1;
    else if (tag == "817") mode = 2;
}

// The name ends at the first blank if that comes within the first eight characters: "40m 7000000
// 7300000 ..." gives "40m" with the values from index 4. Otherwise the name is the first seven
// characters and the values start at index 8.
void parseEntry(const std::string& line, AntennaEntry& e) {
    size_t blank = line.find(' ');
    size_t valuesAt;
    std::string name;
    if (blank != std::string::npos && blank <= (size_t)kNameChars) {
        name = line.substr(0, blank);
        valuesAt = blank + 1;
    } else {
        name = line.substr(0, kNameChars);
        valuesAt = kNameChars + 1;
    }
    e.name.set(name);
    TableFieldReader r(valuesAt < line.size() ? line.c_str() + valuesAt : "");
    e.fStart = (uint32_t)r.unsignedBase();
    e.fStop = (uint32_t)r.unsignedBase();
    e.ampEnable = (uint8_t)r.integer();
    e.ant = (uint8_t)r.integer();
    e.atu = (uint8_t)r.integer();
    e.att = (uint8_t)r.integer();
    e.pwr = (float)r.number();
}

}  // namespace

std::string AntennaFileName(int bank) {
    return bankHasNumber(bank) ? Format("/opt/set/antenna_b%d.txt", bank) : std::string("/opt/set/antenna.txt");
}

// With full equal to 0 the whole entry is reset; any other value restores only names and frequency
// limits and keeps the settings already in the table.
void InitTabAntenna(Works* works, int full) {
    for (int i = 0; i < kAntennaEntries; i++) {
        AntennaEntry& e = works->antennaTab[i];
        e.name.set(kFactoryBands[i].name);
        e.fStart = kFactoryBands[i].fStart;
        e.fStop = kFactoryBands[i].fStop;
        if (full == 0) {
            e.ampEnable = 0;
            e.ant = 1;
            e.atu = 1;
            e.att = 0;
            e.pwr = 0.0f;
        }
    }
    works->antennaCount = kAntennaEntries;
}

int LoadTabConfig(Works* works, int bank) {
    // Entries that the file does not fill must not keep the amplifier enabled from the bank loaded
    // before.
    for (auto& e : works->antennaTab) e.ampEnable = 0;
    int mode = 0;
    FILE* f = OpenTable(AntennaFileName(bank).c_str());
    if (!f) {
        InitTabAntenna(works, 0);
        works->bandRowIdx = -1;
        return 0;
    }
    std::string line;
    int count = 0;
    while (ReadTableLine(f, line, 511)) {
        if (!line.empty() && line[0] == '!') {
            parseWorkModeLine(line, mode);
            continue;
        }
        if (!line.empty() && line[0] == ';') continue;
        // Surplus rows are skipped rather than ending the loop, so a mode line after them still
        // counts.
        if (count < kAntennaEntries) parseEntry(line, works->antennaTab[count++]);
    }
    fclose(f);
    works->antennaCount = count;
    for (int i = 0; i < count; i++) {
        // A single zero limit discredits all the ranges: names and limits go back to the factory
        // rows, while the settings just read stay with their index.
        if (works->antennaTab[i].fStart == 0 || works->antennaTab[i].fStop == 0) {
            InitTabAntenna(works, 1);
            fprintf(stderr, "Error Reinit antenna\n");
            break;
        }
    }
    works->bandRowIdx = -1;
    return mode;
}

// The field order must match parseEntry. Power keeps one decimal, so 12.34 comes back as 12.3.
void SaveTabConfig(Works* works, int bank) {
    std::string text = workModeLine(works->workMode);
    int count = works->antennaCount;
    for (int i = 0; i < count && i < kAntennaEntries; i++) {
        const AntennaEntry& e = works->antennaTab[i];
        text += Format("%s %ld %ld %i %i %i %i %2.1f\n", e.name.str().c_str(), (long)e.fStart.load(),
                       (long)e.fStop.load(), (int)e.ampEnable.load(), (int)e.ant.load(), (int)e.atu.load(),
                       (int)e.att.load(), (double)e.pwr.load());
    }
    WriteTableFile(AntennaFileName(bank).c_str(), text);
}

void LoadAllBankTable(Works* works, int bank) {
    // The mode is stored in the antenna file, and LoadTabConfig only returns it; it is put in
    // force here, before SetModeWorkIDX runs.
    works->workMode = LoadTabConfig(works, bank);
    for (int a = 0; a < 3; a++) LoadTabAtu(works, bank, a);
    SetModeWorkIDX(works);
}

void SaveToBank(Works* works, int bank, int antennaIdx) {
    long f = works->frequency;
    int count = works->antennaCount;
    for (int i = 0; i < count && i < kAntennaEntries; i++) {
        AntennaEntry& e = works->antennaTab[i];
        // Both limits belong to the band and the first matching entry wins. If none matches, the
        // table is still written, unchanged.
        if ((long)e.fStart.load() <= f && f <= (long)e.fStop.load()) {
            // antennaIdx counts from 0, the table from 1: index 1 is saved as antenna 2.
            e.ant = (uint8_t)(antennaIdx + 1);
            e.atu = (uint8_t)works->atuBypass.load();
            e.att = works->attenuator.load();
            e.ampEnable = works->attKeyPos <= 3 ? 1 : 0;
            break;
        }
    }
    SaveTabConfig(works, bank);
}

void DeleteFileConf(Works* works, int bank, int kind) {
    if (!RemountTablesRW()) return;
    // Kind 3 is the antenna table, 0 to 2 are the bank's tables named by AtuFileName. The check
    // sits inside the remount pair, so the file system goes back to read-only for rejected numbers
    // too.
    if (bank >= 0 && bank <= 19 && kind >= 0 && kind <= 3) {  // other numbers name no file
        std::string name = kind == 3 ? AntennaFileName(bank) : AtuFileName(bank, kind);
        if (platform::runShell("rm -f " + name) != 0) platform::logError("can't delete file bank %d", bank);
    }
    RemountRO();
}
