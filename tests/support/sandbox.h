// A fresh sandbox root for one test: laid out by the sandbox script, set as ZORVEL_ROOT, with the
// stand-in commands first on PATH.
#pragma once
#include <gtest/gtest.h>

#include <string>

class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string root;                         // the sandbox root directory
    std::string path(const std::string& p) const { return root + p; }
    std::string readFile(const std::string& systemPath) const;
    void writeFile(const std::string& systemPath, const std::string& content) const;
    bool exists(const std::string& systemPath) const;

private:
    std::string oldPath_;
};

// Runs a shell command, returns its standard output.
std::string runCapture(const std::string& command);
