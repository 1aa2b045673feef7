// Composes every page picture with what the station draws over it, from a station record holding
// sample telemetry, and writes one PNG per page for review:
//   gfx_snapshots <pictures directory> <output directory>
// Output files: snap_<page>.png for each of the nine pictures.
// The overlay comes from the station's own drawing (soft keys, status strip, error tiles, status
// page, meters, spectrum plot); only the start-screen countdown and the memory-table rows, which
// come from threads and pages that cannot run here, are drawn by this tool.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/station_record.h"
#include "config/network.h"
#include "config/tables.h"
#include "core/station.h"
#include "core/works.h"
#include "gfx/fb.h"
#include "gfx/plot.h"
#include "gfx/png.h"
#include "gfx/snapshot.h"
#include "gfx/ttf.h"
#include "measure/meter_draw.h"
#include "radio/serial.h"
#include "ui/errors.h"
#include "ui/menus.h"
#include "ui/nuova.h"

namespace {

constexpr int kErrHighSwr = 1, kErrTuneSwrWarning = 13;
constexpr int kMemoryTableMenu = 6;

// The start-up font table; the two PT Sans faces live in /opt/fonts on the unit and come from the
// font package elsewhere.
void loadFonts() {
    LoadStationFonts();
    const std::string pt = "/usr/share/fonts/truetype/paratype/";
    if (!TTFSlotLoaded(2)) TTFLoad((pt + "PTS55F.ttf").c_str(), 22, 2);
    if (!TTFSlotLoaded(4)) TTFLoad((pt + "PTS75F.ttf").c_str(), 24, 4);
}

void setText(AU8 (&block)[32], const char* text) {
    for (size_t i = 0; i < 31 && text[i]; ++i) block[i] = static_cast<uint8_t>(text[i]);
}

// A transmitting station on 20 m with a moderate mismatch, two errors shown, clock and address on.
void sampleTelemetry(Works* w) {
    snprintf(w->versionText, sizeof w->versionText, "%s", kVersionText);
    w->ampFirmware.set("2.14");
    setText(w->ampEeprom0, "ZRV-0421");
    setText(w->ampEeprom1, "2026-03");
    w->ampRegion = '0';
    w->workMode = 1;
    w->frequency = w->measuredFrequency = 14070000;
    w->pwrRefl = 4.2f;
    w->pwrIn = 1.9f;
    w->swr = 1.7f;
    w->enablePwrPeak = 1;
    w->temp1 = 34.5f;
    w->temp2 = 36.0f;
    w->cpuTemp = 48.3f;
    w->gpuTemp = 47.8f;
    w->rawCurrent = 2391;  // 8.2 A
    w->ampStatus1 = 1;     // transmitting
    w->fanSent = 40;
    w->tinyVersion = 0x21;
    w->viewTimeStr = 1;
    w->lanInfo.set("192.168.1.50");
    w->dateTimeText.set("2026-12-18 16:58:07");
    w->setup->EnableSerial = '1';
    snprintf(IP, sizeof IP, "192.168.1.50");
    snprintf(NetMask, sizeof NetMask, "255.255.255.0");
    snprintf(Gateway, sizeof Gateway, "192.168.1.1");
    snprintf(DNS, sizeof DNS, "192.168.1.1");
    AddErrore(w, kErrHighSwr);
    AddErrore(w, kErrTuneSwrWarning);
}

// The variant decides the forward scale, the voltage divider and the page pictures.
void variant(Works* w, bool big) {
    w->ampVariant = big ? '1' : '0';
    number_ofStep_meter_FWD = big ? 120 : 60;
    w->pwrFwd = big ? 74.4f : 37.2f;
    w->pwrFwdPeak = big ? 88.0f : 44.0f;
    // 13.8, 12 and 15 V on either divider
    w->tinyVamp = big ? 55 : 163;
    w->tinyV12 = big ? 48 : 141;
    w->tinyV15 = big ? 60 : 177;
    // The first pass of the meters takes the peaks as they are.
    w->needlePeakFwd = 0;
    w->needlePeakRight = 0;
}

void spectrumLine(Works* w) {
    std::lock_guard<std::mutex> lock(*w->serMut);
    for (int j = 0; j < kSpectrumLevels; ++j) {
        double x = j / double(kSpectrumLevels);
        double signal = -98 + 6 * std::sin(j * 0.37) * std::sin(j * 0.051);
        signal += 55 * std::exp(-std::pow((x - 0.5) * 90, 2)) + 30 * std::exp(-std::pow((x - 0.27) * 160, 2)) +
                  22 * std::exp(-std::pow((x - 0.71) * 60, 2));
        w->spectrumLevel[j] = static_cast<float>(signal);
    }
}

// The top line as the supervision loop writes it: address and clock, right-aligned at 780.
void topLine(Works* w) {
    std::string text = w->lanInfo.str() + " " + w->dateTimeText.str();
    putString(6, 780 - getStringSpace(6, text.c_str()), 17, text.c_str(), 255, 255, 255, w->fb, 0, 0, 0, 0);
}

// Rows of a memory table in the colours of the table pages, standing in for the table page drawing.
void memoryTableRows(FrameBuffer* fb) {
    putString(0, 100, 50, " Memory Table Bank 1 - Interface: NEXRIX", 250, 150, 0, fb, 0, 0, 0, 0);
    putString(8, 50, 100, "N     Band     Pwr    Att(dB)  AmpEnable    Ant       Atu", 250, 250, 250, fb, 0, 0, 0, 0);
    for (int r = 0; r < 5; ++r) {
        char row[80];
        snprintf(row, sizeof row, "%i     %dm      60.0      0            On              1          On", r + 1, 160 >> r);
        bool selected = r == 1;
        putString(8, 50, 130 + 22 * r, row, 250, selected ? 150 : 250, selected ? 0 : 250, fb, 0, 0, 0, 0);
    }
}

void loadPicture(Works* w, const std::string& page) {
    memset(w->fb->background, 0, w->fb->size);
    w->imageName.set(page);
    getPng(w, 1);
    fbSetBack(w->fb);
}

void compose(Works* w, const std::string& page) {
    FrameBuffer* fb = w->fb;
    RixParams params;
    params.currentFrequency = w->frequency;
    bool big = page == "start120" || (page.size() == 5 && page.back() == 'b');
    variant(w, big);
    loadPicture(w, page);
    w->menuIndex = 0;
    w->pageFlags = 0;
    w->viewNumber = page.compare(0, 4, "img3") == 0 ? 2 : page == "m5a" ? 4 : 1;
    if (page == "start" || page == "start120") {
        putString(9, 300, 400, "Loading ... 7", 255, 255, 255, fb, 0, 0, 0, 0);
    } else if (page == "status") {
        w->pageFlags = 1;
        LoadButtons(w, params);
    } else if (page == "statusB") {
        w->pageFlags = 2;
        w->menuIndex = kMemoryTableMenu;
        char iface[12] = "";
        GetLblInterface(w->workMode, iface);
        SetCaption(kMemoryTableMenu, 1, 1, iface);
        memoryTableRows(fb);
        LoadButtons(w, params);
    } else {
        topLine(w);
        LoadButtons(w, params);
        if (w->viewNumber <= 3)
            DrawMeters(w);
        else
            DrawGrid(w);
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
    StationRecord st;
    Works* w = st.get();
    w->fb = fbCreate(800, 480, 32, nullptr);
    InitMenuNova(w);
    InitTabAntenna(w, 0);
    w->errorsBlocked = 0;
    w->standby = 0;
    w->spectrumSpan = 160000;
    sampleTelemetry(w);
    spectrumLine(w);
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
