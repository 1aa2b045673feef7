/*
 * Loads the pass phrase from its file or, failing that, draws a new one from /dev/urandom and
 * tries to store it. Either way the caller's 13-byte buffer gets twelve letters and a terminator;
 * only when random bytes run out is it left empty. A phrase that could not be stored is still
 * returned, but the next load then draws a different one.
 */
#include "config/passphrase.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "config/settings_fs.h"
#include "platform/platform.h"

const char* const kPassPhrasePath = "/opt/set/passphrase.txt";

bool ValidPassPhrase(const char* text) {
    if (strlen(text) != 12) return false;
    for (int i = 0; i < 12; i++)
        if (text[i] < 'a' || text[i] > 'z') return false;
    return true;
}

namespace {

bool readStored(char* out) {
    std::ifstream in(platform::mapPath(kPassPhrasePath));
    std::string line;
    if (!in || !std::getline(in, line)) return false;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!ValidPassPhrase(line.c_str())) return false;
    memcpy(out, line.c_str(), 13);
    return true;
}

bool generate(char* out) {
    FILE* f = fopen("/dev/urandom", "rb");
    if (!f) return false;
    int i = 0;
    while (i < 12) {
        int c = fgetc(f);
        if (c == EOF) break;
        // 26 * 9 = 234: reject the tail so every letter is equally likely.
        if (c < 234) out[i++] = static_cast<char>('a' + c % 26);
    }
    fclose(f);
    // i is below 12 when the source ended early; the text is terminated anyway and the count
    // decides success.
    out[i] = 0;
    return i == 12;
}

}  // namespace

void LoadPassPhrase(char* out) {
    if (readStored(out)) return;
    if (!generate(out)) {
        out[0] = 0;
        platform::logError("can't generate the remote pass phrase");
        return;
    }
    if (!RemountRW()) return;
    if (!ReplaceFile(kPassPhrasePath, std::string(out) + "\n", 0600))
        platform::logError("can't write %s", kPassPhrasePath);
    RemountRO();
}
