// The band table (config.txt) and the filter table (filter.txt).
#include <cstdio>

#include "amp/linear.h"
#include "config/table_io.h"
#include "config/tables.h"
#include "core/works.h"
#include "platform/platform.h"

const char* const kConfigPath = "/opt/set/config.txt";
const char* const kFilterPath = "/opt/set/filter.txt";

namespace {

// Calibration pair (watts at a meter reading) to the coefficient of watts = k * reading^2.
// A zero reading (an empty or short row) gives 0 rather than an infinite or undefined value.
float coefficient(float power, float reading) {
    // Example: 100 W at a reading of 2000 gives 100 / 4000000 = 0.000025, and a reading of 1000
    // then means 25 W.
    float sq = reading * reading;
    return sq == 0.0f ? 0.0f : power / sq;
}

// Each reader call consumes the next field, so the order of these statements is the column order
// of config.txt. The input calibration pair is handed back for printBandRow, as the row keeps only
// the coefficient.
BandRow parseBandRow(const std::string& line, float& calInPower, float& calInReading) {
    TableFieldReader r(line.c_str());
    BandRow row;
    row.fStart = (uint32_t)r.unsignedBase();
    row.fStop = (uint32_t)r.unsignedBase();
    // Declarators in one declaration are evaluated left to right, so power is read before its
    // reading. As arguments of one function call the two reads would have no fixed order.
    float fwdP = (float)r.number(), fwdR = (float)r.number();
    float reflP = (float)r.number(), reflR = (float)r.number();
    calInPower = (float)r.number();
    calInReading = (float)r.number();
    row.kFwd = coefficient(fwdP, fwdR);
    row.kRefl = coefficient(reflP, reflR);
    row.kIn = coefficient(calInPower, calInReading);
    row.kReflCorr = (float)r.number();
    row.thrPwIn = (float)r.number();
    row.thrCurrent = (float)r.number();
    row.thrRefl = (float)r.number();
    row.thrFwd = (float)r.number();
    for (int k = 0; k < 5; k++) {
        row.startL[k] = (int32_t)r.integer();
        row.startC[k] = (int32_t)r.integer();
    }
    row.tuneStep = (int32_t)r.integer();
    return row;
}

void printBandRow(const BandRow& b, float inP, float inR) {
    fprintf(stderr,
            "->%u,%u,%02.07f,%02.07f,%02.07f,%02.07f (%02.02f,%02.02f) Soglie: PWIN %02.01f, Corrente: %02.01f, "
            "REFL: %02.01f, FWD: %02.01f\n",
            b.fStart, b.fStop, b.kFwd, b.kRefl, b.kIn, b.kReflCorr, inP, inR, b.thrPwIn, b.thrCurrent, b.thrRefl,
            b.thrFwd);
    fprintf(stderr, "\ttunepar: %d %d, %d %d, %d %d, %d %d, %d %d, step:%d\n", b.startL[0], b.startC[0], b.startL[1],
            b.startC[1], b.startL[2], b.startC[2], b.startL[3], b.startC[3], b.startL[4], b.startC[4], b.tuneStep);
}

}  // namespace

void ReadConfigFile(Works* works) {
    // Without rows SearchBandRow finds nothing, which is the state during the load and after a
    // failed open.
    works->bandRowCount = 0;
    FILE* f = OpenTable(kConfigPath);
    if (!f) {
        fprintf(stderr, "Config File not FOUND!!");
        platform::logError("can't open /opt/set/config.txt");
        return;
    }
    int count = CountTableRows(f, 255);
    fprintf(stderr, "N row Config File %d \n", count);
    std::string line;
    std::vector<BandRow> rows;
    rows.reserve(count);
    while ((int)rows.size() < count && ReadTableLine(f, line, 255)) {
        // Comment lines add no row and so do not use up the count.
        if (!line.empty() && line[0] == ';') continue;
        float inP, inR;
        rows.push_back(parseBandRow(line, inP, inR));
        printBandRow(rows.back(), inP, inR);
    }
    fclose(f);
    works->bandRows = std::move(rows);
    // Set last, so that the count covers only rows already in place.
    works->bandRowCount = (int)works->bandRows.size();
}

// A band reaches from its fStart to just below the next row's; fStop is not consulted, so gaps
// belong to the band below. The last row only closes the one before it. With starts 1800000,
// 3500000 and 7000000, 5000000 gives 1, while 1000000 and 7000000 give -1.
int SearchBandRow(const Works* works, long frequency) {
    int n = works->bandRowCount;
    for (int i = 0; i + 1 < n; i++)
        if ((long)works->bandRows[i].fStart <= frequency && frequency < (long)works->bandRows[i + 1].fStart)
            return i;
    return -1;
}

void LoadTabFiltri(Works* works) {
    // A missing or short file thus leaves the unread filters disabled.
    for (auto& flt : works->filters) flt.enabled = 0;
    FILE* f = OpenTable(kFilterPath);
    if (!f) {
        fprintf(stderr, "Filter File not FOUND!!\n");
        return;
    }
    std::string line;
    int i = 0;
    while (i < kFilterCount && ReadTableLine(f, line, 511)) {
        // Skipped without advancing i, because the position among the data rows is the filter
        // number.
        if (!line.empty() && line[0] == ';') continue;
        TableFieldReader r(line.c_str());
        FilterEntry& flt = works->filters[i];
        flt.fStart = (uint32_t)r.unsignedBase();
        flt.fStop = (uint32_t)r.unsignedBase();
        flt.enabled = (uint8_t)r.integer();
        fprintf(stderr, "Filter %i %ld,%ld,%x\n", i, (long)flt.fStart.load(), (long)flt.fStop.load(),
                (unsigned)flt.enabled.load());
        i++;
    }
    fclose(f);
}

void SaveTabFiltri(Works* works) {
    fprintf(stderr, "SaveTabFiltri \n");
    std::string text =
        ";Fstart(hz)\tFstop         enabled   : 1= abilitata, l'ordine delle righe corrisponde al filtro di "
        "attivazione   j23 ultimo by pass (0 ,54000000)  verso esterno\n";
    // Disabled filters are written as well: leaving one out would move the later rows to other
    // filter numbers. The header starts with ";", so LoadTabFiltri passes over it.
    for (const auto& flt : works->filters)
        text += Format("%ld\t\t%ld\t\t%i \n", (long)flt.fStart.load(), (long)flt.fStop.load(), (int)flt.enabled.load());
    WriteTableFile(kFilterPath, text);
}

// The first enabled filter whose range holds the frequency wins, so a wide catch-all row has to
// come after the narrow ones. If none matches, the mask and the filter in force stay as they are.
void SetFilterFromfreq(Works* works) {
    int32_t f = (int32_t)works->frequency.load();
    for (int i = 0; i < kFilterCount; i++) {
        const FilterEntry& flt = works->filters[i];
        if (flt.enabled != 1 || (int32_t)flt.fStart.load() > f || f > (int32_t)flt.fStop.load()) continue;
        // One bit per filter: index 2 gives mask 4. The 8-bit mask has room for eight filters.
        uint8_t mask = (uint8_t)(1u << i);
        // The right filter is already selected; returning here avoids queueing the command again
        // at each call.
        if (mask == works->filterMask) return;
        works->filterMask = mask;
        IncPNTIn_CMDLinear(kCmdFilter, works);
        fprintf(stderr, ">>>>>>>>>>>>>>> SET FILTER: %i!!\n", i + 1);
        return;
    }
}

void EnDisFilter(Works* works, uint8_t value) {
    int row = works->filterRow;
    if (row < 0 || row >= kFilterCount) return;  // the cursor is always on one of the eight rows
    works->filters[row].enabled = value;
    // Applies the change at once: if the filter in use was disabled, the search moves on to the
    // next row that fits.
    SetFilterFromfreq(works);
    SaveTabFiltri(works);
}
