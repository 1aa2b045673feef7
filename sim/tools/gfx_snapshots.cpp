// Composes every page picture with sample needles, captions, status boxes and soft keys, as the
// station draws them, and writes one PNG per page for review:
//   gfx_snapshots <pictures directory> <output directory>
// Output files: snap_<page>.png for each of the nine pictures.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/works.h"
#include "gfx/fb.h"
#include "gfx/plot.h"
#include "gfx/png.h"
#include "gfx/snapshot.h"
#include "gfx/ttf.h"

namespace {

// The start-up font table; the two PT Sans faces live in /opt/fonts on the unit.
void loadFonts() {
    const std::string dv = "/usr/share/fonts/truetype/dejavu/", pt = "/usr/share/fonts/truetype/paratype/";
    auto pick = [](const std::string& unit, const std::string& here) { return access(unit.c_str(), R_OK) == 0 ? unit : here; };
    struct {
        std::string file;
        int size, slot;
    } fonts[] = {{dv + "DejaVuSans-Bold.ttf", 24, 0},
                 {dv + "DejaVuSans.ttf", 22, 1},
                 {pick("/opt/fonts/PTS55F_W.ttf", pt + "PTS55F.ttf"), 22, 2},
                 {pick("/opt/fonts/PTS75F_W.ttf", pt + "PTS75F.ttf"), 24, 4},
                 {dv + "DejaVuSans.ttf", 14, 6},
                 {dv + "DejaVuSans-Oblique.ttf", 24, 7},
                 {dv + "DejaVuSans.ttf", 20, 8},
                 {dv + "DejaVuSans.ttf", 30, 9},
                 {dv + "DejaVuSans.ttf", 18, 10},
                 {dv + "DejaVuSans-Bold.ttf", 21, 11}};
    for (auto& f : fonts) TTFLoad(f.file.c_str(), f.size, f.slot);
}

void needle(FrameBuffer* fb, int px, int py, double value, double steps, uint8_t r) {
    double a = (0.24 - value * 0.48 / steps) * 3.141692653;
    int tx = static_cast<int>(px - 200 * std::sin(a) + 15 * std::cos(a + 1.5708463265));
    int ty = static_cast<int>(py - 200 * std::cos(a) + 15 * std::sin(a + 1.5708463265));
    for (int d = -1; d <= 1; ++d) DrawLine(px + d, py, tx, ty, r, 0, 0, fb, 0);
}

void text(FrameBuffer* fb, int slot, int x, int y, const char* s, uint8_t r, uint8_t g, uint8_t b) {
    putString(slot, x, y, s, r, g, b, fb, 0, 0, 0, 0);
}

void fillRows(FrameBuffer* fb, int x0, int x1, int y0, int y1, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = y0; y <= y1; ++y) DrawHorizontalLine(x0, y, x1, r, g, b, fb, 0);
}

void topLine(Works* w) {
    const char* t = "192.168.1.50 2026-12-18 16:58:07";
    text(w->fb, 6, 780 - getStringSpace(6, t), 17, t, 255, 255, 255);
}

void statusStrip(Works* w) {
    struct Box {
        int x0, x1, tx;
        const char* text;
    } boxes[] = {{1, 110, 10, "NEXRIX"},       {115, 260, 125, "  Coax:RTX"}, {265, 400, 275, "Band:20m"},
                 {405, 520, 415, "Att 0dB"},   {525, 600, 535, "Ant 1"},      {605, 710, 615, "Atu: On"},
                 {715, 799, 725, "Local"}};
    for (auto& b : boxes) {
        DrawRect(w, b.x0, 278, b.x1, 303, 200, 200, 200);
        text(w->fb, 8, b.tx, 298, b.text, 0, 200, 255);
    }
    DrawRect(w, 1, 307, 400, 332, 100, 100, 100);
    DrawRect(w, 405, 307, 799, 332, 100, 100, 100);
    text(w->fb, 8, 10, 327, "PA Temp1: 34.5\xC2\xB0" "C      Temp2: 36.0\xC2\xB0" "C", 0, 200, 0);
    text(w->fb, 8, 415, 327, "PA Voltage: 13.8V       Current: 08.2A", 0, 200, 0);
}

void errorTile(Works* w) {
    fillRows(w->fb, 665, 795, 370, 414, 250, 150, 0);
    DrawLine(665, 370, 665, 415, 255, 255, 255, w->fb, 0);
    DrawHorizontalLine(666, 370, 796, 255, 255, 255, w->fb, 0);
    DrawLine(795, 370, 795, 415, 255, 255, 255, w->fb, 0);
    DrawHorizontalLine(666, 415, 796, 255, 255, 255, w->fb, 0);
    text(w->fb, 8, 675, 400, "High SWR", 255, 255, 255);
}

void softKeys(Works* w) {
    FrameBuffer* fb = w->fb;
    const int x0[6] = {0, 133, 266, 399, 532, 665}, x1[6] = {130, 263, 396, 529, 662, 799};
    const int l1[6] = {20, 143, 276, 409, 542, 675}, l2[6] = {30, 153, 286, 419, 552, 695};
    const char* line1[6] = {"  MEM", " IN-ATT", "   ANT", "  TUNE", "   SET", "   VIEW "};
    const char* line2[6] = {"BANK1", "  0dB", "     1", " ", " ", "    1"};
    for (int k = 0; k < 6; ++k) fillRows(fb, x0[k], x1[k], 420, 479, 40, 40, 40);
    DrawHorizontalLine(2, 478, 128, 250, 150, 0, fb, 0);
    DrawHorizontalLine(2, 479, 128, 250, 150, 0, fb, 0);
    DrawHorizontalLine(667, 478, 797, 250, 150, 0, fb, 0);
    DrawHorizontalLine(667, 479, 797, 250, 150, 0, fb, 0);
    for (int k = 0; k < 6; ++k) {
        DrawHorizontalLine(x0[k] + 1, 420, x1[k] + (k == 3 || k == 4 ? 1 : 0), 120, 120, 120, fb, 0);
        DrawLine(x1[k], 420, x1[k], 479, 120, 120, 120, fb, 0);
        text(fb, 0, l1[k], 445, line1[k], 250, 150, 0);
        text(fb, 1, l2[k], 472, line2[k], 250, 150, 0);
    }
}

void meters(Works* w, double fwdSteps, int view) {
    FrameBuffer* fb = w->fb;
    double fwd = fwdSteps * 0.62;
    needle(fb, 210, 260, fwd, fwdSteps, 255);
    needle(fb, 210, 260, fwdSteps * 0.74, fwdSteps, 0);
    char value[32];
    text(fb, 8, 155, 160, "FORWARD", 0, 0, 0);
    snprintf(value, sizeof value, "%02.01fW", fwd);
    text(fb, 8, 180, 180, value, 0, 0, 0);
    if (view == 2) {
        needle(fb, 590, 260, 15.4, 60, 255);  // SWR 1.7
        needle(fb, 590, 260, 20, 60, 0);
        text(fb, 8, 570, 160, "SWR", 0, 0, 0);
        text(fb, 8, 580, 180, "1.7", 0, 0, 0);
    } else {
        needle(fb, 590, 260, 4.2, 60, 255);
        needle(fb, 590, 260, 6.0, 60, 0);
        text(fb, 8, 535, 160, "REFLECTED", 0, 0, 0);
        text(fb, 8, 565, 180, "4.2W", 0, 0, 0);
    }
    DrawFreq(w);
    // The transmit marker between the meters.
    fillRows(fb, 375, 430, 175, 209, 250, 0, 0);
    text(fb, 8, 390, 200, "TX", 255, 255, 255);
}

void spectrum(Works* w) {
    w->viewNumber = 4;
    w->spectrumSpan = 160000;
    for (int j = 0; j < kSpectrumLevels; ++j) {
        double x = j / double(kSpectrumLevels);
        double signal = -98 + 6 * std::sin(j * 0.37) * std::sin(j * 0.051);
        signal += 55 * std::exp(-std::pow((x - 0.5) * 90, 2)) + 30 * std::exp(-std::pow((x - 0.27) * 160, 2)) +
                  22 * std::exp(-std::pow((x - 0.71) * 60, 2));
        w->spectrumLevel[j] = static_cast<float>(signal);
    }
    DrawGrid(w);
}

void compose(Works* w, const std::string& page) {
    FrameBuffer* fb = w->fb;
    memset(fb->background, 0, fb->size);
    w->imageName.set(page);
    getPng(w, 1);
    fbSetBack(fb);
    w->viewNumber = 1;
    w->pageFlags = 0;
    if (page == "start" || page == "start120") {
        text(fb, 9, 300, 400, "Loading ... 7", 255, 255, 255);
    } else if (page == "status") {
        const char* rows[][2] = {{"VERSION", "SW ver. 1.0.0, FW ver. 2.14"}, {"POWER", "FWD:37.2, RFL:04.2 , PW:01.9, SWR:01.7"},
                                 {"FREQUENCY", "14070000Hz(14070000)"}, {"LAN", "IP:192.168.1.50, NetMask:255.255.255.0 "}};
        int y = 110;
        for (auto& r : rows) {
            text(fb, 8, 5, y, r[0], 255, 255, 255);
            text(fb, 8, 180, y, r[1], 255, 255, 255);
            y += 22;
        }
        softKeys(w);
    } else if (page == "statusB") {
        text(fb, 0, 100, 50, " Memory Table Bank 1 - Interface: NEXRIX", 250, 150, 0);
        text(fb, 8, 50, 100, "N     Band     Pwr    Att(dB)  AmpEnable    Ant       Atu", 250, 250, 250);
        for (int r = 0; r < 5; ++r) {
            char row[80];
            snprintf(row, sizeof row, "%i     %dm      60.0      0            On              1          On", r + 1, 160 >> r);
            text(fb, 8, 50, 130 + 22 * r, row, r == 1 ? 250 : 250, r == 1 ? 150 : 250, r == 1 ? 0 : 250);
        }
        softKeys(w);
    } else {
        topLine(w);
        if (page == "m5a")
            spectrum(w);
        else
            meters(w, page.back() == 'b' ? 120 : 60, page.compare(0, 4, "img3") == 0 ? 2 : 1);
        statusStrip(w);
        errorTile(w);
        softKeys(w);
    }
    fbRealize(fb);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s <pictures directory> <output directory>\n", argv[0]);
        return 2;
    }
    char out[4096];
    if (!realpath(argv[2], out)) {
        fprintf(stderr, "no output directory %s\n", argv[2]);
        return 1;
    }
    if (chdir(argv[1]) != 0) {
        fprintf(stderr, "no pictures directory %s\n", argv[1]);
        return 1;
    }
    loadFonts();
    InitGrid();
    auto works = std::make_unique<Works>();
    Works* w = works.get();
    w->fb = fbCreate(800, 480, 32, nullptr);
    w->frequency = 14070000;
    int failed = 0;
    for (const char* page : {"start", "start120", "statusB", "status", "img1", "img1b", "img3", "img3b", "m5a"}) {
        compose(w, page);
        std::string path = std::string(out) + "/snap_" + page + ".png";
        if (!WriteFrameBufferPng(path, w->fb)) {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failed;
        } else {
            printf("%s\n", path.c_str());
        }
    }
    fbDestroy(w->fb, true);
    w->fb = nullptr;
    return failed ? 1 : 0;
}
