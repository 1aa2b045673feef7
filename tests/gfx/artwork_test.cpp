// The page pictures that the build draws: format, and scales that line up with the needles.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <string>

#include "png_read.h"

namespace {

const std::string kDir = std::string(ZORVEL_BINARY_DIR) + "/assets/";

Picture load(const std::string& name) {
    Picture p;
    EXPECT_TRUE(readPicture(kDir + name + ".png", &p)) << name;
    return p;
}

int luminance(const Picture& p, int x, int y) {
    const uint8_t* c = p.at(x, y);
    return (c[0] + c[1] + c[2]) / 3;
}

// Mean brightness of an area, inclusive bounds.
double meanLuminance(const Picture& p, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) sum += luminance(p, x, y);
    return sum / ((x1 - x0 + 1) * (y1 - y0 + 1));
}

// The darkest pixel around the point where the needle showing value v crosses its scale.
int tickDarkness(const Picture& p, int pivotX, double v, double steps) {
    double a = (0.24 - v * 0.48 / steps) * 3.141692653;
    int x = static_cast<int>(std::lround(pivotX - 215 * 0.96 * std::sin(a)));
    int y = static_cast<int>(std::lround(260 - 185 * 0.96 * std::cos(a)));
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) darkest = std::min(darkest, luminance(p, x + dx, y + dy));
    return darkest;
}

TEST(Artwork, NinePicturesOfTheScreenSizeInRgba) {
    for (const char* name : {"start", "start120", "statusB", "status", "img1", "img1b", "img3", "img3b", "m5a"}) {
        FILE* f = fopen((kDir + name + ".png").c_str(), "rb");
        ASSERT_NE(f, nullptr) << name;
        png_structp r = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(r);
        png_init_io(r, f);
        png_read_info(r, info);
        EXPECT_EQ(png_get_image_width(r, info), 800u) << name;
        EXPECT_EQ(png_get_image_height(r, info), 480u) << name;
        EXPECT_EQ(png_get_bit_depth(r, info), 8) << name;
        EXPECT_EQ(png_get_color_type(r, info), PNG_COLOR_TYPE_RGBA) << name;
        png_destroy_read_struct(&r, &info, nullptr);
        fclose(f);
    }
}

TEST(Artwork, ScaleMarksLieUnderTheNeedles) {
    struct Meter {
        const char* picture;
        int pivotX;
        double steps;
        std::vector<double> marks;
    } meters[] = {
        {"img1", 210, 60, {0, 10, 20, 30, 40, 50, 60}},
        {"img3", 210, 60, {0, 10, 20, 30, 40, 50, 60}},
        {"img1b", 210, 120, {0, 20, 40, 60, 80, 100, 120}},
        {"img3b", 210, 120, {0, 20, 40, 60, 80, 100, 120}},
        {"img1", 590, 60, {0, 10, 20, 30, 40, 50, 60}},
        {"img1b", 590, 60, {0, 10, 20, 30, 40, 50, 60}},
        // SWR 1, 1.5, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 100 at their meter positions.
        {"img3", 590, 60, {0, 11, 20, 30, 36, 40, 43, 45, 47, 48, 50, 60}},
        {"img3b", 590, 60, {0, 11, 20, 30, 36, 40, 43, 45, 47, 48, 50, 60}},
    };
    for (const auto& m : meters) {
        Picture p = load(m.picture);
        for (double v : m.marks) EXPECT_LT(tickDarkness(p, m.pivotX, v, m.steps), 90) << m.picture << " " << m.pivotX << " " << v;
        // Midway between the first two marks of a power scale the face shows (no mark off its value).
        if (m.marks.size() == 7) {
            EXPECT_GT(tickDarkness(p, m.pivotX, m.steps / 60, m.steps), 150) << m.picture << " " << m.pivotX;
        }
    }
}

TEST(Artwork, AreasTheStationWritesIntoStayReadable) {
    for (const char* name : {"img1", "img1b", "img3", "img3b"}) {
        Picture p = load(name);
        // Black captions and values on a light face; black frequency figures in their window.
        EXPECT_GT(meanLuminance(p, 150, 142, 300, 185), 200) << name;
        EXPECT_GT(meanLuminance(p, 530, 142, 680, 185), 200) << name;
        EXPECT_GT(meanLuminance(p, 330, 34, 480, 56), 200) << name;
    }
    for (const char* name : {"img1", "img1b", "img3", "img3b", "m5a", "status", "statusB", "start", "start120"}) {
        Picture p = load(name);
        // Light texts on dark: top line, status strip, hints, error tiles, soft keys.
        EXPECT_LT(meanLuminance(p, 420, 2, 790, 21), 60) << name;
        EXPECT_LT(meanLuminance(p, 0, 278, 799, 365), 60) << name;
        EXPECT_LT(meanLuminance(p, 0, 370, 799, 479), 60) << name;
    }
    Picture m5a = load("m5a");
    EXPECT_LT(meanLuminance(m5a, 70, 60, 758, 230), 40);
}

}  // namespace
