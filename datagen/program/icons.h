// icons.h - the desktop icon's drawing, shared by the desktop icons and the window's icon.
// Depends on: cairo.
#pragma once

#include <cairo.h>

// The desktop icon drawn at size x size pixels onto a transparent surface.
void DrawAppIcon(cairo_t* cr, double size);
