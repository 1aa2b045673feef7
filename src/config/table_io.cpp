/*
 * Helpers for line-based tables: a reader can open a file, count its rows to size its storage,
 * then go through the rewound lines and split each with a TableFieldReader. For writing, Format
 * builds the text and WriteTableFile stores it in one go.
 */
#include "config/table_io.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <vector>

#include "config/settings_fs.h"
#include "platform/platform.h"

FILE* OpenTable(const char* path) { return fopen(platform::mapPath(path).c_str(), "r"); }

bool ReadTableLine(FILE* f, std::string& line, int maxLen) {
    // fgets needs one more byte than maxLen for the terminator.
    std::vector<char> buf(maxLen + 1);
    if (!fgets(buf.data(), maxLen + 1, f)) return false;
    line = buf.data();
    // The rest of an overlong line is dropped: read as a line of its own it would add a row.
    if (line.size() == (size_t)maxLen && line.back() != '\n') {
        int c;
        while ((c = fgetc(f)) != EOF && c != '\n') {
        }
    }
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

template <class T, class Conv>
T TableFieldReader::take(Conv conv) {
    if (failed_) return 0;
    char* end;
    T v = conv(p_, &end);
    // No progress means that nothing could be converted. On "12 x 7", integer() gives 12, then 0
    // at the x, and 0 again without ever reaching the 7.
    if (end == p_) {
        failed_ = true;
        return 0;
    }
    p_ = end;
    return v;
}

unsigned long TableFieldReader::unsignedBase() {
    return take<unsigned long>([](const char* p, char** e) { return strtoul(p, e, 0); });
}

long TableFieldReader::integer() {
    return take<long>([](const char* p, char** e) { return strtol(p, e, 10); });
}

double TableFieldReader::number() { return take<double>([](const char* p, char** e) { return strtod(p, e); }); }

int CountTableRows(FILE* f, int maxLen) {
    std::string line;
    int count = 0;
    while (ReadTableLine(f, line, maxLen))
        if (line.empty() || line[0] != ';') count++;
    // The caller's next read starts at the first row again, with the end-of-file state cleared.
    rewind(f);
    return count;
}

bool RemountTablesRW() {
    if (RemountRW()) return true;
    fprintf(stderr, "can't mount rw /opt/set/ error %d", errno);
    return false;
}

bool WriteTableFile(const char* path, const std::string& content) {
    if (!RemountTablesRW()) return false;
    if (!ReplaceFile(path, content)) {
        platform::logError("can't write %s error %d", path, errno);
        return false;
    }
    RemountRO();
    return true;
}

std::string Format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    char small[256];
    va_list copy;
    // The first vsnprintf uses up its argument list, so a second pass for long results needs an
    // untouched one.
    va_copy(copy, ap);
    int n = vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    std::string out;
    if (n < (int)sizeof small) {
        out.assign(small, n < 0 ? 0 : n);
    } else {
        // A result of 300 characters needs 301 bytes while printing; the terminator is cut off
        // afterwards.
        out.resize(n + 1);
        vsnprintf(out.data(), n + 1, fmt, ap);
        out.resize(n);
    }
    va_end(ap);
    return out;
}
