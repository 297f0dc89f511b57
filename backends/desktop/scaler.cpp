// scaler.cpp - scales the 16-bit display page onto a 32-bit framebuffer, one changed rectangle
// at a time.
//
// Bilinear filtering is done in two passes: each page row that a target row needs is filtered
// across into one of two row buffers (kept while consecutive target rows use the same page
// rows), and the target row is the weighted mean of the two. Weights are 8-bit fractions;
// colours are mixed two channels at a time in one 32-bit word (red and blue, then green and the
// unused byte), so any order of the 8-bit channels works.
// Depends on: the platform contract (PlatRect).
#include "backends/desktop/scaler.h"

#include <algorithm>
#include <bit>

namespace {

// Filter weights are WEIGHT_BITS-bit fractions of WEIGHT_ONE.
constexpr int WEIGHT_BITS = 8;
constexpr uint32_t WEIGHT_ONE = 1u << WEIGHT_BITS;
// Positions along an axis are fixed point with FIXED_BITS bits of fraction.
constexpr int FIXED_BITS = 16;
constexpr int64_t FIXED_HALF = int64_t(1) << (FIXED_BITS - 1);

bool ByteChannel(uint32_t mask) {
    return mask == 0xFFu || mask == 0xFF00u || mask == 0xFF0000u || mask == 0xFF000000u;
}

// a * (256 - w) + b * w, over 256, in every byte of the words; w is 0..255.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = WEIGHT_ONE - w;
    const uint32_t lo =
        (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> WEIGHT_BITS) & 0x00FF00FFu;
    const uint32_t hi = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return lo | hi;
}

// For each of `target` positions: the page position under its centre, and for bilinear the
// weight of the next page position; firsts[p] is the first target position whose page
// position is p or more (firsts[page] = target).
void MakeAxis(int page, int target, ScaleFilter filter, std::vector<int32_t>* source,
              std::vector<uint8_t>* weight, std::vector<int32_t>* firsts) {
    source->assign(size_t(target), 0);
    weight->assign(size_t(target), 0);
    for (int t = 0; t < target; t++) {
        // Centre of target pixel t in page pixels, 16.16 fixed point: (t + 0.5) * page / target.
        const int64_t centre = ((2 * int64_t(t) + 1) * page << FIXED_BITS) / (2 * int64_t(target));
        int32_t p;
        uint8_t w = 0;
        if (filter == ScaleFilter::Nearest) {
            p = int32_t(centre >> FIXED_BITS);
        } else {
            // Between the centres of page pixels p and p + 1.
            const int64_t at = std::max<int64_t>(centre - FIXED_HALF, 0);
            p = int32_t(at >> FIXED_BITS);
            w = uint8_t((at >> (FIXED_BITS - WEIGHT_BITS)) & (WEIGHT_ONE - 1));
        }
        if (p >= page - 1) {
            p = page - 1;
            w = 0;
        }
        (*source)[size_t(t)] = p;
        (*weight)[size_t(t)] = w;
    }
    firsts->assign(size_t(page) + 1, target);
    for (int t = target - 1; t >= 0; t--)
        (*firsts)[size_t((*source)[size_t(t)])] = t;
    for (int p = page - 1; p >= 0; p--)
        (*firsts)[size_t(p)] = std::min((*firsts)[size_t(p)], (*firsts)[size_t(p) + 1]);
}

// Filters page row y across, for target columns [x0, x1), into out.
void FilterRow(const Scaler* s, const uint16_t* page, int y, int x0, int x1, uint32_t* out) {
    const uint16_t* row = page + size_t(y) * size_t(s->pageWidth);
    const uint32_t* colour = s->colour.data();
    const int32_t* src = s->columnSource.data();
    const uint8_t* weight = s->columnWeight.data();
    const int last = s->pageWidth - 1;
    for (int x = x0; x < x1; x++) {
        const int p = src[x];
        const uint32_t a = colour[row[p]];
        const uint32_t w = weight[x];
        out[x] = w ? Mix(a, colour[row[std::min(p + 1, last)]], w) : a;
    }
}

// Draws the target rectangle [x0, x1) x [y0, y1) (inside the picture) from the page.
void Draw(Scaler* s, const uint16_t* page, int x0, int x1, int y0, int y1) {
    const ScaleTarget& t = s->target;
    if (s->filter == ScaleFilter::Nearest) {
        const uint32_t* colour = s->colour.data();
        const int32_t* src = s->columnSource.data();
        for (int y = y0; y < y1; y++) {
            const uint16_t* row = page + size_t(s->rowSource[size_t(y)]) * size_t(s->pageWidth);
            uint32_t* out = t.pixels + size_t(s->top + y) * size_t(t.pitch) + s->left;
            for (int x = x0; x < x1; x++)
                out[x] = colour[row[src[x]]];
        }
        return;
    }
    uint32_t* a = s->rowA.data();
    uint32_t* b = s->rowB.data();
    int rowInA = -1, rowInB = -1;
    const int last = s->pageHeight - 1;
    for (int y = y0; y < y1; y++) {
        const int p = s->rowSource[size_t(y)];
        const uint32_t w = s->rowWeight[size_t(y)];
        const int q = std::min(p + 1, last);
        if (rowInA != p) {
            if (rowInB == p) {
                std::swap(a, b);
                std::swap(rowInA, rowInB);
            } else {
                FilterRow(s, page, p, x0, x1, a);
                rowInA = p;
            }
        }
        uint32_t* out = t.pixels + size_t(s->top + y) * size_t(t.pitch) + s->left;
        if (w == 0) {
            std::copy(a + x0, a + x1, out + x0);
            continue;
        }
        if (rowInB != q) {
            FilterRow(s, page, q, x0, x1, b);
            rowInB = q;
        }
        for (int x = x0; x < x1; x++)
            out[x] = Mix(a[x], b[x], w);
    }
}

} // namespace

bool ScalerTargetUsable(int bytesPerPixel, uint32_t rMask, uint32_t gMask, uint32_t bMask) {
    return bytesPerPixel == 4 && ByteChannel(rMask) && ByteChannel(gMask) && ByteChannel(bMask) &&
           rMask != gMask && gMask != bMask && rMask != bMask;
}

bool OpenScaler(Scaler* s, int pageWidth, int pageHeight, int depth, const ScaleTarget& target,
                ScaleFilter filter) {
    CloseScaler(s);
    if (pageWidth <= 0 || pageHeight <= 0 || !target.pixels || target.width <= 0 ||
        target.height <= 0 || target.width > SCALER_MAX_SIDE || target.height > SCALER_MAX_SIDE ||
        target.pitch < target.width ||
        !ScalerTargetUsable(4, target.rMask, target.gMask, target.bMask))
        return false;
    s->pageWidth = pageWidth;
    s->pageHeight = pageHeight;
    s->target = target;
    s->filter = filter;
    // The largest factor that fits both ways; the other side gets bars.
    if (int64_t(target.width) * pageHeight <= int64_t(target.height) * pageWidth) {
        s->width = target.width;
        s->height = int(int64_t(target.width) * pageHeight / pageWidth);
    } else {
        s->height = target.height;
        s->width = int(int64_t(target.height) * pageWidth / pageHeight);
    }
    s->width = std::max(s->width, 1);
    s->height = std::max(s->height, 1);
    s->left = (target.width - s->width) / 2;
    s->top = (target.height - s->height) / 2;
    MakeAxis(pageWidth, s->width, filter, &s->columnSource, &s->columnWeight, &s->firstColumn);
    MakeAxis(pageHeight, s->height, filter, &s->rowSource, &s->rowWeight, &s->firstRow);
    s->rowA.assign(size_t(s->width), 0);
    s->rowB.assign(size_t(s->width), 0);
    // Page pixel to target pixel: 5-bit and 6-bit channels widened to 8 bits.
    s->colour.assign(65536, 0);
    const int rShift = std::countr_zero(target.rMask);
    const int gShift = std::countr_zero(target.gMask);
    const int bShift = std::countr_zero(target.bMask);
    for (uint32_t v = 0; v < 65536; v++) {
        uint32_t r, g, b;
        if (depth == 15) {
            r = (v >> 10) & 31;
            g = (v >> 5) & 31;
            b = v & 31;
            g = (g << 3) | (g >> 2);
        } else {
            r = (v >> 11) & 31;
            g = (v >> 5) & 63;
            b = v & 31;
            g = (g << 2) | (g >> 4);
        }
        r = (r << 3) | (r >> 2);
        b = (b << 3) | (b >> 2);
        s->colour[v] = (r << rShift) | (g << gShift) | (b << bShift) | target.aMask;
    }
    return true;
}

void CloseScaler(Scaler* s) {
    *s = Scaler{};
}

PlatRect ScaleRect(Scaler* s, const uint16_t* page, const PlatRect& r) {
    const int px0 = std::max(r.x, 0), py0 = std::max(r.y, 0);
    const int px1 = std::min(r.x + r.width, s->pageWidth);
    const int py1 = std::min(r.y + r.height, s->pageHeight);
    if (!page || s->width <= 0 || px0 >= px1 || py0 >= py1) return PlatRect{0, 0, 0, 0};
    // Target pixels read page pixels p and p + 1: those from page pixel px0 - 1 on are reached.
    const int x0 = s->firstColumn[size_t(std::max(px0 - 1, 0))];
    const int x1 = s->firstColumn[size_t(px1)];
    const int y0 = s->firstRow[size_t(std::max(py0 - 1, 0))];
    const int y1 = s->firstRow[size_t(py1)];
    if (x0 >= x1 || y0 >= y1) return PlatRect{0, 0, 0, 0};
    Draw(s, page, x0, x1, y0, y1);
    return PlatRect{s->left + x0, s->top + y0, x1 - x0, y1 - y0};
}

void ScaleWholePage(Scaler* s, const uint16_t* page) {
    const ScaleTarget& t = s->target;
    if (s->width <= 0) return;
    for (int y = 0; y < t.height; y++) {
        uint32_t* row = t.pixels + size_t(y) * size_t(t.pitch);
        if (y < s->top || y >= s->top + s->height) {
            std::fill(row, row + t.width, t.aMask);
        } else {
            std::fill(row, row + s->left, t.aMask);
            std::fill(row + s->left + s->width, row + t.width, t.aMask);
        }
    }
    if (page) Draw(s, page, 0, s->width, 0, s->height);
}

void ScalerTargetToPage(const Scaler* s, int x, int y, int* pageX, int* pageY) {
    if (s->width <= 0) {
        *pageX = *pageY = 0;
        return;
    }
    const int64_t px = (int64_t(x) - s->left) * s->pageWidth / s->width;
    const int64_t py = (int64_t(y) - s->top) * s->pageHeight / s->height;
    *pageX = int(std::clamp<int64_t>(px, 0, s->pageWidth - 1));
    *pageY = int(std::clamp<int64_t>(py, 0, s->pageHeight - 1));
}
