// display.cpp - the display service: two display pages and the off-screen surfaces in memory.
//
// Owns the surface table of SURFACE_SLOTS records. Every surface is a block of 16-bit pixels
// whose rows lie exactly width * 2 bytes apart. Slot 0 is the back page and slot 1 the visible
// page; FlipDisplay swaps the two records, so the back page afterwards holds the picture shown
// before, and hands the visible page to the platform. Slots 2.. are off-screen surfaces.
//
// Colour-keyed copies: once a surface is used as a keyed source it keeps, per row, a table of
// its opaque runs (start, length). The table is found at the first keyed copy from the surface
// and found again only when the surface is used that way after something drew onto it
// (LockSurface and every copy onto it mark it dirty); surfaces that are only copied opaque
// never get one. A keyed copy then copies each opaque run cut to the source rectangle, so
// transparent pixels cost nothing. The run buffer is reused; it only grows when a surface is
// found again with more runs than ever before.
// A rectangle copied keyed from such a surface again and again (a sprite frame, a glyph) gets a
// stream of its own with the opaque pixels inline (keystreams), made at its second copy and
// dropped with the runs when the surface is drawn on; copies within one surface and copies
// of rectangles without a stream go through the runs.
//
// Changed rectangles: every copy onto a page and every lock of one marks the page's tiles it
// covers (DISPLAY_TILE pixels square). At the flip the marked tiles, together with the tiles in
// which the two pages differed at the last flip, are compared between the new picture and the
// one on view, and only the tiles that really differ go to the platform, joined into at most
// DISPLAY_PRESENT_RECTS rectangles. The whole page goes when the picture on view itself was
// drawn on, and at the first flip. No list grows with the number of drawing operations.
//
// A sign (pause, volume) is blended over a copy of the page on view when it is shown, so that
// the pages and their change tracking never see it; while a sign is up the whole page goes.
//
// Owns the display mode too: 640 x 480 at depth 16, or 15 when the display asks for 5-5-5.
// Depends on: the report (error report, halted state), keystreams, the platform
// (PlatOpenDisplay, PlatPresent, PlatCloseDisplay), tables (FirstFree).
#include "app/services/display.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "app/services/keystreams.h"
#include "platform/engine.h"
#include "platform/platform.h"
#include "core/report.h"
#include "core/tables.h"

int displayWidth = DISPLAY_WIDTH;
int displayHeight = DISPLAY_HEIGHT;
int displayDepth = 16;

namespace {

struct Run {
    int32_t start;
    int32_t length;
};

// A keyed copy starts its search for the first run of a row at the run table entry of the
// RUN_BLOCK columns its left edge lies in, not at the row's first run: sprite sheets hold many
// frames side by side.
constexpr int RUN_BLOCK = 32;

int RunBlocks(int width) {
    return (width + RUN_BLOCK - 1) / RUN_BLOCK;
}

struct Surface {
    uint16_t* pixels; // null: empty slot
    bool borrowed;    // pixels belong to the caller (CreateUserSurfaceOn)
    int width, height;
    bool hasKey;
    uint16_t key;
    bool dirty;      // drawn on since the runs were found
    int* rowFirst;   // height + 1 entries: runs of row y are runs[rowFirst[y] .. rowFirst[y + 1])
    int* blockFirst; // per row, per RUN_BLOCK columns: the first run of the row that ends in or
                     // after the block (lies in the same allocation as rowFirst)
    Run* runs;
    int runCapacity;
    KeyStreams streams; // the opaque pixels of rectangles copied from it more than once
};

Surface surfaces[SURFACE_SLOTS];
bool displayOpen = false; // the display has been taken (InitDisplay)
int deliveredDepth = 16;  // what the platform's pixels really are: 16 (5-6-5) or 15 (5-5-5)

// Where the next flip may change the picture on view, in tiles of DISPLAY_TILE pixels (one bit
// per tile column, one word per tile row): tiles drawn on the back page since the last flip,
// and tiles in which the pages differed at the last flip. showAll: send the whole page.
uint64_t drawnTiles[DISPLAY_TILE_ROWS];
uint64_t differingTiles[DISPLAY_TILE_ROWS];
bool showAll = true;
PlatRect presented[DISPLAY_PRESENT_RECTS];

// Reports one of this service's fixed failure texts.
int Fail(const char* text) {
    ReportErrorf("%s", text);
    return 0;
}

Surface* SlotSurface(int slot) {
    if (slot < 0 || slot >= SURFACE_SLOTS) return nullptr;
    Surface* s = &surfaces[slot];
    return s->pixels ? s : nullptr;
}

// True when (x, y, width, height) is a non-empty rectangle inside the surface.
bool Inside(const Surface* s, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0 || x < 0 || y < 0) return false;
    return int64_t(x) + width <= s->width && int64_t(y) + height <= s->height;
}

void FreeSurface(Surface* s) {
    if (!s->borrowed) std::free(s->pixels);
    std::free(s->rowFirst);
    std::free(s->runs);
    CloseKeyStreams(&s->streams);
    *s = Surface{};
}

// Makes a zero-filled surface; false when memory runs out.
bool MakeSurface(Surface* s, int width, int height) {
    *s = Surface{};
    s->pixels = static_cast<uint16_t*>(std::calloc(size_t(width) * size_t(height), 2));
    if (!s->pixels) return false;
    s->width = width;
    s->height = height;
    s->dirty = true;
    return true;
}

// Whether the page fits the tile masks; a page that does not is always sent whole.
bool Tiled(int width, int height) {
    return width <= DISPLAY_TILE * DISPLAY_TILE_COLUMNS &&
           height <= DISPLAY_TILE * DISPLAY_TILE_ROWS;
}

// Notes that a page was drawn on; the picture on view shows its change only in full.
void NotePageChange(int slot, int x, int y, int width, int height) {
    if (slot == SURFACE_PRIMARY) showAll = true;
    if (slot != SURFACE_BACK || showAll) return;
    if (!Tiled(surfaces[slot].width, surfaces[slot].height)) {
        showAll = true;
        return;
    }
    const int c0 = x / DISPLAY_TILE, c1 = (x + width - 1) / DISPLAY_TILE;
    const uint64_t columns = (~0ull >> (63 - c1)) & (~0ull << c0);
    for (int row = y / DISPLAY_TILE; row <= (y + height - 1) / DISPLAY_TILE; row++)
        drawnTiles[row] |= columns;
}

// Whether `count` pixels at a and b differ, compared four at a time (or-ing the differences, so
// that a whole row is one test): tile rows are short, and some C libraries' memcmp (the browser
// build's among them) goes byte by byte.
template <int Count> bool RowDiffers(const uint16_t* a, const uint16_t* b) {
    uint64_t differ = 0;
    for (int i = 0; i < Count; i += 4) {
        uint64_t u, v;
        std::memcpy(&u, a + i, sizeof u);
        std::memcpy(&v, b + i, sizeof v);
        differ |= u ^ v;
    }
    return differ != 0;
}

// Whether tile (column, row) differs between the pages a and b.
bool TileDiffers(const uint16_t* a, const uint16_t* b, int width, int height, int column, int row) {
    static_assert(DISPLAY_TILE % 4 == 0);
    const int x = column * DISPLAY_TILE, y = row * DISPLAY_TILE;
    const int pixels = std::min(DISPLAY_TILE, width - x);
    const int y1 = std::min(y + DISPLAY_TILE, height);
    for (int line = y; line < y1; line++) {
        const size_t at = size_t(line) * size_t(width) + size_t(x);
        if (pixels == DISPLAY_TILE ? RowDiffers<DISPLAY_TILE>(a + at, b + at)
                                   : std::memcmp(a + at, b + at, size_t(pixels) * 2) != 0)
            return true;
    }
    return false;
}

// Adds a rectangle to the presented list; once the list is full, the last one grows to hold it.
void Present(int* count, const PlatRect& r) {
    if (*count < DISPLAY_PRESENT_RECTS) {
        presented[(*count)++] = r;
        return;
    }
    PlatRect& last = presented[DISPLAY_PRESENT_RECTS - 1];
    const int x1 = std::min(last.x, r.x), y1 = std::min(last.y, r.y);
    const int x2 = std::max(last.x + last.width, r.x + r.width);
    const int y2 = std::max(last.y + last.height, r.y + r.height);
    last = PlatRect{x1, y1, x2 - x1, y2 - y1};
}

// Compares the candidate tiles of the new page a with the page on view b, keeps those that
// differ in differingTiles and lists them as rectangles: runs of tiles along a tile row, runs
// of the same columns in consecutive rows joined into one. Returns the number of rectangles.
int ListDifferences(const uint16_t* a, const uint16_t* b, int width, int height) {
    const int rows = (height + DISPLAY_TILE - 1) / DISPLAY_TILE;
    const int columns = (width + DISPLAY_TILE - 1) / DISPLAY_TILE;
    const uint64_t onPage = ~0ull >> (64 - columns);
    int count = 0;
    for (int row = 0; row < rows; row++) {
        uint64_t candidates = (drawnTiles[row] | differingTiles[row]) & onPage;
        uint64_t differing = 0;
        while (candidates) {
            const int column = std::countr_zero(candidates);
            candidates &= candidates - 1;
            if (TileDiffers(a, b, width, height, column, row)) differing |= 1ull << column;
        }
        differingTiles[row] = differing;
        drawnTiles[row] = 0;
        const int rowStart = count;
        const int y = row * DISPLAY_TILE, h = std::min(DISPLAY_TILE, height - y);
        while (differing) {
            const int c0 = std::countr_zero(differing);
            const int c1 = c0 + std::countr_one(differing >> c0);
            differing = c1 >= 64 ? 0 : differing & (~0ull << c1);
            const int x = c0 * DISPLAY_TILE, w = std::min(c1 * DISPLAY_TILE, width) - x;
            int joined = -1;
            for (int i = 0; i < rowStart && joined < 0; i++)
                if (presented[i].x == x && presented[i].width == w &&
                    presented[i].y + presented[i].height == y)
                    joined = i;
            if (joined >= 0)
                presented[joined].height += h;
            else
                Present(&count, PlatRect{x, y, w, h});
        }
    }
    return count;
}

// Finds the opaque runs of every row again. false when memory for the tables runs out.
bool EncodeRuns(Surface* s) {
    const int blocks = RunBlocks(s->width);
    if (!s->rowFirst) {
        const size_t entries = size_t(s->height) + 1 + size_t(s->height) * size_t(blocks);
        s->rowFirst = static_cast<int*>(std::malloc(sizeof(int) * entries));
        if (!s->rowFirst) return false;
        s->blockFirst = s->rowFirst + s->height + 1;
    }
    const uint16_t key = s->key;
    // First pass: count the runs, so the buffer grows at most once.
    int64_t count = 0;
    for (int y = 0; y < s->height; y++) {
        const uint16_t* row = s->pixels + size_t(y) * size_t(s->width);
        bool inRun = false;
        for (int x = 0; x < s->width; x++) {
            bool opaque = row[x] != key;
            if (opaque && !inRun) count++;
            inRun = opaque;
        }
    }
    if (count > s->runCapacity) {
        // Room to spare, so that drawing a little more onto the surface later does not grow it.
        int64_t capacity = std::max<int64_t>(count + count / 2, 64);
        Run* grown = static_cast<Run*>(std::realloc(s->runs, sizeof(Run) * size_t(capacity)));
        if (!grown) return false;
        s->runs = grown;
        s->runCapacity = int(capacity);
    }
    int n = 0;
    size_t opaque = 0;
    for (int y = 0; y < s->height; y++) {
        s->rowFirst[y] = n;
        const uint16_t* row = s->pixels + size_t(y) * size_t(s->width);
        int x = 0;
        while (x < s->width) {
            while (x < s->width && row[x] == key)
                x++;
            if (x >= s->width) break;
            int start = x;
            while (x < s->width && row[x] != key)
                x++;
            s->runs[n++] = Run{start, x - start};
            opaque += size_t(x - start);
        }
        int* blockFirst = s->blockFirst + size_t(y) * size_t(blocks);
        int r = s->rowFirst[y];
        for (int b = 0; b < blocks; b++) {
            while (r < n && s->runs[r].start + s->runs[r].length <= b * RUN_BLOCK)
                r++;
            blockFirst[b] = r;
        }
    }
    s->rowFirst[s->height] = n;
    s->dirty = false;
    // Streams are a speed-up only: without memory for them the runs serve every copy.
    OpenKeyStreams(&s->streams, opaque, size_t(n), s->width, s->height);
    return true;
}

// Keyed copy by pixel comparison: the fallback when the run tables cannot be made.
void CopyKeyedPixels(Surface* d, int x, int y, const Surface* s, int sx, int sy, int width,
                     int height) {
    for (int row = 0; row < height; row++) {
        const uint16_t* sp = s->pixels + size_t(sy + row) * size_t(s->width) + sx;
        uint16_t* dp = d->pixels + size_t(y + row) * size_t(d->width) + x;
        for (int i = 0; i < width; i++)
            if (sp[i] != s->key) dp[i] = sp[i];
    }
}

// Copies the opaque runs of one source row that fall inside [sx, sx + width). Within one
// surface (overlap possible) runs are moved, right to left when the copy goes to the right.
void CopyRowRuns(uint16_t* dp, const uint16_t* srcRow, const Run* first, const Run* last, int sx,
                 int width, bool same, bool backwards) {
    const int end = sx + width;
    // The first run that ends after sx (runs are sorted and disjoint); first is at most a
    // block's runs before it.
    const Run* r = first;
    while (r != last && r->start + r->length <= sx)
        ++r;
    if (!same) {
        for (; r != last && r->start < end; ++r) {
            const int a = std::max(r->start, sx);
            const int b = std::min(r->start + r->length, end);
            CopyPixelRun(dp + (a - sx), srcRow + a, b - a);
        }
        return;
    }
    const Run* stop = r;
    while (stop != last && stop->start < end)
        stop++;
    auto move = [&](const Run& run) {
        const int a = std::max(run.start, sx);
        const int b = std::min(run.start + run.length, end);
        std::memmove(dp + (a - sx), srcRow + a, size_t(b - a) * 2);
    };
    if (backwards)
        for (const Run* p = stop; p != r;)
            move(*--p);
    else
        for (const Run* p = r; p != stop; ++p)
            move(*p);
}

int Blt(int dst, int x, int y, int src, int sx, int sy, int width, int height, bool keyed) {
    Surface* d = SlotSurface(dst);
    Surface* s = SlotSurface(src);
    if (!d || !s) return 0;
    if (!Inside(d, x, y, width, height) || !Inside(s, sx, sy, width, height)) return 0;
    NotePageChange(dst, x, y, width, height);
    const bool same = d == s;
    // Within one surface, a copy downwards runs bottom-up and one to the right runs each row
    // right to left, so no source pixel is overwritten before it is read.
    const bool bottomUp = same && y > sy;
    const bool backwards = same && x > sx;
    if (keyed && s->hasKey) {
        if (s->dirty && !EncodeRuns(s)) {
            CopyKeyedPixels(d, x, y, s, sx, sy, width, height);
            d->dirty = true;
            return 1;
        }
        const uint16_t* stream =
            same ? nullptr
                 : FindKeyStream(&s->streams, s->pixels, s->width, s->key, sx, sy, width, height);
        if (stream) {
            CopyKeyStream(d->pixels + size_t(y) * size_t(d->width) + x, size_t(d->width), stream,
                          height);
            d->dirty = true;
            return 1;
        }
        const int blocks = RunBlocks(s->width);
        const int block = sx / RUN_BLOCK;
        for (int i = 0; i < height; i++) {
            int row = bottomUp ? height - 1 - i : i;
            const Run* first = s->runs + s->blockFirst[size_t(sy + row) * size_t(blocks) + block];
            const Run* last = s->runs + s->rowFirst[sy + row + 1];
            if (first == last) continue;
            CopyRowRuns(d->pixels + size_t(y + row) * size_t(d->width) + x,
                        s->pixels + size_t(sy + row) * size_t(s->width), first, last, sx, width,
                        same, backwards);
        }
    } else if (!same) {
        const size_t bytes = size_t(width) * 2;
        for (int row = 0; row < height; row++)
            std::memcpy(d->pixels + size_t(y + row) * size_t(d->width) + x,
                        s->pixels + size_t(sy + row) * size_t(s->width) + sx, bytes);
    } else {
        for (int i = 0; i < height; i++) {
            int row = bottomUp ? height - 1 - i : i;
            std::memmove(d->pixels + size_t(y + row) * size_t(d->width) + x,
                         s->pixels + size_t(sy + row) * size_t(s->width) + sx, size_t(width) * 2);
        }
    }
    d->dirty = true;
    return 1;
}

} // namespace

int InitDisplay() {
    if (displayOpen) return 1;
    int depth = displayDepth;
    if (!PlatOpenDisplay(displayWidth, displayHeight, &depth)) {
        // The partner depth: 16 becomes 15 and 15 becomes 16.
        displayDepth = displayDepth == 16 ? 15 : 16;
        depth = displayDepth;
        if (!PlatOpenDisplay(displayWidth, displayHeight, &depth))
            return Fail("Set Display Mode Failed");
    }
    deliveredDepth = depth;
    displayOpen = true;
    return 1;
}

int CreateDisplaySurfaces() {
    if (!displayOpen) return Fail("Create lpDDSPrimary Failed");
    for (int slot : {SURFACE_PRIMARY, SURFACE_BACK}) {
        if (surfaces[slot].pixels) FreeSurface(&surfaces[slot]);
        if (displayWidth <= 0 || displayHeight <= 0 ||
            !MakeSurface(&surfaces[slot], displayWidth, displayHeight)) {
            FreeSurface(&surfaces[SURFACE_BACK]);
            FreeSurface(&surfaces[SURFACE_PRIMARY]);
            return Fail(slot == SURFACE_PRIMARY ? "Create lpDDSPrimary Failed"
                                                : "Attach lpDDSBack Failed");
        }
    }
    std::fill(std::begin(drawnTiles), std::end(drawnTiles), 0);
    std::fill(std::begin(differingTiles), std::end(differingTiles), 0);
    showAll = true;
    if (displayDepth == 16) {
        // The colour masks of the delivered pixels: 5-6-5 adds up to 0xFFFF, 5-5-5 to 0x7FFF.
        uint32_t masks =
            deliveredDepth == 15 ? 0x7C00u + 0x03E0u + 0x001Fu : 0xF800u + 0x07E0u + 0x001Fu;
        if (masks != 0xFFFF) displayDepth = 15;
    }
    return 1;
}

void InitSurfaceTable() {
    // The pages already sit in slots 0 and 1 from CreateDisplaySurfaces.
}

int CreateUserSurface(int width, int height) {
    return CreateUserSurfaceOn(width, height, nullptr);
}

int CreateUserSurfaceOn(int width, int height, uint16_t* pixels) {
    if (!displayOpen) return NO_SURFACE;
    const Surface* empty =
        FirstFree(surfaces + FIRST_USER_SURFACE, SURFACE_SLOTS - FIRST_USER_SURFACE,
                  [](const Surface& s) { return !s.pixels; });
    if (!empty) return NO_SURFACE;
    const int slot = static_cast<int>(empty - surfaces);
    if (width <= 0 || height <= 0) {
        Fail("Create User Surface Failed");
        return NO_SURFACE;
    }
    if (pixels) {
        Surface& s = surfaces[slot];
        s = Surface{};
        s.pixels = pixels;
        s.borrowed = true;
        s.width = width;
        s.height = height;
        s.dirty = true;
    } else if (!MakeSurface(&surfaces[slot], width, height)) {
        Fail("Create User Surface Failed");
        return NO_SURFACE;
    }
    return slot;
}

void FreeUserSurface(int slot) {
    if (slot < FIRST_USER_SURFACE || slot >= SURFACE_SLOTS) return;
    if (surfaces[slot].pixels) FreeSurface(&surfaces[slot]);
}

void FreeUserSurfaces() {
    for (int slot = FIRST_USER_SURFACE; slot < SURFACE_SLOTS; slot++)
        FreeUserSurface(slot);
}

void* LockSurface(int slot, int x, int y, int width, int height) {
    Surface* s = SlotSurface(slot);
    if (!s || !Inside(s, x, y, width, height)) return nullptr;
    s->dirty = true; // whoever locks may write
    NotePageChange(slot, x, y, width, height);
    return s->pixels + size_t(y) * size_t(s->width) + x;
}

void UnlockSurface(int) {}

void SetSurfaceColorKey(int slot, uint32_t key) {
    Surface* s = SlotSurface(slot);
    if (!s) {
        Fail("SetColorKey Failed");
        return;
    }
    if (s->hasKey && s->key == uint16_t(key)) return;
    s->hasKey = true;
    s->key = uint16_t(key);
    // The runs are found at the first keyed copy from the surface, if there is one.
    s->dirty = true;
}

int BltSurface(int dst, int x, int y, int src, int sx, int sy, int width, int height) {
    return Blt(dst, x, y, src, sx, sy, width, height, false);
}

int BltSurfaceKeyed(int dst, int x, int y, int src, int sx, int sy, int width, int height) {
    return Blt(dst, x, y, src, sx, sy, width, height, true);
}

namespace {

// A sign over the picture on view (the pause sign, the volume sign): 32-bit ARGB pixels, not
// owned, blended over the page, the page dimmed under it or not. signPage is what was last
// presented while a sign was up.
struct DisplaySign {
    const uint32_t* pixels;
    int width, height, x, y;
    bool dim;
};
DisplaySign sign{};
bool signPresented = false;
std::vector<uint16_t> signPage;

// One channel of a page pixel, widened to 8 bits, and back.
int Channel(uint16_t p, int shift, int bits) {
    const int v = (p >> shift) & ((1 << bits) - 1);
    return (v << (8 - bits)) | (v >> (2 * bits - 8));
}

uint16_t BlendPixel(uint16_t p, uint32_t argb, int depth) {
    const int a = static_cast<int>(argb >> 24);
    if (a == 0) return p;
    const int greenBits = depth == 15 ? 5 : 6;
    const int redShift = depth == 15 ? 10 : 11;
    const int under[3] = {Channel(p, redShift, 5), Channel(p, 5, greenBits), Channel(p, 0, 5)};
    const int over[3] = {static_cast<int>((argb >> 16) & 0xFF),
                         static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
    int mixed[3];
    for (int c = 0; c < 3; ++c)
        mixed[c] = (over[c] * a + under[c] * (255 - a) + 127) / 255;
    return static_cast<uint16_t>((mixed[0] >> 3) << redShift | (mixed[1] >> (8 - greenBits)) << 5 |
                                 mixed[2] >> 3);
}

// The page with the sign over it, into signPage.
const uint16_t* ComposeSign(const uint16_t* page, int width, int height) {
    const size_t count = size_t(width) * size_t(height);
    if (signPage.size() < count) signPage.resize(count);
    // Dimmed: every channel halved (the top bit of each channel dropped after the shift).
    const uint16_t half = displayDepth == 15 ? 0x3DEF : 0x7BEF;
    for (size_t i = 0; i < count; ++i)
        signPage[i] = sign.dim ? static_cast<uint16_t>((page[i] >> 1) & half) : page[i];
    for (int row = 0; row < sign.height; ++row) {
        const int y = sign.y + row;
        if (y < 0 || y >= height) continue;
        for (int col = 0; col < sign.width; ++col) {
            const int x = sign.x + col;
            if (x < 0 || x >= width) continue;
            uint16_t& p = signPage[size_t(y) * size_t(width) + size_t(x)];
            p = BlendPixel(p, sign.pixels[size_t(row) * size_t(sign.width) + size_t(col)],
                           displayDepth);
        }
    }
    return signPage.data();
}

// Hands the page on view to the platform: with the sign over it when one is up (all of it),
// all of it when a sign has just gone, else the changed rectangles.
void PresentShown(const PlatRect* changed, int count) {
    const Surface& shown = surfaces[SURFACE_PRIMARY];
    if (!shown.pixels) return;
    const PlatRect whole{0, 0, shown.width, shown.height};
    if (sign.pixels) {
        PlatPresent(ComposeSign(shown.pixels, shown.width, shown.height), shown.width, shown.height,
                    displayDepth, &whole, 1);
        signPresented = true;
    } else if (signPresented) {
        PlatPresent(shown.pixels, shown.width, shown.height, displayDepth, &whole, 1);
        signPresented = false;
    } else {
        PlatPresent(shown.pixels, shown.width, shown.height, displayDepth, changed, count);
    }
}

} // namespace

void SetDisplaySign(const uint32_t* argb, int width, int height, int x, int y, bool dim) {
    sign = DisplaySign{argb, width, height, x, y, dim};
    if (!argb) sign = DisplaySign{};
}

void PresentDisplayAgain() {
    if (AppHalted()) return;
    PresentShown(nullptr, 0);
}

const uint16_t* ShownPicture() {
    if (signPresented && !signPage.empty()) return signPage.data();
    return surfaces[SURFACE_PRIMARY].pixels;
}

void FlipDisplay() {
    if (!surfaces[SURFACE_BACK].pixels || !surfaces[SURFACE_PRIMARY].pixels || AppHalted()) return;
    const Surface& next = surfaces[SURFACE_BACK];
    const Surface& onView = surfaces[SURFACE_PRIMARY];
    int count = 0;
    if (showAll || !Tiled(next.width, next.height)) {
        presented[count++] = PlatRect{0, 0, next.width, next.height};
        // The pages may differ anywhere: the next flip compares them all.
        std::fill(std::begin(drawnTiles), std::end(drawnTiles), 0);
        std::fill(std::begin(differingTiles), std::end(differingTiles), ~0ull);
    } else {
        // Afterwards differingTiles holds where the pages differ once they are swapped.
        count = ListDifferences(next.pixels, onView.pixels, next.width, next.height);
    }
    std::swap(surfaces[SURFACE_BACK], surfaces[SURFACE_PRIMARY]);
    showAll = false;
    PresentShown(presented, count);
}

void ReleaseDisplay() {
    if (!displayOpen) return;
    FreeSurface(&surfaces[SURFACE_BACK]);
    FreeSurface(&surfaces[SURFACE_PRIMARY]);
    displayOpen = false;
    PlatCloseDisplay();
}

const uint16_t* VisiblePage() {
    return surfaces[SURFACE_PRIMARY].pixels;
}
