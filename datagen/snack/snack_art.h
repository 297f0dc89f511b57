// snack_art.h - what the snack game's picture makers share: the key and space colours of its
// sheets, its ink, the number of frames of a tumbling animation, the ship's body (drawn on the
// ship sheet and as the life icon), and the makers of its sheets and pictures.
// Depends on: art.h (Picture), paint.h (Colour), cairo.
#pragma once

#include "datagen/kit/art.h"
#include "datagen/kit/paint.h"

#include <cairo.h>

#include <cstdint>

// The dark space colour the sheets' edges are blended over.
constexpr uint32_t SPACE_COLOUR = 0x0B0C26;

// The dark outline colour of the snack game's drawn objects.
constexpr Colour SNACK_INK = {0.09, 0.06, 0.16};

// Number of tumbling / spinning frames per animation.
constexpr int CHIP_FRAMES = 32;

// The ship in local coordinates (nose toward -y, centre at the origin), lit from the world's
// upper left: angle is the rotation applied by the caller, so highlights stay put on screen.
void DrawShipBody(cairo_t* cr, double angle, double outline);

// The sheets and pictures of the snack game.
Picture MakeSnackBackdrop();
Picture MakeSnackBasic();
Picture MakeChipSheet(int size);
Picture MakeShipSheet();
Picture MakeUfoSheet();
Picture MakePickupSheet(int kind);
Picture MakeCheeseSheet();
