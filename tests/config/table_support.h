// Shared pieces of the table and thermal tests: a station in a sandbox and the queued commands.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ring.h"
#include "support/sandbox.h"
#include "support/station.h"
#include "ui/errors.h"

class TableTest : public SandboxTest {
protected:
    TestStation st;
    Works* w = st.get();
    void SetUp() override {
        SandboxTest::SetUp();
        InitErrorCatalogue(w);
        w->errorsBlocked = 0;
    }
    std::string mountLog() { return readFile("/mount.log"); }
    void failMounts() { writeFile("/fail-mount", ""); }
};
