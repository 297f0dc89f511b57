// scaler.h - scales the 16-bit display page onto a 32-bit framebuffer, one changed rectangle
// at a time.
//
// The page is scaled by the largest factor that fits the target with its aspect ratio kept,
// centred, with black bars beside or above and below it. Two filters: nearest (every target
// pixel takes the page pixel under its centre) and bilinear (the weighted mean of the four page
// pixels around it; the pictures are drawn art, not pixel art, and look smoother so at factors
// that are not whole). A changed page rectangle redraws only the target pixels it reaches.
// Tables made by OpenScaler and given back by CloseScaler: the page pixel and weight of every
// target column and row, the first target column and row of every page column and row, two
// filtered rows, and a 65536-entry table from page pixel to target pixel. ScaleRect and
// ScaleWholePage allocate nothing. Targets are at most SCALER_MAX_SIDE pixels a side.
// Depends on: the platform contract (PlatRect).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

constexpr int SCALER_MAX_SIDE = 16384;

enum class ScaleFilter { Nearest, Bilinear };

// A 32-bit framebuffer whose red, green and blue channels are 8 bits each on byte boundaries
// (as the masks say); bits under aMask are set in every pixel, other bits are left 0.
struct ScaleTarget {
    uint32_t* pixels;
    int pitch; // pixels from one row to the next
    int width, height;
    uint32_t rMask, gMask, bMask, aMask;
};

struct Scaler {
    int pageWidth = 0, pageHeight = 0;
    ScaleTarget target{};
    ScaleFilter filter = ScaleFilter::Bilinear;
    int left = 0, top = 0, width = 0, height = 0; // where the picture lies in the target
    std::vector<int32_t> columnSource, rowSource; // page column/row of each target one
    std::vector<uint8_t> columnWeight, rowWeight; // weight of the next page column/row
    std::vector<int32_t> firstColumn, firstRow;   // first target column/row at or after a page one
    std::vector<uint32_t> rowA, rowB;             // two page rows filtered across
    std::vector<uint32_t> colour;                 // page pixel to target pixel
};

// True when a target with these masks and 4 bytes a pixel can be drawn by the scaler.
bool ScalerTargetUsable(int bytesPerPixel, uint32_t rMask, uint32_t gMask, uint32_t bMask);

// Makes the tables for a page of pageWidth x pageHeight pixels at depth 16 (5-6-5) or 15
// (5-5-5) onto target. false when the sizes or the target cannot be used.
bool OpenScaler(Scaler* scaler, int pageWidth, int pageHeight, int depth, const ScaleTarget& target,
                ScaleFilter filter);
// Gives the tables back.
void CloseScaler(Scaler* scaler);

// Redraws the target pixels that the page rectangle r reaches; returns that target rectangle
// (width 0 when r is empty or outside the page).
PlatRect ScaleRect(Scaler* scaler, const uint16_t* page, const PlatRect& r);

// Paints the bars black and scales the whole page.
void ScaleWholePage(Scaler* scaler, const uint16_t* page);

// The page pixel under target pixel (x, y), held inside the page.
void ScalerTargetToPage(const Scaler* scaler, int x, int y, int* pageX, int* pageY);
