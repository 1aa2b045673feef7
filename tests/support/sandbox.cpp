/*
 * Gives a test its own root directory under /tmp, points ZORVEL_ROOT and PATH at it, and removes
 * it again afterwards. The file helpers put root in front of the path they get, so they need SetUp
 * to have run. TearDown restores PATH from the copy that SetUp kept in oldPath_.
 */
#include "support/sandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

// A command that can't be started gives an empty string, just like one that prints nothing; the
// exit status is dropped.
std::string runCapture(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

void SandboxTest::SetUp() {
    char tmpl[] = "/tmp/zorvel-test-XXXXXX";
    // mkdtemp writes the final name into tmpl, hence the local array.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    std::string cmd = std::string("bash ") + ZORVEL_SOURCE_DIR + "/sim/sandbox.sh --layout-only --root " + root +
                      " --build " + ZORVEL_BINARY_DIR + " >/dev/null";
    ASSERT_EQ(system(cmd.c_str()), 0);
    setenv("ZORVEL_ROOT", root.c_str(), 1);
    const char* p = getenv("PATH");
    oldPath_ = p ? p : "";
    setenv("PATH", (root + "/bin:" + oldPath_).c_str(), 1);
}

void SandboxTest::TearDown() {
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("ZORVEL_ROOT");
    if (!root.empty() && !getenv("ZORVEL_KEEP_SANDBOX")) system(("rm -rf " + root).c_str());
}

// A missing file reads as an empty string.
std::string SandboxTest::readFile(const std::string& systemPath) const {
    std::ifstream in(path(systemPath), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void SandboxTest::writeFile(const std::string& systemPath, const std::string& content) const {
    std::ofstream out(path(systemPath), std::ios::binary);
    out << content;
}

bool SandboxTest::exists(const std::string& systemPath) const {
    struct stat st;
    return stat(path(systemPath).c_str(), &st) == 0;
}
