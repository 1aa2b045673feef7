/*
 * Writes pixel buffers as PNG files. The public functions all end in WritePngRaw, which checks the
 * arguments, builds the row pointers and has encode write a temporary file that is then renamed
 * into place. The screen variants first convert blue, green, red, 0 pixels to packed RGB.
 * SnapshotScreenFile works from a screen file, so it needs no FrameBuffer.
 */
#include "gfx/snapshot.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "gfx/fb.h"
#include "platform/platform.h"

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 480;

// Samples per pixel, from which the row size follows; 0 marks a colour type that WritePngRaw
// refuses, palette pictures among them.
int channels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGBA: return 4;
        default: return 0;
    }
}

// libpng jumps back here on error; no C++ objects with destructors live in this frame.
bool encode(FILE* file, int width, int height, int colorType, int bitDepth, png_bytep* rows) {
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!writer) return false;
    png_infop info = png_create_info_struct(writer);
    // info is set before setjmp and not changed afterwards, so its value is still valid when an
    // error jumps back here.
    if (!info || setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, info ? &info : nullptr);
        return false;
    }
    png_init_io(writer, file);
    png_set_IHDR(writer, info, width, height, bitDepth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    png_write_image(writer, rows);
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}

}  // namespace

bool WritePngRaw(const std::string& path, int width, int height, int colorType, int bitDepth, const uint8_t* data) {
    int n = channels(colorType);
    if (n == 0 || width <= 0 || height <= 0 || (bitDepth != 8 && bitDepth != 16) || !data) return false;
    // Bytes in one packed row: 800 RGB pixels at 8 bits take 2400, and 800 RGBA pixels at 16 bits
    // take 6400.
    size_t stride = static_cast<size_t>(width) * n * bitDepth / 8;
    std::vector<png_bytep> rows(height);
    // libpng's row type is not const, hence the cast; writing does not alter the samples.
    for (int r = 0; r < height; ++r) rows[r] = const_cast<png_bytep>(data + r * stride);
    // The temporary file sits beside the target, so the rename stays within one file system and
    // replaces an older picture in a single step.
    std::string tmp = path + ".tmp";
    FILE* file = fopen(tmp.c_str(), "wb");
    if (!file) return false;
    bool ok = encode(file, width, height, colorType, bitDepth, rows.data());
    // fclose stands first so that the file is closed even after a failed encode. Its result counts
    // because the last buffered bytes may fail to be written only then.
    ok = fclose(file) == 0 && ok;
    if (ok && rename(tmp.c_str(), path.c_str()) == 0) return true;
    remove(tmp.c_str());
    return false;
}

bool WritePngRgba(const std::string& path, int width, int height, const uint8_t* rgba) {
    return WritePngRaw(path, width, height, PNG_COLOR_TYPE_RGBA, 8, rgba);
}

// Expects 4 bytes per pixel. lineLength is the distance between rows in the source and may exceed
// width * 4; the output rows are packed without padding.
bool WriteScreenPng(const std::string& path, const uint8_t* screen, int width, int height, int lineLength) {
    if (!screen || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = screen + static_cast<size_t>(y) * lineLength;
        uint8_t* dst = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 2];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 0];
        }
    }
    return WritePngRaw(path, width, height, PNG_COLOR_TYPE_RGB, 8, rgb.data());
}

// Takes the screen buffer, so drawing not yet passed on by fbRealize is missing from the picture.
// Other pixel sizes are refused, as the conversion reads 4 bytes per pixel.
bool WriteFrameBufferPng(const std::string& path, const FrameBuffer* fb) {
    if (!fb || fb->pixelBytes != 4) return false;
    return WriteScreenPng(path, fb->screen, fb->width, fb->height, fb->lineLength);
}

// Reads one frame of 800 * 480 * 4 = 1536000 bytes and ignores anything after it. Returns false
// when the file cannot be opened or the picture cannot be written.
bool SnapshotScreenFile(const std::string& path, const std::string& screenFile) {
    std::string source = screenFile.empty() ? platform::mapPath("/dev/fb0") : screenFile;
    std::ifstream in(source, std::ios::binary);
    std::vector<uint8_t> screen(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4, 0);
    if (!in) return false;
    // A screen file shorter than a frame shows black below its end.
    in.read(reinterpret_cast<char*>(screen.data()), static_cast<std::streamsize>(screen.size()));
    return WriteScreenPng(path, screen.data(), kScreenWidth, kScreenHeight, kScreenWidth * 4);
}
