/*
 * Checks that LoadPassPhrase creates a twelve-letter phrase when none is stored, and afterwards
 * returns the stored one as long as it is well formed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "config/passphrase.h"
#include "support/sandbox.h"

class PassPhrase : public SandboxTest {};

TEST_F(PassPhrase, GeneratedOnceStoredPrivateAndKept) {
    char first[13], second[13];
    LoadPassPhrase(first);
    EXPECT_TRUE(ValidPassPhrase(first));
    struct stat st;
    ASSERT_EQ(stat(path(kPassPhrasePath).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    LoadPassPhrase(second);
    EXPECT_STREQ(first, second);
}

TEST_F(PassPhrase, MalformedSettingIsReplaced) {
    // Each entry breaks one rule: too short, upper case, a digit in twelfth place, thirteen
    // letters.
    for (const char* bad : {"short\n", "ABCDEFGHIJKL\n", "abcdefghijk1\n", "abcdefghijklm\n"}) {
        writeFile(kPassPhrasePath, bad);
        char p[13];
        LoadPassPhrase(p);
        EXPECT_TRUE(ValidPassPhrase(p)) << bad;
    }
    writeFile(kPassPhrasePath, "abcdefghijkl\n");
    char p[13];
    LoadPassPhrase(p);
    EXPECT_STREQ(p, "abcdefghijkl");
}
