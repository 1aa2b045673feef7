/*
 * Builds pictures in memory and shows them through the Linux framebuffer. A frame passes through
 * three buffers of equal size: fbSetBack copies background to draw, the line functions paint into
 * draw (or into background when toBackground is set), and fbRealize copies draw to screen. fbInit
 * maps the device, or a regular file in its place, while fbCreate builds the same descriptor over
 * ordinary memory. Nothing here takes a lock, so threads sharing a descriptor must order their
 * calls themselves.
 */
#include "gfx/fb.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/works.h"
#include "platform/platform.h"

namespace {

// The virtual screen of a sandbox: a regular file standing in for the device.
constexpr int kVirtualWidth = 800, kVirtualHeight = 480, kVirtualDepth = 32;

// Needs fb->size, so fillGeometry runs first. Leaves either both buffers or neither, so a caller
// that gets false has only the descriptor and the screen memory to release.
bool allocBuffers(FrameBuffer* fb) {
    fb->draw = static_cast<uint8_t*>(calloc(fb->size, 1));
    fb->background = static_cast<uint8_t*>(calloc(fb->size, 1));
    if (fb->draw && fb->background) return true;
    free(fb->draw);
    free(fb->background);
    fb->draw = fb->background = nullptr;
    return false;
}

// Derives the byte sizes that the other functions rely on. For 800 x 480 at 32 bits, size is
// 1536000 and lineLength is 800 * 4 = 3200.
void fillGeometry(FrameBuffer* fb, int xres, int yres, int bpp, int pixelBytes) {
    fb->width = xres & 0xFFFF;
    fb->height = yres & 0xFFFF;
    fb->pixelBytes = pixelBytes;
    fb->size = (xres * yres * bpp) >> 3;
    fb->lineLength = fb->width * pixelBytes;
}

// Reads the screen information of the device, or describes the virtual screen when the device is a
// regular file (grown to a whole frame if it is shorter). Logs and returns false on failure.
bool readScreenInfo(int fd, fb_var_screeninfo* info, bool* isFile) {
    struct stat st;
    *isFile = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (*isFile) {
        memset(info, 0, sizeof *info);
        info->xres = info->xres_virtual = kVirtualWidth;
        info->yres = info->yres_virtual = kVirtualHeight;
        info->bits_per_pixel = kVirtualDepth;
        off_t need = static_cast<off_t>(kVirtualWidth) * kVirtualHeight * kVirtualDepth / 8;
        // mmap does not extend a file, and touching mapped pages beyond its end raises SIGBUS, so
        // a short file is grown to 800 * 480 * 32 / 8 = 1536000 bytes first. A longer file is left
        // alone.
        if (st.st_size < need && ftruncate(fd, need) != 0) {
            platform::logError("Unable to read screen info.");
            return false;
        }
        return true;
    }
    if (ioctl(fd, FBIOGET_VSCREENINFO, info) != 0) {
        platform::logError("Unable to read screen info.");
        platform::logError("Do you have read+write privilages to /dev/fb0?\n");
        return false;
    }
    // Pans the visible area to the start of video memory, because the mapping is drawn from its
    // first byte.
    info->xoffset = 0;
    info->yoffset = 0;
    if (ioctl(fd, FBIOPUT_VSCREENINFO, info) != 0) {
        platform::logError("Unable to change screen data\n");
        platform::logError("Do you have write privilages to /dev/fb0?\n");
        platform::logError("Does your video card support double buffering?\n");
        return false;
    }
    return true;
}

inline uint8_t* target(FrameBuffer* fb, int toBackground) { return toBackground ? fb->background : fb->draw; }

// Packs and writes one pixel when its offset lies inside the buffer; the last pixel of the buffer
// is outside by this test, as it always has been for lines.
inline void plot(FrameBuffer* fb, uint8_t* buf, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    long o = static_cast<long>(y) * fb->lineLength + static_cast<long>(x) * fb->pixelBytes;
    // The test is on the byte offset and not on x: an x equal to the width addresses the first
    // pixel of the next row, so x has to stay within the row.
    if (o < 0 || o >= fb->size - fb->pixelBytes) return;
    uint8_t* p = buf + o;
    if (fb->pixelBytes == 4) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = 0;
    } else if (fb->pixelBytes == 2) {
        // Packs 5 bits of red, 6 of green and 5 of blue, low byte first. Red 250, green 150, blue
        // 0 gives the bytes 160 and 252, which is 0xFCA0.
        p[0] = static_cast<uint8_t>((((g >> 2) & 7) << 5) | (b >> 3));
        p[1] = static_cast<uint8_t>((r & 0xF8) | (g >> 5));
    }
}

// plot can pack only 2-byte and 4-byte pixels. On other depths, and on a null descriptor, the line
// functions return without drawing.
inline bool canDraw(FrameBuffer* fb) { return fb && (fb->pixelBytes == 2 || fb->pixelBytes == 4); }

}  // namespace

int fbPixelBytes(int bpp) {
    switch (bpp) {
        case 4: case 8: return 1;
        case 5: case 15: case 16: return 2;
        case 24: return 3;
        case 32: return 4;
        default: return 0;
    }
}

// Returns null for an unknown depth, a non-positive size or failed memory. Screen memory passed in
// must hold a whole frame, since fbRealize writes fb->size bytes to it, and it stays the caller's
// even when creation fails.
FrameBuffer* fbCreate(int width, int height, int bitsPerPixel, uint8_t* screen) {
    int pixelBytes = fbPixelBytes(bitsPerPixel);
    if (pixelBytes == 0 || width <= 0 || height <= 0) return nullptr;
    auto* fb = static_cast<FrameBuffer*>(calloc(1, sizeof(FrameBuffer)));
    if (!fb) return nullptr;
    fillGeometry(fb, width, height, bitsPerPixel, pixelBytes);
    fb->screen = screen ? screen : static_cast<uint8_t*>(calloc(fb->size, 1));
    if (!fb->screen || !allocBuffers(fb)) {
        if (!screen) free(fb->screen);
        free(fb);
        return nullptr;
    }
    return fb;
}

// ownScreen must be true only when fbCreate allocated the screen itself. Memory supplied by the
// caller, or mapped by fbInit, did not come from calloc here and must not reach free.
void fbDestroy(FrameBuffer* fb, bool ownScreen) {
    if (!fb) return;
    if (ownScreen) free(fb->screen);
    free(fb->draw);
    free(fb->background);
    free(fb);
}

FrameBuffer* fbInit() {
    // The escape sequence hides the text console's cursor, which would otherwise blink over the
    // picture.
    platform::runShell("/bin/echo -e -n '\x1b[?25l' > /dev/tty0");
    auto* fb = static_cast<FrameBuffer*>(calloc(1, sizeof(FrameBuffer)));
    if (!fb) {
        platform::logError("Unable to allocate framebuffer structure");
        return nullptr;
    }
    int fd = open(platform::mapPath("/dev/fb0").c_str(), O_RDWR);
    if (fd < 0) {
        platform::logError("Unable to read framebuffer device: /dev/fb0\n");
        free(fb);
        return nullptr;
    }
    fb_var_screeninfo info;
    bool isFile = false;
    if (!readScreenInfo(fd, &info, &isFile)) {
        close(fd);
        free(fb);
        return nullptr;
    }
    int pixelBytes = fbPixelBytes(static_cast<int>(info.bits_per_pixel));
    if (pixelBytes == 0) {
        platform::logError("Unknown pixel format");
        close(fd);
        free(fb);
        return nullptr;
    }
    platform::logInfo("Pixel size =%d", pixelBytes);
    fillGeometry(fb, static_cast<int>(info.xres), static_cast<int>(info.yres),
                 static_cast<int>(info.bits_per_pixel), pixelBytes);
    // MAP_SHARED makes writes to the mapping reach the device or the file; a private mapping would
    // keep them inside this process.
    void* mem = mmap(nullptr, fb->size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mem == MAP_FAILED) {
        platform::logError("Unable to map shared memory\n");
        platform::logError("Make sure, that you have compiled shared memory support into your kernel.\n");
        close(fd);
        free(fb);
        return nullptr;
    }
    fb->screen = static_cast<uint8_t*>(mem);
    if (!allocBuffers(fb)) {
        platform::logError("Unable to allocate framebuffer buffers");
        munmap(mem, fb->size);
        close(fd);
        free(fb);
        return nullptr;
    }
    platform::logInfo("Screen Size x: %d, y: %d, Pixel Size %d Line size: %d, Mem size: %d\n", fb->width,
                      fb->height, fb->pixelBytes, fb->lineLength, fb->size);
    // The device stays open and mapped for the life of the program.
    return fb;
}

void fbRealize(FrameBuffer* fb) {
    if (fb) memcpy(fb->screen, fb->draw, fb->size);
}

void fbSetBack(FrameBuffer* fb) {
    if (fb) memcpy(fb->draw, fb->background, fb->size);
}

// Paints from x0 up to but not including x1, so nothing is drawn when x1 <= x0. DrawLine, in
// contrast, paints both ends.
void DrawHorizontalLine(int x0, int y, int x1, uint8_t red, uint8_t green, uint8_t blue, FrameBuffer* fb,
                        int toBackground) {
    if (!canDraw(fb)) return;
    uint8_t* buf = target(fb, toBackground);
    for (int x = x0; x < x1; ++x) plot(fb, buf, x, y, red, green, blue);
}

void DrawLine(int x0, int y0, int x1, int y1, uint8_t red, uint8_t green, uint8_t blue, FrameBuffer* fb,
              int toBackground) {
    // A line of no length must stop here: with both distances 0, the error below would start at 0
    // and the inner loop would subtract 0 from it forever.
    if (!canDraw(fb) || (x0 == x1 && y0 == y1)) return;
    uint8_t* buf = target(fb, toBackground);
    int dx = x1 - x0, dy = y1 - y0;
    // A difference of 0 gives step -1, which is never applied: the error then starts at minus the
    // longer distance and stays there.
    int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    int x = x0, y = y0;
    // One loop for both slopes: the longer axis steps every pixel, the shorter one on the error.
    auto run = [&](int& major, int& minor, int sMajor, int sMinor, int aMajor, int aMinor) {
        // The error is kept doubled to stay in whole numbers. From (0,0) to (4,2) it starts at 0,
        // and the pixels are (0,0), (1,1), (2,1), (3,2) and (4,2).
        int e = 2 * aMinor - aMajor;
        for (int n = 0; n <= aMajor; ++n) {
            plot(fb, buf, x, y, red, green, blue);
            while (e >= 0) {
                minor += sMinor;
                e -= 2 * aMajor;
            }
            major += sMajor;
            e += 2 * aMinor;
        }
    };
    // major and minor are references to x and y themselves, so swapping the arguments turns the
    // walk while plot still receives x and y in their usual order.
    if (ax < ay)
        run(y, x, sy, sx, ay, ax);
    else
        run(x, y, sx, sy, ax, ay);
}

// Outlines the rectangle in the draw buffer. The horizontal edges stop one pixel before x1; the
// right vertical edge, which includes both its ends, fills those two corners.
void DrawRect(Works* works, int x0, int y0, int x1, int y1, uint8_t red, uint8_t green, uint8_t blue) {
    if (!works) return;
    FrameBuffer* fb = works->fb;
    DrawLine(x0, y0, x0, y1, red, green, blue, fb, 0);
    DrawLine(x1, y0, x1, y1, red, green, blue, fb, 0);
    DrawHorizontalLine(x0, y0, x1, red, green, blue, fb, 0);
    DrawHorizontalLine(x0, y1, x1, red, green, blue, fb, 0);
}
