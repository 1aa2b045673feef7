/*
 * Decodes one strict UTF-8 character per call: the lead byte fixes the sequence length, each
 * following byte is range-checked, and only then are the payload bits joined. The position moves
 * forward on each step that reads something, so a caller can loop until -1 even over broken input.
 */
#include "gfx/utf8.h"

int utf8_get_next_char(const unsigned char* text, int length, int* position, int* valid, uint32_t* codePoint) {
    *valid = 1;
    *codePoint = 0;
    const int p = *position;
    if (p >= length) return -1;
    const uint32_t b0 = text[p];
    // An invalid step skips the bytes that were still acceptable.
    auto invalid = [&](int advance) {
        *valid = 0;
        *codePoint = 0;
        *position = p + advance;
        return 1;
    };
    auto accept = [&](int i, unsigned lo, unsigned hi) {
        return p + i < length && text[p + i] >= lo && text[p + i] <= hi;
    };
    auto c = [&](int i) { return static_cast<uint32_t>(text[p + i] & 0x3F); };
    if (b0 < 0x80) {
        *codePoint = b0;
        *position = p + 1;
        return 1;
    }
    if (b0 < 0xC2 || b0 > 0xF4) return invalid(1);
    if (b0 <= 0xDF) {
        if (!accept(1, 0x80, 0xBF)) return invalid(1);
        *codePoint = (b0 & 0x1F) << 6 | c(1);
        *position = p + 2;
        return 1;
    }
    if (b0 <= 0xEF) {
        // The narrower second byte shuts out overlong forms after E0 and the surrogates D800 to
        // DFFF after ED.
        unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
        if (!accept(1, lo, hi)) return invalid(1);
        // For E2 82 41 this skips two bytes, so 41 is still read as a character of its own.
        if (!accept(2, 0x80, 0xBF)) return invalid(2);
        *codePoint = (b0 & 0x0F) << 12 | c(1) << 6 | c(2);
        *position = p + 3;
        return 1;
    }
    unsigned lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (!accept(1, lo, hi)) return invalid(1);
    if (!accept(2, 0x80, 0xBF)) return invalid(2);
    if (!accept(3, 0x80, 0xBF)) return invalid(3);
    *codePoint = (b0 & 0x07) << 18 | c(1) << 12 | c(2) << 6 | c(3);
    *position = p + 4;
    return 1;
}
