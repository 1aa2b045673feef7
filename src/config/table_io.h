// Reading and writing the small text tables under /opt/set.
#pragma once
#include <cstdio>
#include <string>

// Opens a system path (mapped under the root) for reading; nullptr when it cannot be opened.
FILE* OpenTable(const char* path);

// Reads the next line into line, keeping at most its first maxLen characters, removing one
// trailing line feed and then one trailing carriage return. Returns false at the end of the file.
bool ReadTableLine(FILE* f, std::string& line, int maxLen);

// Counts the rows of a table file (every line not starting with ';', empty ones included) and
// rewinds it for the reading pass.
int CountTableRows(FILE* f, int maxLen);

// Reads white-space separated values from a line. Once a value is missing or malformed, it and
// every later value read as 0, as a short row of the table files does.
class TableFieldReader {
public:
    explicit TableFieldReader(const char* text) : p_(text) {}
    unsigned long unsignedBase();  // with optional base prefix: 0x.. hexadecimal, leading 0 octal
    long integer();
    double number();

private:
    template <class T, class Conv>
    T take(Conv conv);
    const char* p_;
    bool failed_ = false;
};

// Writes a whole table file: remounts the settings partition read-write, replaces the file
// through a new file renamed over it, and remounts it read-only. A failed remount prints and logs
// its text and writes nothing; a failed write logs it and leaves the old file as it was (and the
// partition read-write, as every writer of the partition does). Returns true when written.
bool WriteTableFile(const char* path, const std::string& content);

// Remount read-write with the failure text on standard error as well as in the log.
bool RemountTablesRW();

// printf into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
