// A sandbox whose working directory is the station's ($ROOT/work), where page pictures are read.
#pragma once
#include <unistd.h>

#include <climits>

#include "support/sandbox.h"

class WorkDirTest : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_NE(getcwd(oldCwd_, sizeof oldCwd_), nullptr);
        ASSERT_EQ(chdir(path("/work").c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(oldCwd_), 0);
        SandboxTest::TearDown();
    }

private:
    char oldCwd_[PATH_MAX];
};
