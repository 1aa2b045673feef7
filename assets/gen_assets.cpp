// Draws the page pictures of the station (800 x 480, 8-bit RGBA PNG) into a directory:
//   zorvel_assets <output directory>
// The meter scales follow the needle geometry of the supervision loop: pivots (210, 260) and
// (590, 260), the tip at pivot - (215 sin a, 185 cos a), a = (0.24 - v * 0.48 / steps) * 3.141692653.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gfx/snapshot.h"

namespace {

// Masks and canvases are flat arrays of W * H entries, and pixel (x, y) sits at index y * W + x in
// both.
constexpr int W = 800, H = 480;
constexpr double kNeedlePi = 3.141692653;

// Channels run from 0 to 255 but stay fractional, so repeated blending loses nothing until save()
// rounds to bytes.
struct Color {
    float r, g, b;
};

// t = 0 gives a and t = 1 gives b. The value is not clamped here, so callers keep t within 0..1.
Color mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// A coverage mask (0..1 per pixel) that shapes are merged into, then painted once in one colour, so
// overlapping pieces of one shape do not darken where they meet.
struct Mask {
    std::vector<float> a = std::vector<float>(W * H, 0.0f);
    // The empty area is inverted (x0 = W, x1 = -1), so the loops in Canvas::paint run zero times
    // for a mask nobody has drawn into.
    int x0 = W, y0 = H, x1 = -1, y1 = -1;  // touched area

    // Code that writes coverage into a directly must report its box here, because paint() visits
    // nothing outside the touched area. The result is clipped to the canvas: on a fresh mask a box
    // from x = 900 to 910 leaves x0 = 800 and x1 = 799, which is still empty.
    void touch(int ax, int ay, int bx, int by) {
        x0 = std::max(0, std::min(x0, ax));
        y0 = std::max(0, std::min(y0, ay));
        x1 = std::min(W - 1, std::max(x1, bx));
        y1 = std::min(H - 1, std::max(y1, by));
    }
    // Merges a shape given by its signed distance (pixels, negative inside) over a bounding box.
    void shape(double bx0, double by0, double bx1, double by1, const std::function<double(double, double)>& dist) {
        // Two spare pixels on each side leave room for the soft edge, which reaches half a pixel
        // beyond the exact outline.
        int ax = static_cast<int>(std::floor(bx0)) - 2, ay = static_cast<int>(std::floor(by0)) - 2;
        int cx = static_cast<int>(std::ceil(bx1)) + 2, cy = static_cast<int>(std::ceil(by1)) + 2;
        for (int y = std::max(0, ay); y <= std::min(H - 1, cy); ++y)
            for (int x = std::max(0, ax); x <= std::min(W - 1, cx); ++x) {
                // The distance is taken at the pixel's centre and turned into a ramp one pixel
                // wide: -0.5 or less gives full coverage, 0 gives 0.5, and 0.5 or more gives none.
                // This is what smooths the edges.
                float c = clamp01(static_cast<float>(0.5 - dist(x + 0.5, y + 0.5)));
                float& m = a[y * W + x];
                m = std::max(m, c);
            }
        touch(ax, ay, cx, cy);
    }
    void roundRect(double rx0, double ry0, double rx1, double ry1, double radius) {
        // hx and hy are the half sizes of an inner core, the rectangle shrunk by the radius on
        // every side. For 0..100 by 0..40 with radius 10 the centre is (50, 20), hx = 40 and hy =
        // 10.
        double cx = (rx0 + rx1) / 2, cy = (ry0 + ry1) / 2, hx = (rx1 - rx0) / 2 - radius, hy = (ry1 - ry0) / 2 - radius;
        shape(rx0, ry0, rx1, ry1, [=](double x, double y) {
            double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
            double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
            // The root measures how far a point lies outside the core and the min term how deep it
            // lies inside; at most one of them is non-zero. With the numbers above, (105, 20)
            // gives qx = 15 and qy = -10, so 15 + 0 - 10 = 5 pixels outside.
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
        });
    }
    void circle(double cx, double cy, double r) {
        shape(cx - r, cy - r, cx + r, cy + r, [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; });
    }
    void ring(double cx, double cy, double r, double width) {
        shape(cx - r - width, cy - r - width, cx + r + width, cy + r + width,
              [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; });
    }
    void segment(double ax, double ay, double bx, double by, double width) {
        double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        // Padding by the whole width is more than the stroke needs, since it reaches only half the
        // width from its centre line.
        shape(std::min(ax, bx) - width, std::min(ay, by) - width, std::max(ax, bx) + width, std::max(ay, by) + width,
              [=](double x, double y) {
                  // t is the nearest place on the line, held within 0..1, so distances past an end
                  // are measured to the end point and the stroke gets round caps. A segment of
                  // zero length would divide by zero; t = 0 turns it into a dot.
                  double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
                  return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - width / 2;
              });
    }
    // The round caps of neighbouring segments fill the joints. Fewer than two points draw nothing.
    void polyline(const std::vector<std::pair<double, double>>& pts, double width) {
        for (size_t i = 1; i < pts.size(); ++i)
            segment(pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, width);
    }
};

struct Canvas {
    std::vector<Color> px = std::vector<Color>(W * H, Color{0, 0, 0});

    void fill(const std::function<Color(int, int)>& color) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) px[y * W + x] = color(x, y);
    }
    // Blends a colour over the existing pixels, with coverage times opacity as the weight. The
    // callback gets canvas coordinates, so a gradient stays fixed to the page and not to the
    // shape. Later paints cover earlier ones, which makes the order of calls matter.
    void paint(const Mask& m, const std::function<Color(int, int)>& color, float opacity = 1.0f) {
        for (int y = m.y0; y <= m.y1; ++y)
            for (int x = m.x0; x <= m.x1; ++x) {
                float a = m.a[y * W + x] * opacity;
                if (a > 0) px[y * W + x] = mix(px[y * W + x], color(x, y), a);
            }
    }
    void paint(const Mask& m, Color c, float opacity = 1.0f) {
        paint(m, [c](int, int) { return c; }, opacity);
    }
    // Gives every pixel full alpha, so the pictures are opaque, and returns the result of the PNG
    // writer for the caller to check.
    bool save(const std::string& path) const {
        std::vector<uint8_t> rgba(W * H * 4);
        for (int i = 0; i < W * H; ++i) {
            const Color& c = px[i];
            // Clamping comes before the conversion because a value outside 0..255 would not fit
            // the byte.
            rgba[i * 4 + 0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 255.0f)));
            rgba[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 255.0f)));
            rgba[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 255.0f)));
            rgba[i * 4 + 3] = 255;
        }
        return WritePngRgba(path, W, H, rgba.data());
    }
};

Color vertical(Color top, Color bottom, int y0, int y1, int y) {
    // Rows above y0 keep the top colour and rows below y1 the bottom one. The max() avoids a
    // division by zero when both ends fall on the same row.
    return mix(top, bottom, clamp01(static_cast<float>(y - y0) / std::max(1, y1 - y0)));
}

// A rounded rectangle shaded from top to bottom.
void panel(Canvas& cv, double x0, double y0, double x1, double y1, double radius, Color top, Color bottom) {
    Mask m;
    m.roundRect(x0, y0, x1, y1, radius);
    // The gradient works on whole rows, so fractional edges are cut down: 28.5 and 272.5 become 28
    // and 272.
    int a = static_cast<int>(y0), b = static_cast<int>(y1);
    cv.paint(m, [=](int, int y) { return vertical(top, bottom, a, b, y); });
}

// A one-pixel rounded frame.
void outline(Canvas& cv, double x0, double y0, double x1, double y1, double radius, Color c) {
    Mask rim, hole;
    rim.roundRect(x0, y0, x1, y1, radius);
    // Insetting by one pixel and reducing the radius by one keeps the corner arcs concentric, so
    // the frame is equally thick around the bends.
    hole.roundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, radius - 1);
    // Taking the hole away leaves only the frame. The touched area of rim still fits, as
    // subtraction never adds coverage.
    for (int i = 0; i < W * H; ++i) rim.a[i] = std::max(0.0f, rim.a[i] - hole.a[i]);
    cv.paint(rim, c);
}

// Typeset text with FreeType's own metrics (kerning left out; the faces are well spaced).
class Font {
public:
    // A failed load leaves face_ null instead of throwing, so ok() has to be checked before the
    // font is used for measuring.
    Font(FT_Library lib, const char* file, int size) {
        if (FT_New_Face(lib, file, 0, &face_) != 0) {
            fprintf(stderr, "cannot load font %s\n", file);
            face_ = nullptr;
            return;
        }
        // Width 0 tells FreeType to use the same value as the height, here in pixels.
        FT_Set_Pixel_Sizes(face_, 0, size);
    }
    bool ok() const { return face_ != nullptr; }
    // Adds up the glyph advances, which FreeType gives in 1/64 pixel. Tracking is added after each
    // glyph and taken off once at the end: six letters with tracking 2 gain 10 pixels, not 12, so
    // centred text is not pushed aside by a trailing gap.
    double width(const std::string& text, double tracking = 0) const {
        double w = 0;
        for (uint32_t ch : utf32(text)) {
            if (FT_Load_Char(face_, ch, FT_LOAD_DEFAULT) == 0) w += face_->glyph->advance.x / 64.0 + tracking;
        }
        return text.empty() ? 0 : w - tracking;
    }
    // Writes text with its baseline at y; align 0 left, 0.5 centre, 1 right of x.
    void draw(Mask& m, const std::string& text, double x, double y, double align = 0, double tracking = 0) const {
        if (!face_) return;
        // The text is measured before drawing starts, since width() loads glyphs into the same
        // slot of the face that the loop below reads.
        double pen = x - width(text, tracking) * align;
        for (uint32_t ch : utf32(text)) {
            if (FT_Load_Char(face_, ch, FT_LOAD_RENDER) != 0) continue;
            FT_GlyphSlot g = face_->glyph;
            // Only the bitmap's position is rounded. The pen keeps its fraction, so rounding
            // errors do not add up along the line.
            int left = static_cast<int>(std::lround(pen)) + g->bitmap_left;
            // bitmap_top counts upwards from the baseline while canvas rows count downwards, hence
            // the subtraction.
            int top = static_cast<int>(std::lround(y)) - g->bitmap_top;
            for (unsigned r = 0; r < g->bitmap.rows; ++r)
                for (unsigned c = 0; c < g->bitmap.width; ++c) {
                    int px = left + static_cast<int>(c), py = top + static_cast<int>(r);
                    // Text may run over the edge of the canvas; without this test the write would
                    // land in another row or outside the array.
                    if (px < 0 || py < 0 || px >= W || py >= H) continue;
                    // Rows are stepped by pitch and not by width, because FreeType may pad them.
                    float cov = g->bitmap.buffer[r * g->bitmap.pitch + c] / 255.0f;
                    float& a = m.a[py * W + px];
                    a = std::max(a, cov);
                }
            m.touch(left, top, left + static_cast<int>(g->bitmap.width), top + static_cast<int>(g->bitmap.rows));
            pen += g->advance.x / 64.0 + tracking;
        }
    }

private:
    // Turns UTF-8 into code points for FT_Load_Char. The bytes are not validated, so callers must
    // pass well-formed text.
    static std::vector<uint32_t> utf32(const std::string& s) {
        std::vector<uint32_t> out;
        for (size_t i = 0; i < s.size();) {
            unsigned char b = s[i];
            int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            // The shift keeps just the payload bits of the lead byte. For C3 A9, n = 2 and the
            // mask is 0x1F, leaving 3; the next byte adds its low six bits, 3 << 6 | 0x29 = 0xE9.
            uint32_t cp = n == 1 ? b : b & (0x7F >> n);
            // The size check stops a sequence cut off at the end of the string from reading past
            // it.
            for (int k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3F);
            out.push_back(cp);
            i += n;
        }
        return out;
    }
    FT_Face face_ = nullptr;
};

// Holds plain pointers to Font objects that live in main(), so it must not be used after they are
// gone. The faces all come from the one library handle.
struct Fonts {
    FT_Library lib = nullptr;
    Font *scale = nullptr, *unit = nullptr, *brand = nullptr, *small = nullptr, *logo = nullptr, *tagline = nullptr,
         *badge = nullptr;
};

// Palette of the panel.
const Color kHousingTop{34, 36, 41}, kHousingBottom{14, 15, 18};
const Color kFaceTop{251, 247, 234}, kFaceBottom{233, 225, 202};
const Color kInk{28, 28, 30}, kInkSoft{92, 88, 80};
const Color kAccent{250, 150, 0}, kRed{214, 38, 28}, kAmber{236, 150, 20}, kGreen{46, 150, 70};
const Color kTextGrey{150, 152, 158};

// ---------------------------------------------------------------------------------------------
// Page furniture

void housing(Canvas& cv) {
    cv.fill([](int x, int y) {
        Color c = vertical(kHousingTop, kHousingBottom, 0, H, y);
        // A faint brushed grain keeps large dark areas from looking flat.
        float grain = static_cast<float>(((x * 7919 + y * 104729) % 13) - 6) * 0.18f;
        // The grain runs from -1.08 to 1.08 and is the same for all three channels, so it changes
        // brightness and not hue. It depends on x and y alone, so each run gives the same pattern.
        return Color{c.r + grain, c.g + grain, c.b + grain};
    });
}

void topBar(Canvas& cv, const Fonts& f, const std::string& page) {
    Mask bar;
    // Only the height counts in this distance: rows 0 to 22 are fully covered and row 23 not at
    // all, which leaves row 23 free for the edge line.
    bar.shape(0, 0, W - 1, 23, [](double, double y) { return y - 23.0; });
    cv.paint(bar, [](int, int y) { return vertical(Color{44, 47, 54}, Color{26, 28, 32}, 0, 23, y); });
    Mask edge;
    // A one-pixel stroke centred on a half coordinate covers exactly one row. At a whole number it
    // would smear over two rows at half strength.
    edge.segment(0, 23.5, W, 23.5, 1.0);
    cv.paint(edge, Color{70, 74, 82});
    Mask brand;
    f.brand->draw(brand, "ZORVEL", 12, 18, 0, 2.0);
    cv.paint(brand, kAccent);
    Mask sub;
    // The page title starts 12 pixels after the measured end of the name, so the tracking here
    // must equal the one used to draw it.
    double x = 12 + f.brand->width("ZORVEL", 2.0) + 12;
    f.small->draw(sub, page, x, 17, 0, 1.2);
    cv.paint(sub, kTextGrey);
}

// The dark strip under the meters where the status boxes, hints and error tiles are drawn.
void lowerDeck(Canvas& cv) {
    Mask rule;
    rule.segment(4, 417.5, W - 4, 417.5, 1.0);
    cv.paint(rule, Color{58, 61, 68});
}

// ---------------------------------------------------------------------------------------------
// Meters

struct Pivot {
    double x, y;
};

// Position 0 leans left by 0.24 of a half turn (about 43 degrees), steps / 2 stands upright at
// angle 0, and steps leans right by the same amount. steps must not be zero.
double needleAngle(double pos, double steps) { return (0.24 - pos * 0.48 / steps) * kNeedlePi; }

// A point on the line of the needle at position pos: t = 1 is the needle's tip.
std::pair<double, double> along(Pivot p, double pos, double steps, double t) {
    double a = needleAngle(pos, steps);
    // The different factors for x and y make the scale an ellipse. Halfway up the left meter a =
    // 0, so t = 1 lands at (210, 260 - 185) = (210, 75).
    return {p.x - 215.0 * t * std::sin(a), p.y - 185.0 * t * std::cos(a)};
}

struct Tick {
    double pos;
    int weight;  // 2 major, 1 medium, 0 minor
};
struct Label {
    double pos;
    std::string text;
};
// Both ends are needle positions, not the values printed on the scale; on the SWR meter the two
// differ.
struct Zone {
    double from, to;
    Color color;
};
// Describes one meter face for drawScale(). Every position in it counts from 0 at the left end to
// steps at the right end.
struct ScaleSpec {
    double steps;
    std::vector<Tick> ticks;
    std::vector<Label> labels;
    std::vector<Zone> zones;
    std::string unit;
};

// Arc of the scale at needle fraction t between two positions.
std::vector<std::pair<double, double>> arc(Pivot p, double steps, double from, double to, double t) {
    std::vector<std::pair<double, double>> pts;
    // The number of pieces follows the length, with 160 for a full scale. A zone from 50 to 60 of
    // 60 gets 26, and even a tiny arc gets 2.
    int n = std::max(2, static_cast<int>(std::fabs(to - from) / steps * 160));
    for (int i = 0; i <= n; ++i) pts.push_back(along(p, from + (to - from) * i / n, steps, t));
    return pts;
}

void drawScale(Canvas& cv, const Fonts& f, Pivot p, const ScaleSpec& s) {
    // Coloured zones in a band just outside the ticks.
    for (const Zone& z : s.zones) {
        Mask band;
        // Eight strokes from t = 1.0 to 1.028 build up the band. They lie less than a pixel apart
        // and are 1.6 wide, so no gaps show. Each zone needs its own mask because a mask is
        // painted in one colour.
        for (double t = 1.0; t <= 1.03; t += 0.004) band.polyline(arc(p, s.steps, z.from, z.to, t), 1.6);
        cv.paint(band, z.color);
    }
    Mask lines;
    lines.polyline(arc(p, s.steps, 0, s.steps, 0.985), 1.6);
    // The thin inner arc lies at 0.905, exactly where the medium ticks begin.
    lines.polyline(arc(p, s.steps, 0, s.steps, 0.905), 0.9);
    for (const Tick& t : s.ticks) {
        double inner = t.weight == 2 ? 0.86 : t.weight == 1 ? 0.905 : 0.935;
        double width = t.weight == 2 ? 2.6 : t.weight == 1 ? 1.8 : 1.2;
        auto a = along(p, t.pos, s.steps, inner), b = along(p, t.pos, s.steps, 0.995);
        lines.segment(a.first, a.second, b.first, b.second, width);
    }
    cv.paint(lines, kInk);
    Mask numbers;
    for (const Label& l : s.labels) {
        // 1.085 puts the figures beyond the coloured band, which ends near 1.03.
        auto c = along(p, l.pos, s.steps, 1.085);
        // Centred on the needle's line, the figure's middle at the point.
        f.scale->draw(numbers, l.text, c.first, c.second + 6, 0.5);
    }
    cv.paint(numbers, kInk);
    Mask unit;
    // At half scale the angle is 0, so the unit stands straight above the pivot: for (210, 260)
    // its baseline is at 260 - 185 * 0.70 = 130.5.
    auto u = along(p, s.steps / 2, s.steps, 0.70);
    f.unit->draw(unit, s.unit, u.first, u.second, 0.5, 2.0);
    cv.paint(unit, kInkSoft);
}

// Must come after the scale has been drawn, and inside it the order is shadow, hub, cap, each
// covering part of the one before.
void pivotHub(Canvas& cv, Pivot p) {
    Mask shadow;
    shadow.circle(p.x + 1.5, p.y + 2, 14);
    cv.paint(shadow, Color{120, 112, 96}, 0.5f);
    Mask hub;
    hub.circle(p.x, p.y, 13);
    cv.paint(hub, [p](int, int y) { return vertical(Color{96, 98, 104}, Color{22, 23, 26}, p.y - 13, p.y + 13, y); });
    Mask cap;
    cap.circle(p.x, p.y, 5);
    cv.paint(cap, Color{12, 12, 14});
}

ScaleSpec powerScale(int full) {
    ScaleSpec s;
    s.steps = full;
    s.unit = "WATTS";
    // full is expected to be a multiple of 6 and at least 12, or major / 2 becomes zero and the
    // remainder below divides by it. For 60 this gives long ticks every 10 and steps of 2; for
    // 120, every 20 and steps of 4, so both scales have 31 ticks.
    int major = full / 6, minor = full <= 60 ? 2 : 4;
    for (int v = 0; v <= full; v += minor) s.ticks.push_back({double(v), v % major == 0 ? 2 : v % (major / 2) == 0 ? 1 : 0});
    for (int v = 0; v <= full; v += major) s.labels.push_back({double(v), std::to_string(v)});
    // The red zone is the top sixth, 50..60 or 100..120.
    s.zones.push_back({full * 5.0 / 6.0, double(full), kRed});
    return s;
}

// SWR shown through the conversion table of the meter: SWR 1.0 .. 100 on positions 0 .. 60.
const double kSwr[12] = {1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 100.0};
// Each entry belongs to the SWR at the same index. Both tables must keep rising for the search and
// interpolation in swrPosition() to work.
const double kSwrPos[12] = {0, 11, 20, 30, 36, 40, 43, 45, 47, 48, 50, 60};

// Finds the first table value above swr and interpolates linearly from the entry before it. For
// 2.5 that value is 3.0, so the position is 20 + 0.5 / 1 * 10 = 25. Input below 1.0 would give a
// negative position.
double swrPosition(double swr) {
    for (int i = 1; i < 12; ++i)
        if (kSwr[i] > swr)
            return kSwrPos[i - 1] + (swr - kSwr[i - 1]) / (kSwr[i] - kSwr[i - 1]) * (kSwrPos[i] - kSwrPos[i - 1]);
    // Reached from 100 upwards, so the needle's position stops at the end of the scale.
    return 60;
}

ScaleSpec swrScale() {
    ScaleSpec s;
    s.steps = 60;
    s.unit = "SWR";
    for (double v : {1.1, 1.2, 1.3, 1.4, 1.6, 1.7, 1.8, 1.9, 2.5, 3.5})
        s.ticks.push_back({swrPosition(v), 0});
    // Long ticks mark SWR 1 to 5, 10 and 100, and medium ones 6 to 9.
    for (int i = 0; i < 12; ++i) s.ticks.push_back({kSwrPos[i], i <= 5 || i == 10 || i == 11 ? 2 : 1});
    // The table squeezes SWR 5 to 10 into positions 40 to 50, where 6, 8 and 9 have a tick but no
    // figure.
    for (auto [v, text] : std::vector<std::pair<double, const char*>>{
             {1, "1"}, {1.5, "1.5"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {7, "7"}, {10, "10"}, {100, "\xE2\x88\x9E"}})
        s.labels.push_back({swrPosition(v), text});
    // The limits are positions from the table: 11 stands for SWR 1.5, 20 for 2 and 30 for 3. They
    // have to be changed together with kSwrPos.
    s.zones = {{0, 11, kGreen}, {11, 20, Color{150, 170, 40}}, {20, 30, kAmber}, {30, 60, kRed}};
    return s;
}

// forwardFull sets the full scale of the left meter; the right one shows either SWR or a fixed 60
// W scale. The page is built from back to front, so moving a call can hide what was drawn before
// it.
void meterPage(Canvas& cv, const Fonts& f, int forwardFull, bool swrRight) {
    housing(cv);
    topBar(cv, f, "HF LINEAR AMPLIFIER  \xC2\xB7  ANTENNA TUNER");
    // Bezel and face.
    panel(cv, 5, 25, W - 5, 276, 11, Color{150, 152, 158}, Color{58, 60, 66});
    panel(cv, 8.5, 28.5, W - 8.5, 272.5, 8, kFaceTop, kFaceBottom);
    // Shadow of the bezel's lip on the upper face.
    for (int i = 0; i < 6; ++i) {
        Mask lip;
        lip.segment(14, 30.5 + i, W - 14, 30.5 + i, 1.0);
        // The shade fades from 10 % in the first row to under 2 % in the sixth. Each row needs its
        // own mask because opacity applies to a whole paint.
        cv.paint(lip, Color{120, 110, 90}, 0.10f * (6 - i) / 6);
    }
    // Frequency window at the top between the scales (black figures are drawn into it).
    panel(cv, 322, 31, 488, 60, 4, Color{176, 166, 142}, Color{176, 166, 142});
    panel(cv, 323.5, 32.5, 486.5, 58.5, 3, Color{226, 221, 202}, Color{244, 240, 226});

    Pivot left{210, 260}, right{590, 260};
    drawScale(cv, f, left, powerScale(forwardFull));
    drawScale(cv, f, right, swrRight ? swrScale() : powerScale(60));
    pivotHub(cv, left);
    pivotHub(cv, right);

    // The transmit lamp between the meters; when lit, its red fill covers this dark glass.
    panel(cv, 370, 170, 435, 214, 5, Color{70, 66, 58}, Color{70, 66, 58});
    panel(cv, 373, 173, 432, 211, 3, Color{92, 34, 30}, Color{60, 22, 20});
    Mask lampText;
    // 402.5 is the middle of the lamp, which spans 373 to 432.
    f.unit->draw(lampText, "TX", 402.5, 198, 0.5, 1.0);
    cv.paint(lampText, Color{130, 70, 62});

    Mask maker;
    f.small->draw(maker, "ZORVEL", 400, 262, 0.5, 3.0);
    cv.paint(maker, kInkSoft);
    lowerDeck(cv);
}

// ---------------------------------------------------------------------------------------------
// Other pages

void spectrumPage(Canvas& cv, const Fonts& f) {
    housing(cv);
    topBar(cv, f, "SPECTRUM SCOPE");
    panel(cv, 6, 27, W - 6, 272, 9, Color{52, 56, 64}, Color{52, 56, 64});
    // Inset by two pixels, this panel leaves the one before it visible as a border.
    panel(cv, 8, 29, W - 8, 270, 8, Color{18, 22, 30}, Color{10, 12, 17});
    // The screen of the scope behind the grid (70..758 x 60..230).
    panel(cv, 66, 56, 762, 234, 3, Color{6, 16, 26}, Color{4, 10, 16});
    outline(cv, 65, 55, 763, 235, 4, Color{64, 72, 86});
    lowerDeck(cv);
}

void statusPage(Canvas& cv, const Fonts& f, const std::string& title, Color tint) {
    housing(cv);
    topBar(cv, f, title);
    Mask panel;
    panel.roundRect(3, 27, W - 3, 414, 8);
    // panel() paints at full opacity, so the mask is painted directly here to let 15 % of the
    // housing show through. The local variable also hides that function's name.
    cv.paint(panel, [tint](int, int y) { return vertical(tint, Color{12, 13, 16}, 27, 414, y); }, 0.85f);
    outline(cv, 3, 27, W - 3, 414, 8, Color{60, 64, 72});
    lowerDeck(cv);
}

void startPage(Canvas& cv, const Fonts& f, bool variant120) {
    cv.fill([](int x, int y) {
        // A dark field with a soft light behind the name.
        double d = std::hypot((x - 400) / 420.0, (y - 150) / 240.0);
        // The glow is 26 at (400, 150) and falls evenly to 0 on an ellipse with half axes 420 and
        // 240; at (400, 270), d = 0.5 and it adds 13. Green and blue get less of it below, which
        // makes the light warm.
        float glow = static_cast<float>(std::max(0.0, 1.0 - d)) * 26;
        Color c = vertical(Color{24, 26, 31}, Color{8, 9, 11}, 0, H, y);
        return Color{c.r + glow, c.g + glow * 0.9f, c.b + glow * 0.8f};
    });
    Mask name;
    f.logo->draw(name, "ZORVEL", 400, 178, 0.5, 14.0);
    Mask shadow = name;
    for (int i = W * H - 1; i >= 0; --i) {
        int x = i % W, y = i / W;
        // Moves the name 3 pixels right and 4 down. Reading from name and not from shadow keeps
        // already shifted pixels out of the copy.
        shadow.a[i] = (x >= 3 && y >= 4) ? name.a[(y - 4) * W + (x - 3)] : 0;
    }
    // The copied area still describes the unshifted name, so without this the shadow's right and
    // lower edges would be cut off.
    shadow.touch(0, 0, W - 1, H - 1);
    cv.paint(shadow, Color{0, 0, 0}, 0.6f);
    cv.paint(name, [](int, int y) { return vertical(Color{255, 196, 80}, Color{222, 110, 0}, 100, 178, y); });
    // Rules either side of the tagline.
    Mask rules;
    // Text and tracking must match the draw call for the tagline, or the rules no longer sit
    // evenly beside it. Each rule is 74 pixels long and starts 16 pixels from the text.
    double tw = f.tagline->width("HF LINEAR AMPLIFIER  \xC2\xB7  AUTOMATIC ANTENNA TUNER", 2.0);
    rules.segment(400 - tw / 2 - 90, 215.5, 400 - tw / 2 - 16, 215.5, 1.2);
    rules.segment(400 + tw / 2 + 16, 215.5, 400 + tw / 2 + 90, 215.5, 1.2);
    cv.paint(rules, kAccent, 0.8f);
    Mask tag;
    f.tagline->draw(tag, "HF LINEAR AMPLIFIER  \xC2\xB7  AUTOMATIC ANTENNA TUNER", 400, 221, 0.5, 2.0);
    cv.paint(tag, Color{200, 202, 208});
    if (variant120) {
        Mask badge;
        // The radius is half the height of 30, so the badge has semicircular ends.
        badge.roundRect(348, 236, 452, 266, 15);
        cv.paint(badge, kAccent);
        Mask text;
        f.badge->draw(text, "120 W", 400, 259, 0.5, 1.0);
        cv.paint(text, Color{20, 20, 22});
    }
}

}  // namespace

// Returns 2 for wrong usage, 1 when FreeType, a font or a picture fails, and 0 when all pages are
// written.
int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    Fonts f;
    if (FT_Init_FreeType(&f.lib) != 0) {
        fprintf(stderr, "cannot start FreeType\n");
        return 1;
    }
    const std::string dv = "/usr/share/fonts/truetype/dejavu/";
    // These objects stay in main() until the last page is drawn, because Fonts only points to
    // them.
    Font scale(f.lib, (dv + "DejaVuSansCondensed-Bold.ttf").c_str(), 15);
    Font unit(f.lib, (dv + "DejaVuSans-Bold.ttf").c_str(), 11);
    Font brand(f.lib, (dv + "DejaVuSans-Bold.ttf").c_str(), 14);
    Font small(f.lib, (dv + "DejaVuSans.ttf").c_str(), 10);
    Font logo(f.lib, (dv + "DejaVuSans-Bold.ttf").c_str(), 84);
    Font tagline(f.lib, (dv + "DejaVuSans.ttf").c_str(), 14);
    Font badge(f.lib, (dv + "DejaVuSans-Bold.ttf").c_str(), 18);
    // One missing font ends the run before any picture is written.
    for (const Font* font : {&scale, &unit, &brand, &small, &logo, &tagline, &badge})
        if (!font->ok()) return 1;
    f.scale = &scale, f.unit = &unit, f.brand = &brand, f.small = &small, f.logo = &logo, f.tagline = &tagline;
    f.badge = &badge;

    // name becomes the file name. The drawing functions hold f by reference, so its pointers must
    // be set before the loop below calls them.
    struct Page {
        const char* name;
        std::function<void(Canvas&)> draw;
    } pages[] = {
        {"start", [&](Canvas& c) { startPage(c, f, false); }},
        {"start120", [&](Canvas& c) { startPage(c, f, true); }},
        {"statusB", [&](Canvas& c) { statusPage(c, f, "TABLES", Color{22, 28, 40}); }},
        {"status", [&](Canvas& c) { statusPage(c, f, "STATUS", Color{30, 32, 38}); }},
        {"img1", [&](Canvas& c) { meterPage(c, f, 60, false); }},
        {"img1b", [&](Canvas& c) { meterPage(c, f, 120, false); }},
        {"img3", [&](Canvas& c) { meterPage(c, f, 60, true); }},
        {"img3b", [&](Canvas& c) { meterPage(c, f, 120, true); }},
        {"m5a", [&](Canvas& c) { spectrumPage(c, f); }},
    };
    for (const Page& p : pages) {
        // A fresh canvas for each page keeps anything from the previous one out of the picture.
        Canvas cv;
        p.draw(cv);
        std::string path = dir + "/" + p.name + ".png";
        // The first failure stops the run; pictures written before it are left in place.
        if (!cv.save(path)) {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
