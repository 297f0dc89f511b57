// display.h - the display service: the two display pages and the off-screen surfaces.
//
// Surfaces are blocks of 16-bit pixels in memory, rows exactly width * 2 bytes apart. The
// surface table has SURFACE_SLOTS slots: slot 0 the back page, slot 1 the visible page
// (FlipDisplay swaps their pixels, as a flipping chain does, and hands the visible page to the
// platform), slots 2.. the off-screen surfaces that screens are bound to. Colour-keyed copies
// skip runs of transparent pixels found once per surface and found again after the surface
// was drawn on.
// The display mode: 640 x 480 pixels at depth 16, or 15 after the display's fallback to 5-5-5.
// The page on view for captures (VisiblePage) is declared in platform/engine.h.
// Depends on: the report (error report), the platform (PlatOpenDisplay, PlatPresent).
#pragma once

#include <cstdint>

constexpr int SURFACE_SLOTS = 128;
constexpr int SURFACE_BACK = 0;
constexpr int SURFACE_PRIMARY = 1;
constexpr int FIRST_USER_SURFACE = 2;
constexpr int NO_SURFACE = -1;             // what a surface number holds where there is none
constexpr int SURFACE_BYTES_PER_PIXEL = 2; // every surface holds 16-bit pixels
constexpr int DISPLAY_TILE = 16;           // pixels a side of the squares changes are tracked in
constexpr int DISPLAY_TILE_COLUMNS = 64;   // a page up to 1024 x 1024 pixels is tracked
constexpr int DISPLAY_TILE_ROWS = 64;
constexpr int DISPLAY_PRESENT_RECTS = 64;

// The display's size, the same for every game, and the size the data tree's full-screen
// pictures are drawn at.
constexpr int DISPLAY_WIDTH = 640;
constexpr int DISPLAY_HEIGHT = 480;

extern int displayWidth;  // DISPLAY_WIDTH
extern int displayHeight; // DISPLAY_HEIGHT
extern int displayDepth;  // 16, or 15 after the display's fallback

// Takes the display (at displayDepth, falling back to its partner depth). 1, or 0 after a report.
int InitDisplay();
// Makes the two pages; may lower displayDepth from 16 to 15. 1, or 0 after a report.
int CreateDisplaySurfaces();
// Slot 0 := back page, slot 1 := visible page.
void InitSurfaceTable();
// A new off-screen surface in slot 2..127, or NO_SURFACE (table full: no report).
int CreateUserSurface(int width, int height);
// The same over width x height pixels the caller owns (rows width * 2 bytes apart), which
// must outlive the surface: its pixels are drawn and read in place and never freed, but keyed
// copies keep its transparent runs and copies of its sprites' pixels, so the caller writes
// them only through LockSurface or a copy onto the surface.
int CreateUserSurfaceOn(int width, int height, uint16_t* pixels);
void FreeUserSurface(int slot);
void FreeUserSurfaces();
// Address of pixel (x, y) of the slot's surface, or null (no surface, or outside it).
void* LockSurface(int slot, int x, int y, int width, int height);
void UnlockSurface(int slot);
void SetSurfaceColorKey(int slot, uint32_t key);
// Rectangle copies between surfaces (no clipping; callers clip). 1 on success, 0 on failure.
int BltSurface(int dst, int x, int y, int src, int sx, int sy, int width, int height);
int BltSurfaceKeyed(int dst, int x, int y, int src, int sx, int sy, int width, int height);
// Shows the back page; afterwards the back page holds the picture shown before. The platform
// gets the rectangles in which the two pictures differ (none when they are the same).
void FlipDisplay();
// Puts a sign over the picture shown from the next present on: width x height 32-bit ARGB
// pixels (not copied; they must stay) with their top left corner at (x, y), blended over the
// page, dimmed under it when dim. Null pixels take the sign away. The pages never hold it.
void SetDisplaySign(const uint32_t* argb, int width, int height, int x, int y, bool dim);
// Hands the page on view to the platform again, whole when a sign is up or has just gone
// (between frames: a pause, the focus lost).
void PresentDisplayAgain();
// The picture as last handed to the platform: the page on view, or its copy with the sign.
const uint16_t* ShownPicture();
// Releases the pages and the display.
void ReleaseDisplay();
