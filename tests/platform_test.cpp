/*
 * Checks how paths and shell commands are moved below the directory named in ZORVEL_ROOT. The two
 * PathMapping tests set the variable themselves, compare mapPath and mapCommand with tables of
 * expected texts and unset it afterwards, since it belongs to the whole process. The ShellRunner
 * test then runs real commands in a sandbox and checks their status, output and effect on its
 * files.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/platform.h"
#include "support/sandbox.h"

TEST(PathMapping, UnderRootAndWithout) {
    // A value inherited from the environment would make the first check fail.
    unsetenv("ZORVEL_ROOT");
    EXPECT_EQ(platform::mapPath("/opt/set/setup.txt"), "/opt/set/setup.txt");
    // The trailing slash must not be doubled in the result. /dev/null and /dev/urandom stay the
    // system's own although /dev/fb0 moves, and a path already below the root is not prefixed
    // again.
    setenv("ZORVEL_ROOT", "/tmp/r/", 1);
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"/opt/set/setup.txt", "/tmp/r/opt/set/setup.txt"},
                 {"/dev/fb0", "/tmp/r/dev/fb0"},
                 {"/dev/null", "/dev/null"},
                 {"/dev/urandom", "/dev/urandom"},
                 {"relative/file.png", "relative/file.png"},
                 {"/tmp/r/opt/x", "/tmp/r/opt/x"}};
    for (auto& c : cases) EXPECT_EQ(platform::mapPath(c.in), c.out) << c.in;
    unsetenv("ZORVEL_ROOT");
}

// Absolute paths are prefixed wherever they stand, the program itself included, while options,
// bare command names and redirections to /dev/null stay as they are.
TEST(PathMapping, CommandsOfTheSystem) {
    setenv("ZORVEL_ROOT", "/r", 1);
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"mount -o remount defaults,rw /opt/set", "mount -o remount defaults,rw /r/opt/set"},
        {"mount -v -n -o remount -r /opt/set", "mount -v -n -o remount -r /r/opt/set"},
        {"rm -f /opt/good >/dev/null 2>&1", "rm -f /r/opt/good >/dev/null 2>&1"},
        {"/usr/bin/fbgrab /tmp/screen.png >/dev/null 2>&1 </dev/null",
         "/r/usr/bin/fbgrab /r/tmp/screen.png >/dev/null 2>&1 </dev/null"},
        {"/bin/stty sane", "/r/bin/stty sane"},
        {"sudo ifdown --exclude=lo -a && sudo ifup --exclude=lo -a",
         "sudo ifdown --exclude=lo -a && sudo ifup --exclude=lo -a"},
        {"my_kavo", "my_kavo"},
        {"/opt/Zorvel/getpack.sh", "/r/opt/Zorvel/getpack.sh"},
    };
    for (auto& c : cases) EXPECT_EQ(platform::mapCommand(c.in), c.out) << c.in;
    unsetenv("ZORVEL_ROOT");
}

class ShellRunner : public SandboxTest {};

TEST_F(ShellRunner, RunsThroughShellUnderRootWithStatus) {
    EXPECT_EQ(platform::runShell("rm -f /opt/good >/dev/null 2>&1"), 0);
    EXPECT_FALSE(exists("/opt/good"));
    // The result is the plain exit code; a raw wait status would be 768 here.
    EXPECT_EQ(platform::runShell("exit 3"), 3);
    EXPECT_EQ(platform::runShell("mount -o remount defaults,rw /opt/set"), 0);
    // The logged path already carries the root, which shows that runShell maps the command before
    // starting it.
    EXPECT_EQ(readFile("/mount.log"), "mount -o remount defaults,rw " + root + "/opt/set\n");
    FILE* p = platform::openPipe("my_kavo");
    ASSERT_NE(p, nullptr);
    char buf[64] = {0};
    ASSERT_NE(fgets(buf, sizeof buf, p), nullptr);
    EXPECT_EQ(platform::closePipe(p), 0);
    EXPECT_STREQ(buf, "eth0 192.168.1.50\n");
}
