/*
 * Runs utf8_get_next_char over byte strings and checks what each call reports: the validity flag,
 * the code point and how far the position moved. decode() repeats the call and stores those three
 * values as a Step, so a whole text becomes a list that the table test compares through operator==
 * and prints through operator<< on failure. The second test calls the decoder directly, because
 * decode() drops what the final call at the end of the text leaves in its outputs.
 */
#include "gfx/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
    int valid;
    uint32_t codePoint;
    int advance;
};

std::vector<Step> decode(const std::string& s) {
    std::vector<Step> out;
    int pos = 0, valid = 0;
    uint32_t cp = 0;
    int before = pos;
    // A result other than 1 ends the loop. The decoder has to move pos even over invalid bytes, or
    // this would never finish.
    while (utf8_get_next_char(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()), &pos,
                              &valid, &cp) == 1) {
        out.push_back({valid, cp, pos - before});
        before = pos;
    }
    return out;
}

bool operator==(const Step& a, const Step& b) {
    return a.valid == b.valid && a.codePoint == b.codePoint && a.advance == b.advance;
}
std::ostream& operator<<(std::ostream& o, const Step& s) {
    return o << "{" << s.valid << ", 0x" << std::hex << s.codePoint << std::dec << ", " << s.advance << "}";
}

// An invalid sequence is stepped over as far as its bytes fitted, and decoding resumes at the
// first one that did not: F0 9F "A" gives {0, 0, 2} and then 'A', while E0 80 80 already fails at
// its second byte and yields three steps of 1. Literals such as "\xC3" "A" are split because the A
// would otherwise be read as another hex digit.
TEST(Utf8, StepTable) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Step> steps;
    } cases[] = {
        {"empty", "", {}},
        {"ascii", "A\x7f", {{1, 'A', 1}, {1, 0x7F, 1}}},
        {"two bytes", "\xC3\xA8", {{1, 0xE8, 2}}},
        {"lone lead at end", "\xC3", {{0, 0, 1}}},
        {"lead then ascii", "\xC3" "A", {{0, 0, 1}, {1, 'A', 1}}},
        {"continuation alone", "\x80", {{0, 0, 1}}},
        {"over-long C0", "\xC0\xAF", {{0, 0, 1}, {0, 0, 1}}},
        {"over-long three", "\xE0\x80\x80", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
        {"three bytes", "\xE2\x82\xAC", {{1, 0x20AC, 3}}},
        {"lowest E0", "\xE0\xA0\x80", {{1, 0x800, 3}}},
        {"surrogate", "\xED\xA0\x80", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
        {"last before surrogates", "\xED\x9F\xBF", {{1, 0xD7FF, 3}}},
        {"three cut at third", "\xE2\x82" "A", {{0, 0, 2}, {1, 'A', 1}}},
        {"three missing third", "\xE2\x82", {{0, 0, 2}}},
        {"four bytes", "\xF0\x9F\x98\x80", {{1, 0x1F600, 4}}},
        {"highest", "\xF4\x8F\xBF\xBF", {{1, 0x10FFFF, 4}}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
        {"over-long four", "\xF0\x80\x80\x80", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
        {"four cut at third", "\xF0\x9F" "A", {{0, 0, 2}, {1, 'A', 1}}},
        {"four cut at fourth", "\xF0\x9F\x98" "A", {{0, 0, 3}, {1, 'A', 1}}},
        {"F5 and FF", "\xF5\xFF", {{0, 0, 1}, {0, 0, 1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.steps) << c.name;
}

TEST(Utf8, EndAndLengthLimit) {
    const unsigned char text[] = {0xC3, 0xA8, 'x'};
    // 7 and 99 differ from the results expected below, so an output left unwritten shows up.
    int pos = 0, valid = 7;
    uint32_t cp = 99;
    // The length ends the sequence: the second byte beyond it counts as missing.
    EXPECT_EQ(utf8_get_next_char(text, 1, &pos, &valid, &cp), 1);
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(pos, 1);
    // At the end valid is 1 although nothing was decoded, so callers have to recognise the end by
    // the -1.
    EXPECT_EQ(utf8_get_next_char(text, 1, &pos, &valid, &cp), -1);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(cp, 0u);
    EXPECT_EQ(pos, 1);
}

}  // namespace
