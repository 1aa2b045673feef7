// Soft-key menus and the screen overlay.
#pragma once
#include <string>

#include "radio/serial.h"
#include "ui/menus.h"
struct Works;

void LoadButtons(Works* works, RixParams radioParams);
// The page contents: setup list and table pages, or the main status strip.
void DrawParameters(Works* works);
void DrawMainStrip(Works* works);
// The setup list and the memory-table and filter pages (menus 1, 2, 6-12).
void DrawSetupPages(Works* works);
// Text of the band box of the main status strip.
std::string BandBoxText(Works* works);
