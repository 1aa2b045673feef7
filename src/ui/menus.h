// The soft-key menu table and the fixed caption texts.
#pragma once
#include <cstdint>
#include <string>

struct Works;

struct NovaMenu {
    char caption[6][2][12];  // key, line
    uint8_t flags;           // bit 0: key 1 has a second function, bit 5: key 6 has one
};

constexpr int kMenuCount = 16;
extern NovaMenu Novamenu[kMenuCount];
extern const char AttVectStr[5][8];
extern const char MODEwork[3][8];

// Captions are rewritten by several threads while the supervision loop draws them; every access
// goes through these two, under one lock.
void SetCaption(int menu, int key, int line, const char* text);
std::string GetCaption(int menu, int key, int line);

// Fills the menus and the error catalogue (the setup entries come with the parameter menus).
void InitMenuNova(Works* works);
void GetLblInterface(int mode, char* text);
