// The fan curve (ventola.txt) and the temperature log (LOGtemp.txt).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "config/settings_fs.h"
#include "config/table_io.h"
#include "config/tables.h"
#include "core/works.h"
#include "measure/time.h"
#include "platform/platform.h"

const char* const kVentolaPath = "/opt/set/ventola.txt";
const char* const kLogTempPath = "/opt/set/LOGtemp.txt";

// If the file cannot be opened, the curve already in memory stays in force, because nothing in
// works is touched before the new rows are complete.
void ReadVentolaFile(Works* works) {
    FILE* f = OpenTable(kVentolaPath);
    if (!f) {
        fprintf(stderr, "Ventola File not FOUND!!");
        platform::logError("can't open /opt/set/ventola.txt");
        return;
    }
    int count = CountTableRows(f, 255);
    fprintf(stderr, "N row Ventola File %d \n", count);
    fprintf(stderr, "Setup3 \n");
    std::string line;
    std::vector<FanRow> rows;
    rows.reserve(count);
    while ((int)rows.size() < count && ReadTableLine(f, line, 255)) {
        if (!line.empty() && line[0] == ';') continue;
        TableFieldReader r(line.c_str());
        FanRow row;
        row.temperature = (float)r.number();
        // Read as a decimal and cut to a whole number, so 50.7 becomes 50.
        row.percent = (int32_t)r.number();
        fprintf(stderr, "->t:%.02f: %d \n", row.temperature, row.percent);
        rows.push_back(row);
    }
    fclose(f);
    // The count is 0 while the vector is being replaced; amplifierFan takes 0 as "no curve" and
    // leaves the fan alone.
    works->fanRowCount = 0;
    works->fanRows = std::move(rows);
    works->fanRowCount = (int)works->fanRows.size();
}

namespace {

std::string logRecord(Works* works, bool protection) {
    bool tx = works->ampStatus1 & 1;
    std::string text = Format(tx ? "%s , 1," : "%s , 0,", works->dateTimeText.str().c_str());
    // The current is scaled from the raw reading, 4096 standing for 14.05 A: 2048 gives 7.025,
    // written as 07.0A.
    text += Format("%04.01f,%04.01f,%02.01fW,%03.02f,%04.01fV,%04.01fA", (double)works->temp1, (double)works->temp2,
                   (double)works->pwrFwd, (double)works->swr, CalvTensVadcAmp(works, works->tinyVamp),
                   works->rawCurrent * 14.05 / 4096);
    text += protection ? " -> protezione attiva\n" : "\n";
    return text;
}

// write may accept only part of the text, so the loop carries on from what was taken; 0 or an
// error ends it as a failure.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Appends in place: the log only grows, and a record lost to a failure costs one line.
bool appendRecord(const std::string& record) {
    std::string path = platform::mapPath(kLogTempPath);
    // O_EXCL makes this open succeed only when it creates the file, which tells whether the header
    // line is due. An existing log fails here and is opened for appending by the second call.
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL, 0644);
    bool created = fd >= 0;
    if (!created) fd = open(path.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0) return false;
    bool ok = (!created || writeAll(fd, ";TX,Temp1,Temp2,FDD,SWR\n")) && writeAll(fd, record);
    // close comes first in the condition so that the descriptor is released after a failed write
    // too; its own error also counts as a failure.
    return close(fd) == 0 && ok;
}

}  // namespace

void LogTempFunction(Works* works, int what) {
    // Three threads log; one at a time keeps the header first and the remounts paired.
    static std::mutex logMutex;
    std::lock_guard<std::mutex> lock(logMutex);
    if (!RemountTablesRW()) return;
    // -1 deletes the log, 1 appends a record marked as protection active, and any other value
    // appends a plain record.
    if (what == -1) {
        platform::runShell(std::string("rm ") + kLogTempPath);
    } else if (!appendRecord(logRecord(works, what == 1))) {
        platform::logError("can't write %s error %d", kLogTempPath, errno);
        return;
    }
    RemountRO();
}
