/*
 * Loads the PNG file named by works->imageName into the draw or the background buffer. getPng
 * opens the file and checks its signature, decode reads the whole picture into row buffers, and
 * copyPicture converts it to the screen's byte order. The file, the libpng structures and the rows
 * belong to a PngLoad in getPng's frame, so they are released however decode ends. Failures are
 * logged and not reported to the caller.
 */
#include "gfx/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "core/works.h"
#include "gfx/fb.h"
#include "platform/platform.h"

namespace {

// Everything one load holds, released on every path.
struct PngLoad {
    FILE* file = nullptr;
    png_structp reader = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    png_uint_32 rowCount = 0;

    ~PngLoad() {
        if (rows) {
            // rows comes from calloc, so entries not yet allocated are null and free ignores them.
            for (png_uint_32 r = 0; r < rowCount; ++r) free(rows[r]);
            free(rows);
        }
        // libpng accepts a null info pointer here, which covers a load that stopped before the
        // info structure was made.
        if (reader) png_destroy_read_struct(&reader, info ? &info : nullptr, nullptr);
        if (file) fclose(file);
    }
};

// Copies the decoded picture to the top-left corner as blue, green, red, 0; alpha is ignored.
void copyPicture(const PngLoad& load, png_uint_32 width, png_uint_32 height, FrameBuffer* fb, uint8_t* buf) {
    for (png_uint_32 r = 0; r < height; ++r) {
        const png_bytep src = load.rows[r];
        uint8_t* dst = buf + static_cast<size_t>(r) * fb->lineLength;
        for (png_uint_32 c = 0; c < width; ++c) {
            dst[c * 4 + 0] = src[c * 4 + 2];
            dst[c * 4 + 1] = src[c * 4 + 1];
            dst[c * 4 + 2] = src[c * 4 + 0];
            dst[c * 4 + 3] = 0;
        }
    }
}

// The libpng part of the load; it longjmps back here on a decoding error, so it keeps no C++
// objects with destructors of its own.
void decode(PngLoad& load, const char* name, FrameBuffer* fb, uint8_t* buf) {
    load.reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!load.reader) {
        platform::logError("%s PNG_create_read_struct failed", name);
        return;
    }
    load.info = png_create_info_struct(load.reader);
    if (!load.info) {
        platform::logError("%s PNG_create_info_struct failed", name);
        return;
    }
    // Errors in the header calls below land here. What has been allocated is reachable through
    // load, not through locals whose values a longjmp could lose.
    if (setjmp(png_jmpbuf(load.reader))) {
        platform::logError("%s error during init_io", name);
        return;
    }
    png_init_io(load.reader, load.file);
    // getPng has already read the 8 signature bytes, so libpng must be told not to expect them
    // again.
    png_set_sig_bytes(load.reader, 8);
    png_read_info(load.reader, load.info);
    png_uint_32 width = png_get_image_width(load.reader, load.info);
    png_uint_32 height = png_get_image_height(load.reader, load.info);
    int bitDepth = png_get_bit_depth(load.reader, load.info);
    int colorType = png_get_color_type(load.reader, load.info);
    // Larger pictures are refused because copyPicture does no clipping; smaller ones are accepted.
    if (width > static_cast<png_uint_32>(fb->width)) {
        platform::logError("%s image has %d cols not %d", name, static_cast<int>(width), fb->width);
        return;
    }
    if (height > static_cast<png_uint_32>(fb->height)) {
        platform::logError("%s image has %d rows not %d", name, static_cast<int>(height), fb->height);
        return;
    }
    // copyPicture moves 4 bytes per pixel on both sides, so only 8-bit RGBA files on a 4-byte
    // screen can pass.
    if (bitDepth != 8 || fb->pixelBytes != 4 || colorType != PNG_COLOR_TYPE_RGBA) {
        platform::logError("%s image has %d pixels not %d or color_type is %d not %d", name, bitDepth,
                           fb->pixelBytes, colorType, PNG_COLOR_TYPE_RGBA);
        return;
    }
    // Must come before png_read_update_info, which fixes the row layout that png_get_rowbytes
    // reports below.
    png_set_interlace_handling(load.reader);
    png_read_update_info(load.reader, load.info);
    // Sets the return point again, so that errors while reading pixels get their own message.
    if (setjmp(png_jmpbuf(load.reader))) {
        platform::logError("%s error during reading image", name);
        return;
    }
    load.rows = static_cast<png_bytep*>(calloc(height, sizeof(png_bytep)));
    if (!load.rows) {
        platform::logError("%s unable to alloc row_pointers for image", name);
        return;
    }
    // Set only once rows exists, since the destructor walks this many entries.
    load.rowCount = height;
    size_t rowBytes = png_get_rowbytes(load.reader, load.info);
    for (png_uint_32 r = 0; r < height; ++r) {
        load.rows[r] = static_cast<png_bytep>(malloc(rowBytes));
        if (!load.rows[r]) {
            platform::logError("%s unable to alloc row_pointers[%d] for image", name, static_cast<int>(r));
            return;
        }
    }
    // Decoded whole before anything is copied, so a broken picture leaves the buffer as it was.
    png_read_image(load.reader, load.rows);
    copyPicture(load, width, height, fb, buf);
    // A picture for the draw buffer is shown at once, together with whatever else that buffer
    // holds. One for the background appears only after fbSetBack and fbRealize.
    if (buf == fb->draw) fbRealize(fb);
}

}  // namespace

// Does nothing without a state record or a framebuffer. A non-zero toBackground selects the
// background buffer.
void getPng(Works* works, int toBackground) {
    if (!works || !works->fb) return;
    FrameBuffer* fb = works->fb;
    char name[200];
    snprintf(name, sizeof name, "%s.png", works->imageName.str().c_str());
    PngLoad load;
    load.file = fopen(name, "rb");
    if (!load.file) {
        platform::logError("%s image could not be opened", name);
        return;
    }
    png_byte header[8];
    if (fread(header, 1, 8, load.file) != 8 || png_sig_cmp(header, 0, 8) != 0) {
        platform::logError("%s image is not a PNG file", name);
        return;
    }
    decode(load, name, fb, toBackground ? fb->background : fb->draw);
}
