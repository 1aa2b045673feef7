#include "gfx/ttf.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "gfx/fb.h"
#include "gfx/utf8.h"
#include "platform/platform.h"

namespace {

// One rendered character as putString places it: coverage rows, the metrics that place them, and
// the pen advance. A character that did not load is kept as not loaded.
struct Glyph {
    bool loaded = false;
    int rows = 0, pitch = 0;
    long height = 0, bearingY = 0, advanceX = 0, advanceY = 0;
    std::vector<uint8_t> coverage;
};

// Glyphs are kept per code point and sub-pixel pen phase: a whole-pixel move of the outline
// rasterises to the same coverage.
using GlyphCache = std::unordered_map<uint64_t, Glyph>;
constexpr size_t kCacheLimit = 4096;

// One engine serves every slot; FreeType objects are not safe across threads, so every use of the
// engine, the faces and the caches is under one lock.
std::mutex fontMutex;
FT_Library library = nullptr;
FT_Face face[kFontSlots] = {};
FT_GlyphSlot slot[kFontSlots] = {};
GlyphCache cache[kFontSlots];
bool cacheEnabled = true;

bool validSlot(int index) { return index >= 0 && index < kFontSlots; }

void renderGlyph(int index, uint32_t codePoint, long penX, long penY, Glyph* g) {
    FT_Matrix identity = {0x10000, 0, 0, 0x10000};
    FT_Vector pen = {penX, penY};
    FT_Set_Transform(face[index], &identity, &pen);
    g->loaded = FT_Load_Char(face[index], codePoint, FT_LOAD_RENDER) == 0;
    if (!g->loaded) return;
    FT_GlyphSlot s = slot[index];
    g->rows = static_cast<int>(s->bitmap.rows);
    g->pitch = s->bitmap.pitch;
    g->height = s->metrics.height;
    g->bearingY = s->metrics.horiBearingY;
    g->advanceX = s->advance.x;
    g->advanceY = s->advance.y;
    g->coverage.clear();
    if (g->pitch > 0 && g->rows > 0)
        g->coverage.assign(s->bitmap.buffer, s->bitmap.buffer + static_cast<size_t>(g->rows) * g->pitch);
}

// The glyph of a character at the given pen; from the cache when it is on.
const Glyph& glyphAt(int index, uint32_t codePoint, long penX, long penY, Glyph* scratch) {
    if (!cacheEnabled) {
        renderGlyph(index, codePoint, penX, penY, scratch);
        return *scratch;
    }
    uint64_t key = codePoint | static_cast<uint64_t>(penX & 63) << 32 | static_cast<uint64_t>(penY & 63) << 38;
    GlyphCache& c = cache[index];
    auto it = c.find(key);
    if (it != c.end()) return it->second;
    if (c.size() >= kCacheLimit) c.clear();
    Glyph& g = c[key];
    renderGlyph(index, codePoint, penX, penY, &g);
    return g;
}

// Visits every character of the text with the pen in 26.6, moving it by each loaded glyph.
template <typename Visit>
void walk(int index, const char* text, long penX, long penY, Visit visit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int length = static_cast<int>(strlen(text));
    int position = 0, valid = 0;
    uint32_t codePoint = 0;
    Glyph scratch;
    while (utf8_get_next_char(bytes, length, &position, &valid, &codePoint) == 1) {
        const Glyph& g = glyphAt(index, valid ? codePoint : 0, penX, penY, &scratch);
        if (!g.loaded) continue;
        visit(g, penX, penY);
        penX += g.advanceX;
        penY += g.advanceY;
    }
}

inline uint8_t blend(uint8_t old, uint8_t component, uint8_t a) {
    return static_cast<uint8_t>((255 - a) * old / 255 + (component & a));
}

void releaseFace(int index) {
    if (face[index]) FT_Done_Face(face[index]);
    face[index] = nullptr;
    slot[index] = nullptr;
    cache[index].clear();
}

}  // namespace

void TTFLoad(const char* filename, int pixelSize, int index) {
    std::lock_guard<std::mutex> lock(fontMutex);
    platform::logInfo("Iinitializing FreeType");
    if (!library && FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        platform::logError("Error initializing FreeType");
        return;
    }
    if (!validSlot(index) || !filename) {
        platform::logError("FreeType: no font slot %d", index);
        return;
    }
    platform::logInfo("Loading face: filename=%s", filename);
    releaseFace(index);
    FT_Face f = nullptr;
    FT_Error err = FT_New_Face(library, platform::mapPath(filename).c_str(), 0, &f);
    if (err != 0) {
        platform::logError(err == FT_Err_Unknown_File_Format ? "FreeType: file format not supported"
                                                             : "FreeType: file error");
        return;
    }
    platform::logInfo("Face loaded");
    if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) != 0) platform::logError("Error Setting Pixel Size");
    platform::logInfo("Pixel size sat");
    face[index] = f;
    slot[index] = f->glyph;
}

void putString(int index, int x, int y, const char* text, uint8_t red, uint8_t green, uint8_t blue,
               FrameBuffer* fb, int mirror, int rotate, int flip, int toBackground) {
    if (!fb || !text || !validSlot(index)) return;
    std::lock_guard<std::mutex> lock(fontMutex);
    if (!face[index]) return;
    uint8_t* buf = toBackground ? fb->background : fb->draw;
    const long lineLength = fb->lineLength, pixelBytes = fb->pixelBytes, size = fb->size;
    walk(index, text, x * 64L, y * 64L, [&](const Glyph& g, long penX, long penY) {
        const long left = penX / 64;
        const long bottom = (penY + g.height - g.bearingY) / 64;
        for (int i = 0; i < g.rows; ++i) {
            const uint8_t* row = g.coverage.data() + static_cast<size_t>(g.rows - 1 - i) * g.pitch;
            const long rowOffset = (bottom - i) * lineLength;
            for (int j = 0; j < g.pitch; ++j) {
                const uint8_t a = row[j];
                const long o = rowOffset + (left + j) * pixelBytes;
                if (o < 0 || o + 3 >= size) continue;
                uint8_t* p = buf + o;
                // No coverage keeps the pixel and full coverage is the colour: same bytes, less work.
                if (a == 0) {
                    p[3] = 0;
                    continue;
                }
                if (a == 255) {
                    p[0] = blue;
                    p[1] = green;
                    p[2] = red;
                    p[3] = 0;
                    continue;
                }
                p[0] = blend(p[0], blue, a);
                p[1] = blend(p[1], green, a);
                p[2] = blend(p[2], red, a);
                p[3] = 0;
            }
        }
    });
}

int getStringSpace(int index, const char* text) {
    if (!text || !validSlot(index)) return 0;
    std::lock_guard<std::mutex> lock(fontMutex);
    if (!face[index]) return 0;
    long width = 0;
    walk(index, text, 0, 0, [&](const Glyph& g, long penX, long) { width = penX + g.advanceX; });
    return static_cast<int>(width / 64);
}

bool TTFSlotLoaded(int index) {
    if (!validSlot(index)) return false;
    std::lock_guard<std::mutex> lock(fontMutex);
    return face[index] != nullptr;
}

void TTFSetGlyphCache(bool enabled) {
    std::lock_guard<std::mutex> lock(fontMutex);
    cacheEnabled = enabled;
    for (auto& c : cache) c.clear();
}
