// Reads a PNG picture of any kind as 8-bit blue, green, red, alpha pixels (for comparisons).
#pragma once
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    const uint8_t* at(int x, int y) const { return bgra.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

inline bool readPicture(const std::string& path, Picture* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->bgra.assign(PNG_IMAGE_SIZE(image), 0);
    bool ok = png_image_finish_read(&image, nullptr, out->bgra.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}
