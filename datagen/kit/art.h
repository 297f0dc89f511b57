// art.h - drawing the game's pictures with cairo and writing them as screen files.
//
// A Picture is a finished 24-bit image with, for sprite sheets and fonts, its shape table.
// SheetBuilder lays numbered frames out on a sheet: each frame is drawn into a transparent cell
// of its own frame size; fully transparent pixels become the sheet's key colour (its top-left
// pixel), partly transparent edges are blended over the colour the frame will be drawn on, and
// each record keeps the frame's size and the offset of its trimmed rectangle.
// Depends on: gfx/shapes.h (the engine's shape record), cairo (Debian's libcairo2), fontconfig
// fonts (Andika, Quicksand).
#pragma once

#include "gfx/shapes.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A finished picture: 0xRRGGBB pixels row after row, and its shape table (empty for backdrops).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    std::vector<ShapeRecord> shapes;
    // The colour a contact sheet shows behind the shapes (a sheet's blend colour).
    uint32_t previewBack = 0x808080;
};

// The one pi of every picture and sound.
constexpr double PI = 3.14159265358979323846;

// The transparent colour of every sprite sheet and font.
constexpr uint32_t SHEET_KEY = 0xFF00FF;

typedef std::function<void(cairo_t*)> DrawFn;

// An opaque picture of the given size painted by draw (the surface starts black).
Picture DrawPicture(int width, int height, const DrawFn& draw);

// Builds a sprite sheet (or a font) frame by frame in shape-number order.
// It owns its frames and is never copied (a sheet is built in one place).
class SheetBuilder {
  public:
    // name: the sheet's screen name (for messages); key: the transparent colour no drawn pixel
    // may use; blend: the colour under the frames.
    SheetBuilder(const char* name, uint32_t key, uint32_t blend);
    ~SheetBuilder();
    SheetBuilder(const SheetBuilder&) = delete;
    SheetBuilder& operator=(const SheetBuilder&) = delete;
    // Adds the next shape: draw paints a frame of fw x fh (origin at the frame's top-left) on a
    // transparent cell; the record is trimmed to the painted pixels. Returns the shape number.
    // Ink may reach overLeft pixels left of the frame and overRight right of it (a glyph's
    // hook): it is kept, with a negative offset or a rectangle past the frame's width.
    int Add(int fw, int fh, const DrawFn& draw, int overLeft = 0, int overRight = 0);
    // Adds the next shape as an opaque copy of (x, y, w, h) of a picture, untrimmed, offset 0.
    int AddOpaque(const Picture& pic, int x, int y, int w, int h);
    // Adds a tiny transparent placeholder for a number that is never drawn.
    int AddBlank();
    // Ends the generator with a message unless the next shape added gets `number`: the number
    // the game draws it by (a shape number of the game's assets header).
    void Expect(int number);
    // Pads the sheet with blanks up to `number`, then checks like Expect: a run of shapes that
    // begins at a fixed number, with numbers between the runs that the game never draws.
    void PadTo(int number);
    // The colour under the frames added from now on.
    void SetBlend(uint32_t blend);
    // Blends the frames added from now on over the pixels of picture that lie under them when
    // the frame's top-left is drawn at (x, y) of it (for things that end in a known place).
    // SetBlend goes back to one colour.
    void SetBlendPicture(const Picture& picture, int x, int y);
    int Count() const;
    // Lays the frames out and returns the sheet; its top-left pixel is the key colour.
    Picture Finish();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Selects a font for cairo text: family "Andika" (reading font) or "Quicksand" (rounded titles).
// Exits with a message when the font is not installed.
void UseFont(cairo_t* cr, const char* family, bool bold, double size);

// Writes the picture as a screen file at depth 16 or 15 (pixels converted by cutting low bits;
// a drawn pixel that would equal the key colour at that depth is nudged one step).
void WriteScreenFile(const std::string& path, const Picture& picture, int depth);

// Writes the picture as screen file `name` into modeDir/gfx16/ and modeDir/gfx15/, and a contact
// sheet into the preview folder when previews are on.
void SaveScreen(const std::string& modeDir, const std::string& name, const Picture& picture);

// One shape of a sheet drawn keyed with its offset at (x, y), for composed previews.
struct Placement {
    const Picture* sheet;
    int shape;
    int x, y;
};

// When previews are on, writes name.png: the base picture with the placements drawn over it
// as the games draw shapes (to judge edges and sizes in place).
void SavePreview(const std::string& name, const Picture& base, const std::vector<Placement>& items);

// Turns contact sheets on: one PNG per screen file (each shape in its frame, numbered) in dir.
void SetPreviewDir(const std::string& dir);

// Makes a folder and its parents; ends the generator with a message when it cannot.
void MakeDir(const std::string& path);
