/*
 * Holds the soft-key menus: two caption lines for each of six keys, plus marker flags.
 * InitMenuNova copies the start-up texts into Novamenu, after which the label writers change them
 * through SetCaption and the drawing fetches them through GetCaption. Both lock menuMutex, so a
 * caption is not read half written.
 */
#include "ui/menus.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/works.h"
#include "ui/errors.h"

NovaMenu Novamenu[kMenuCount];
// Indexes 0 to 3 are attenuator values; 4 is the standby text, which the label writers print
// without "dB".
const char AttVectStr[5][8] = {"0", "2", "3", "5", "StBy"};
const char MODEwork[3][8] = {"Generic", "NEXRIX", " FT-817"};

namespace {

std::mutex menuMutex;

struct MenuText {
    const char* keys[6][2];
    uint8_t flags;
};

// Start-up captions; the blanks place each text in its box.
const MenuText kMenus[13] = {
    {{{"  MEM", "BANK %i"}, {" IN-ATT", "%sdB"}, {"   ANT", "%d"}, {"  TUNE", " "}, {"   SET", " "},
      {"   VIEW ", " 1 "}},
     0x21},
    {{{" BACK ", " "}, {"  ", " "}, {"    UP", " "}, {"  DOWN", " "}, {" ", " "}, {"  ENTER", " "}}, 0},
    {{{" ", " "}, {" < ", " "}, {"   > ", " "}, {"      - ", " "}, {"     + ", " "}, {"  ENTER", " "}}, 0},
    {{{" BACK ", " "}, {" ", " "}, {"TUNE F", "  Off"}, {"  TUNE", " "}, {"   ATU", "Off"}, {"MANUAL", "Tune"}},
     0},
    {{{" BACK ", " "}, {" down L", " "}, {"   up L", " "}, {" down C", " "}, {"   up C", " "}, {"STARTTX", " "}},
     0x01},
    {{{"  ", " "}, {"  ", " "}, {"    ", " "}, {"     ", " "}, {" Retry", " "}, {"Cancel", " "}}, 0},
    {{{" BACK", " "}, {" INTERF", " "}, {"    UP", " "}, {"  DOWN", " "}, {"   UTIL", " "}, {" ENTER", " "}}, 0},
    {{{"BACK", " "}, {"  <", " "}, {"    >", " "}, {"  + ", " "}, {" - ", " "}, {"SAVE", " "}}, 0},
    {{{"  ESC", " "}, {"  BANK", "   0"}, {"   ANT", "     1"}, {" ", " "}, {" ", " "}, {"   SAVE", " "}}, 0},
    {{{"BACK", " "}, {"  COPY", " "}, {"   RESET", " "}, {"  ", " "}, {" ", " "}, {" ", " "}}, 0},
    {{{"BACK", " "}, {" ORIGIN", " "}, {"  DEST", " "}, {"  ", " "}, {" ", " "}, {" START", "COPY"}}, 0},
    {{{"BACK", " "}, {" BANK", " "}, {"  ", " "}, {"  ", " "}, {" ", " "}, {" START", "RESET"}}, 0},
    {{{" ESC", " "}, {"    UP", " "}, {"  DOWN", " "}, {" ", " "}, {"Enable", " "}, {"Disable", " "}}, 0},
};

// Copies at most 11 characters and adds the zero, so dst needs 12 bytes; longer text is cut
// without notice.
void copyCaption(char* dst, const char* text) {
    size_t n = strnlen(text, 11);
    memcpy(dst, text, n);
    dst[n] = 0;
}

}  // namespace

void SetCaption(int menu, int key, int line, const char* text) {
    if (menu < 0 || menu >= kMenuCount || key < 0 || key > 5 || line < 0 || line > 1) return;
    std::lock_guard<std::mutex> lock(menuMutex);
    copyCaption(Novamenu[menu].caption[key][line], text);
}

std::string GetCaption(int menu, int key, int line) {
    if (menu < 0 || menu >= kMenuCount || key < 0 || key > 5 || line < 0 || line > 1) return "";
    std::lock_guard<std::mutex> lock(menuMutex);
    // The returned string is built before the lock is released, so the caller owns a copy that
    // later writes do not change.
    return Novamenu[menu].caption[key][line];
}

void InitMenuNova(Works* w) {
    {
        // The inner block releases menuMutex before the SetCaption calls below, which lock it
        // again and would otherwise deadlock.
        std::lock_guard<std::mutex> lock(menuMutex);
        memset(Novamenu, 0, sizeof Novamenu);
        // Matches the 13 rows of kMenus, so kMenuCount must not be smaller; a menu beyond them
        // keeps the blank captions from memset.
        for (int m = 0; m < 13; m++) {
            for (int k = 0; k < 6; k++)
                for (int l = 0; l < 2; l++) copyCaption(Novamenu[m].caption[k][l], kMenus[m].keys[k][l]);
            Novamenu[m].flags = kMenus[m].flags;
        }
    }
    char text[32];
    // The table stores "BANK %i", "%sdB" and "%d" as plain text, so menu 0 would show the raw
    // formats until these three captions are filled in.
    snprintf(text, sizeof text, "BANK %i", w->numBanco.load());
    SetCaption(0, 0, 1, text);
    int att = w->attenuator;
    snprintf(text, sizeof text, "%.7sdB", AttVectStr[att >= 0 && att <= 4 ? att : 0]);
    SetCaption(0, 1, 1, text);
    snprintf(text, sizeof text, "%d", w->antennaIdx.load() + 1);
    SetCaption(0, 2, 1, text);
    InitErrorCatalogue(w);
}

void GetLblInterface(int mode, char* text) {
    // The caller's buffer needs 8 bytes. Any other mode leaves it unchanged, so it must already
    // hold a terminated text.
    if (mode >= 0 && mode <= 2) strcpy(text, MODEwork[mode]);
}
