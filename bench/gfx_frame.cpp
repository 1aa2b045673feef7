// Cost of one screen frame on the virtual screen, and of one caption with and without the glyph cache.
//   gfx_frame                      Google Benchmark figures
//   gfx_frame --frames N [--nocache]  just N frames (for instruction counts under callgrind: the
//                                  difference between two N gives the cost of a frame)
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/works.h"
#include "gfx/fb.h"
#include "gfx/png.h"
#include "gfx/ttf.h"

namespace {

// The state shared by the benchmarks. fb is also stored in works->fb, so both must refer to the
// same screen.
struct Station {
    std::unique_ptr<Works> works = std::make_unique<Works>();
    FrameBuffer* fb = nullptr;
    std::string root;
};

std::string exeDir() {
    char buf[4096];
    // readlink() does not terminate the string; the byte held back here makes room for the zero
    // added below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string s(buf);
    return s.substr(0, s.rfind('/'));
}

// A sandbox root with its virtual screen, the main page picture as background and the fonts of
// the frame's slots.
Station& station() {
    // Built once, on the first call, and then reused. The benchmarks call station() before their
    // timed loops, so this setup stays out of the figures.
    static Station st = [] {
        Station s;
        // Fonts from the system before the root is set: the sandbox root has none.
        const char* bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        const char* sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        // The last argument is the slot that putString() is given later; the slots loaded here
        // cover those used in composeFrame().
        TTFLoad(bold, 24, 0);
        TTFLoad(sans, 22, 1);
        TTFLoad(sans, 14, 6);
        TTFLoad(sans, 20, 8);
        TTFLoad(sans, 18, 10);
        char tmpl[] = "/tmp/zorvel-bench-XXXXXX";
        std::string root = mkdtemp(tmpl);
        s.root = root;
        mkdir((root + "/dev").c_str(), 0755);
        FILE* f = fopen((root + "/dev/fb0").c_str(), "w");
        if (f) fclose(f);
        // The screen file and this variable have to be in place before fbInit() runs.
        setenv("ZORVEL_ROOT", root.c_str(), 1);
        s.fb = fbInit();
        if (!s.fb) {
            fprintf(stderr, "no virtual screen\n");
            exit(1);
        }
        s.works->fb = s.fb;
        std::string assets = exeDir() + "/assets";
        // The picture is loaded by a bare name, hence the change of directory. If the assets
        // directory is absent, the background is skipped and the run goes on.
        if (chdir(assets.c_str()) == 0) {
            s.works->imageName.set("img1");
            getPng(s.works.get(), 1);
        }
        return s;
    }();
    return st;
}

// rmdir() removes only empty directories, so the order is file, dev, root. If no benchmark has
// used the station, the call to station() builds it first.
void removeRoot() {
    const std::string& root = station().root;
    unlink((root + "/dev/fb0").c_str());
    rmdir((root + "/dev").c_str());
    rmdir(root.c_str());
}

void needle(FrameBuffer* fb, int px, int py, double a, uint8_t r) {
    // The added constant is about a quarter turn, where cos(a + quarter) = -sin a and sin(a +
    // quarter) = cos a. The tip is therefore at px - 215 sin a, py - 185 cos a.
    int tx = static_cast<int>(px - 200 * std::sin(a) + 15 * std::cos(a + 1.5708463265));
    int ty = static_cast<int>(py - 200 * std::cos(a) + 15 * std::sin(a + 1.5708463265));
    // Three lines start one pixel apart and meet at the tip, giving a tapered needle.
    for (int d = -1; d <= 1; ++d) DrawLine(px + d, py, tx, ty, r, 0, 0, fb, 0);
}

// A typical main-page frame: 40 strings in the slots of the main page, two meters with their peak
// needles.
void composeFrame(FrameBuffer* fb, int n) {
    // Must come first, as it puts the background back over the previous frame; fbRealize() at the
    // end hands over the finished one.
    fbSetBack(fb);
    // The needle runs through 60 positions and starts again; at n = 30 the angle is 0 and it
    // stands upright.
    double a = (0.24 - (n % 60) * 0.48 / 60) * 3.141692653;
    needle(fb, 210, 260, a, 255);
    needle(fb, 210, 260, a - 0.1, 0);
    needle(fb, 590, 260, -a, 255);
    needle(fb, 590, 260, -a + 0.1, 0);
    static const struct {
        int slot, x, y;
        const char* text;
    } texts[] = {
        {8, 155, 160, "FORWARD"}, {8, 180, 180, "37.2W"}, {8, 535, 160, "REFLECTED"}, {8, 565, 180, "4.2W"},
        {6, 480, 17, "192.168.1.50 2026-12-18 16:58:07"}, {8, 10, 298, "NEXRIX"}, {8, 125, 298, "  Coax:RTX"},
        {8, 275, 298, "Band:20m"}, {8, 415, 298, "Att 0dB"}, {8, 535, 298, "Ant 1"}, {8, 615, 298, "Atu: On"},
        {8, 725, 298, "Local"}, {8, 10, 327, "PA Temp1: 34.5\xC2\xB0" "C      Temp2: 36.0\xC2\xB0" "C"},
        {8, 415, 327, "PA Voltage: 13.8V       Current: 08.2A"}, {0, 20, 445, "  MEM"}, {1, 30, 472, "BANK1"},
        {0, 143, 445, " IN-ATT"}, {1, 153, 472, "  0dB"}, {0, 276, 445, "   ANT"}, {1, 286, 472, "     1"},
        {0, 409, 445, "  TUNE"}, {1, 419, 472, " "}, {0, 542, 445, "   SET"}, {1, 552, 472, " "},
        {0, 675, 445, "   VIEW "}, {1, 695, 472, "    1"}, {8, 10, 400, "High SWR"}, {8, 143, 400, "Temp Warn"},
        {10, 276, 400, "EXT IO"}, {10, 409, 400, "CAT"}, {10, 5, 350, "Entering second function..."},
        {6, 10, 250, "PW 0123 FWD 0456"}, {6, 500, 250, "freq 14070000"}, {8, 390, 200, "TX"},
        {10, 20, 230, "L 123 C 045"}, {10, 620, 230, "CL"}, {6, 300, 120, "WATTS"}, {6, 680, 120, "WATTS"},
        {10, 330, 240, "Bank 1"}, {10, 450, 240, "Ant 1"},
    };
    // Figures are comparable only for the same amount of text, so a change in the number of
    // strings fails the build.
    static_assert(sizeof texts / sizeof texts[0] == 40);
    for (const auto& t : texts) putString(t.slot, t.x, t.y, t.text, 250, 150, 0, fb, 0, 0, 0, 0);
    fbRealize(fb);
}

void BM_FullFrame(benchmark::State& state) {
    FrameBuffer* fb = station().fb;
    // The argument is 1 with the cache and 0 without. It is switched on again afterwards so that
    // the next benchmark does not inherit the setting.
    TTFSetGlyphCache(state.range(0) != 0);
    int n = 0;
    for (auto _ : state) composeFrame(fb, n++);
    TTFSetGlyphCache(true);
}
BENCHMARK(BM_FullFrame)->Arg(1)->Arg(0)->ArgName("cache")->Unit(benchmark::kMicrosecond);

// Draws one string of 20 characters over the same pixels, without restoring the background or
// copying the frame out.
void BM_Caption20(benchmark::State& state) {
    FrameBuffer* fb = station().fb;
    TTFSetGlyphCache(state.range(0) != 0);
    for (auto _ : state) putString(8, 10, 200, "PA Voltage: 13.8V ok", 255, 255, 255, fb, 0, 0, 0, 0);
    TTFSetGlyphCache(true);
}
BENCHMARK(BM_Caption20)->Arg(1)->Arg(0)->ArgName("cache")->Unit(benchmark::kMicrosecond);

// The fixed cost of a frame without any drawing. Subtracting it from BM_FullFrame leaves the share
// of text and needles.
void BM_CopiesOnly(benchmark::State& state) {
    FrameBuffer* fb = station().fb;
    for (auto _ : state) {
        fbSetBack(fb);
        fbRealize(fb);
    }
}
BENCHMARK(BM_CopiesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && strcmp(argv[1], "--frames") == 0) {
        int frames = atoi(argv[2]);
        // Chosen before station() is first called, so the whole run uses one cache setting.
        TTFSetGlyphCache(!(argc >= 4 && strcmp(argv[3], "--nocache") == 0));
        FrameBuffer* fb = station().fb;
        // The setup happens once whatever the count, so it cancels out between two runs with
        // different N. A count that is not a number becomes 0 and draws nothing.
        for (int i = 0; i < frames; ++i) composeFrame(fb, i);
        removeRoot();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    removeRoot();
    return 0;
}
