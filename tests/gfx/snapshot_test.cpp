#include "gfx/snapshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "png_read.h"
#include "support/sandbox.h"

namespace {

class SnapshotTest : public SandboxTest {};

TEST_F(SnapshotTest, ScreenFileBecomesAnOpaquePicture) {
    // A screen file shorter than a frame: one blue-green-red pixel, then nothing (black).
    writeFile("/dev/fb0", std::string("\x10\x20\x30\x00", 4));
    std::string out = path("/tmp/shot.png");
    ASSERT_TRUE(SnapshotScreenFile(out));
    Picture p;
    ASSERT_TRUE(readPicture(out, &p));
    ASSERT_EQ(p.width, 800);
    ASSERT_EQ(p.height, 480);
    EXPECT_EQ((std::vector<int>{p.at(0, 0)[0], p.at(0, 0)[1], p.at(0, 0)[2], p.at(0, 0)[3]}),
              (std::vector<int>{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(p.at(799, 479)[0] + p.at(799, 479)[1] + p.at(799, 479)[2], 0);
    // No screen, or nowhere to write: false, and no half-written file left behind.
    EXPECT_FALSE(SnapshotScreenFile(out, path("/dev/none")));
    EXPECT_FALSE(SnapshotScreenFile(path("/no/such/dir/shot.png")));
    EXPECT_FALSE(exists("/tmp/shot.png.tmp"));
}

}  // namespace
