// One step of strict UTF-8 decoding.
#pragma once
#include <cstdint>

// Reads the character at *position (a byte index, advanced in place). Returns 1 for every step that
// read something, valid or not, and -1 at the end. *valid is 1 or 0; *codePoint is 0 when not valid.
int utf8_get_next_char(const unsigned char* text, int length, int* position, int* valid, uint32_t* codePoint);
