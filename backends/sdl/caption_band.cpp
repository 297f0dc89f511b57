// caption_band.cpp - the caption band over the window's picture.
//
// Holds the caption the engine asked for, the one last drawn, a copy of the page
// (DISPLAY_WIDTH x DISPLAY_HEIGHT pixels; a larger page is shown without a band) and the changed
// rectangles with the band's (DISPLAY_PRESENT_RECTS + 1). Each present with a caption up and a
// changed page copies the whole page and draws the band over its bottom rows; nothing is
// allocated.
// Depends on: the platform contract, app/services/display.h (sizes), caption_strips.inc.
#include "backends/sdl/caption_band.h"

#include <cstring>

#include "app/program/captions.h"
#include "app/services/display.h"

// One line of a caption as the generator drew it: `width` x CAPTION_LINE_HEIGHT letters, 'a'
// (no ink) to 'a' + CAPTION_COVERAGE_LEVELS - 1 (full).
struct CaptionLine {
    int width;
    const char* coverage;
};

#include "caption_strips.inc"

namespace {

constexpr int STRIP_CAPTIONS = static_cast<int>(sizeof CAPTION_FIRST_LINES / sizeof(int)) - 1;

int wanted = NO_CAPTION; // what the engine asked for
int drawn = NO_CAPTION;  // what the last present carried
uint16_t page[DISPLAY_WIDTH * DISPLAY_HEIGHT];
PlatRect rects[DISPLAY_PRESENT_RECTS + 1];

int Lines(int caption) {
    if (caption < 0 || caption >= STRIP_CAPTIONS) return 0;
    return CAPTION_FIRST_LINES[caption + 1] - CAPTION_FIRST_LINES[caption];
}

int BandHeight(int caption) {
    const int lines = Lines(caption);
    return lines ? lines * CAPTION_LINE_HEIGHT + 2 * CAPTION_BAND_PADDING : 0;
}

// A pixel's channels at depth 16 (5-6-5) or 15 (5-5-5), each scaled to 0..255, and back.
struct Rgb {
    int r, g, b;
};

Rgb Unpack(uint16_t p, int depth) {
    const int r = depth == 15 ? (p >> 10) & 31 : p >> 11;
    const int g = depth == 15 ? (p >> 5) & 31 : (p >> 5) & 63;
    const int gMax = depth == 15 ? 31 : 63;
    return Rgb{r * 255 / 31, g * 255 / gMax, (p & 31) * 255 / 31};
}

uint16_t Pack(Rgb c, int depth) {
    const int r = c.r * 31 / 255, b = c.b * 31 / 255;
    if (depth == 15) return static_cast<uint16_t>(r << 10 | (c.g * 31 / 255) << 5 | b);
    return static_cast<uint16_t>(r << 11 | (c.g * 63 / 255) << 5 | b);
}

// The band over the copy's bottom rows: the picture darkened, the lines centred in white.
void DrawBand(int caption, int width, int height, int depth) {
    const int band = BandHeight(caption);
    const int top = height - band;
    for (int y = top; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = Unpack(page[y * width + x], depth);
            c = Rgb{c.r * CAPTION_BAND_SHOW_THROUGH / 256, c.g * CAPTION_BAND_SHOW_THROUGH / 256,
                    c.b * CAPTION_BAND_SHOW_THROUGH / 256};
            page[y * width + x] = Pack(c, depth);
        }
    const int first = CAPTION_FIRST_LINES[caption];
    for (int l = 0; l < Lines(caption); ++l) {
        const CaptionLine& line = CAPTION_LINES[first + l];
        const int left = (width - line.width) / 2;
        const int lineTop = top + CAPTION_BAND_PADDING + l * CAPTION_LINE_HEIGHT;
        for (int y = 0; y < CAPTION_LINE_HEIGHT; ++y)
            for (int x = 0; x < line.width; ++x) {
                const int px = left + x;
                if (px < 0 || px >= width) continue;
                const int level = line.coverage[y * line.width + x] - 'a';
                if (level <= 0) continue;
                uint16_t& p = page[(lineTop + y) * width + px];
                const Rgb c = Unpack(p, depth);
                const int k = level * 255 / (CAPTION_COVERAGE_LEVELS - 1);
                p = Pack(Rgb{c.r + (255 - c.r) * k / 255, c.g + (255 - c.g) * k / 255,
                             c.b + (255 - c.b) * k / 255},
                         depth);
            }
    }
}

} // namespace

void PlatShowCaption(int caption, bool) {
    wanted = caption >= 0 && caption < STRIP_CAPTIONS ? caption : NO_CAPTION;
}

const uint16_t* CaptionedPage(const uint16_t* pixels, int width, int height, int depth,
                              const PlatRect** changed, int* count) {
    const bool fits = width == DISPLAY_WIDTH && height == DISPLAY_HEIGHT;
    const int now = fits ? wanted : NO_CAPTION;
    if (now == NO_CAPTION && drawn == NO_CAPTION) return pixels;
    const bool changedBand = now != drawn;
    if (changedBand) {
        // The rows the old band and the new one cover are shown again.
        const int band = BandHeight(now) > BandHeight(drawn) ? BandHeight(now) : BandHeight(drawn);
        int n = *count < DISPLAY_PRESENT_RECTS ? *count : DISPLAY_PRESENT_RECTS;
        if (n > 0) std::memcpy(rects, *changed, sizeof(PlatRect) * static_cast<size_t>(n));
        rects[n++] = PlatRect{0, height - band, width, band};
        *changed = rects;
        *count = n;
        drawn = now;
    }
    if (now == NO_CAPTION) return pixels;
    // Nothing changed: the copy still holds the picture with its band.
    if (*count == 0 && !changedBand) return page;
    std::memcpy(page, pixels, sizeof(uint16_t) * static_cast<size_t>(width * height));
    DrawBand(now, width, height, depth);
    return page;
}
