/*
 * Keeps the list of active error codes and the catalogue that gives each code a type and two
 * caption lines. InitErrorCatalogue has to run before codes are added, since AddErrore reads the
 * type there to raise bits in errorFlags. The list is packed from index 0 without duplicates, and
 * errorMutex covers each change and lookup here.
 */
#include "ui/errors.h"

#include <cstdio>

#include "core/works.h"

namespace {

struct CatalogueRow {
    int type;
    const char* line1;
    const char* line2;
};

// The row index is the error code, so rows must not be moved: ClearDisplayError, for one, deletes
// 12, 13 and 14 by number.
constexpr CatalogueRow kCatalogue[kErrorCodes] = {
    {2, "1-High", "temperature"},      {3, "HI SWR", "error"},
    {1, "1-High", "temperature"},      {3, "PWR IN", "error"},
    {4, "Comm", "warn "},              {4, "Remote warn", "Usb"},
    {4, "Audio", "not found"},         {4, "RIX mode", "not activated"},
    {4, "RIX EXTIO", "warning"},       {0, "Audio read", "warning"},
    {0, "Audio write", "warning"},     {0, "Web socket", "warning"},
    {4, "Auto Tune", "timeout"},       {4, "Auto Tune", "SWR warning"},
    {4, "Auto Tune", "RIX aborts"},    {3, "Error", "---"},
    {4, "Micro Reset", "warning"},     {4, "CMD not", "available"},
    {4, "Auto Tune", "Max SWR"},       {6, "Band warn", "StBy"},
    {4, "Remote warn", "Cat"},         {2, "2-High", "temperature"},
    {1, "2-High", "temperature"},      {2, "2-Warning", "temperature"},
    {2, "2-Warning", "temperature"},
};

bool validCode(int code) { return code >= 0 && code < kErrorCodes; }

// The caller must already hold errorMutex; locking it here again would deadlock.
int findLocked(Works* w, int code) {
    int n = w->errorCount;
    for (int i = 0; i < n; i++)
        if (w->errorList[i] == code) return i;
    return -1;
}

}  // namespace

void InitErrorCatalogue(Works* w) {
    for (int i = 0; i < kErrorCodes; i++) {
        w->errorCatalogue[i].type = static_cast<uint8_t>(kCatalogue[i].type);
        w->errorCatalogue[i].line1.set(kCatalogue[i].line1);
        w->errorCatalogue[i].line2.set(kCatalogue[i].line2);
    }
}

void SetErrorLine2(Works* w, int code, const char* text) {
    if (validCode(code)) w->errorCatalogue[code].line2.set(text);
}

void AddErrore(Works* w, int code) {
    // Codes outside the catalogue would index past it; no caller uses them.
    if (!validCode(code)) return;
    std::lock_guard<std::mutex> lock(w->errorMutex);
    // While bit 0 is set new codes are dropped, not kept for later.
    if (w->errorsBlocked & 1) return;
    if (findLocked(w, code) >= 0) return;
    int n = w->errorCount;
    if (n >= kErrorCodes) return;
    // The code is stored before the count grows, so the drawing, which takes no lock, does not
    // count a slot that is still unfilled.
    w->errorList[n] = code;
    w->errorCount = n + 1;
    fprintf(stderr, "Add: N: %i err:%i\n", n + 1, code);
    int type = w->errorCatalogue[code].type;
    // Type bit 1 raises flag bit 0, while type bit 2 raises flag bit 2. Code 19 has type 6, so it
    // takes errorFlags from 0 to 1 and then to 5.
    if ((type & 2) && !(w->errorFlags & 1)) {
        w->errorFlags |= 1;
        fprintf(stderr, " -->set protezione 0x%x\n", w->errorFlags.load());
    }
    if ((type & 4) && !(w->errorFlags & 4)) {
        w->errorFlags |= 4;
        fprintf(stderr, " -->tasto reset errore 0x%x\n", w->errorFlags.load());
    }
}

void DeleteErrore(Works* w, int code) {
    std::lock_guard<std::mutex> lock(w->errorMutex);
    int at = findLocked(w, code);
    if (at < 0) return;
    int n = w->errorCount;
    // Closes the gap and keeps the order: removing 3 from 1, 3, 7 leaves 1, 7 and a count of 2.
    // The bits in errorFlags are not touched; callers clear them.
    for (int i = at; i + 1 < n; i++) w->errorList[i] = w->errorList[i + 1].load();
    w->errorList[n - 1] = 0;
    w->errorCount = n - 1;
    fprintf(stderr, "Del ERROR: N: %i err:%i\n", n - 1, code);
}

int ExistError(Works* w, int code) {
    std::lock_guard<std::mutex> lock(w->errorMutex);
    return findLocked(w, code) >= 0 ? 1 : 0;
}

int ExistAnError(Works* w) {
    std::lock_guard<std::mutex> lock(w->errorMutex);
    int n = w->errorCount;
    for (int i = 0; i < n; i++)
        if (w->errorList[i] >= 0) return w->errorList[i];
    // -1 means an empty list, because 0 is a valid code.
    return -1;
}

std::vector<int> ErrorListSnapshot(Works* w) {
    std::lock_guard<std::mutex> lock(w->errorMutex);
    std::vector<int> out;
    for (int i = 0, n = w->errorCount; i < n; i++) out.push_back(w->errorList[i]);
    return out;
}
