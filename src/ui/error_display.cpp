/*
 * Draws the active errors as up to six tiles, red for errors and orange for warnings. DrawError
 * picks the newest list entries and gives each to DrawTastoErrore with the edges of its tile.
 */
#include "ui/error_display.h"

#include "core/works.h"
#include "gfx/fb.h"
#include "gfx/ttf.h"

namespace {
constexpr int kTileX0[6] = {5, 133, 266, 399, 532, 665};
constexpr int kTileX1[6] = {130, 263, 396, 529, 662, 795};
}  // namespace

void DrawTastoErrore(Works* w, int x0, int x1, int position) {
    if (position < 0 || position >= 25) return;
    // The list can change while it is drawn, so the code is range-checked before it indexes the
    // catalogue.
    int code = w->errorList[position];
    if (code < 0 || code >= 25) return;
    ErrorEntry& e = w->errorCatalogue[code];
    FrameBuffer* fb = w->fb;
    bool error = e.type & 1;
    for (int y = 370; y <= 414; y++)
        DrawHorizontalLine(x0, y, x1, error ? 255 : 250, error ? 30 : 150, 0, fb, 0);
    DrawLine(x0, 370, x0, 415, 255, 255, 255, fb, 0);
    DrawHorizontalLine(x0 + 1, 370, x1 + 1, 255, 255, 255, fb, 0);
    DrawLine(x1, 370, x1, 415, 255, 255, 255, fb, 0);
    DrawHorizontalLine(x0 + 1, 415, x1 + 1, 255, 255, 255, fb, 0);
    putString(10, x0 + 4, 390, e.line1.str().c_str(), 250, 250, 250, fb, 0, 0, 0, 0);
    putString(10, x0 + 4, 410, e.line2.str().c_str(), 250, 250, 250, fb, 0, 0, 0, 0);
}

void DrawError(Works* w) {
    if (w->pageFlags != 0) return;
    int n = w->errorCount;
    if (n <= 0) return;
    if (n > 25) n = 25;
    // With 8 active codes first is 2, so positions 2 to 7 fill tiles 0 to 5.
    int first = n > 6 ? n - 6 : 0;
    for (int p = first; p < n; p++) DrawTastoErrore(w, kTileX0[p - first], kTileX1[p - first], p);
}
