// Shapes, icons and strings: where the pixels of a shape land (offsets, wrapping at the
// display's edges), invalid numbers, transparency, and strings drawn from a font screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/services/display.h"
#include "core/banks.h"
#include "core/report.h"
#include "gfx/blitters.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "screens_fixture.h"

namespace {

constexpr uint16_t MAGENTA = 0xF81F;

// Pixel (x, y) of a sheet: distinct and never 0, so that a drawn pixel shows where it came from.
uint16_t SheetColour(int x, int y) {
    return uint16_t(0x100 * (y + 1) + x + 1);
}

class Shapes : public ScreenServices {
  protected:
    void SetUp() override {
        ScreenServices::SetUp();
        zone = OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight);
        ASSERT_NE(zone, nullptr);
        SetBufferMode(zone, BUFFER_FRAME_ONLY); // the back page, without restore
    }

    // A 16-bit sheet in memory with SheetColour pixels and the given shape table.
    Screen* MakeSheet(const char* name, int w, int h, const std::vector<ShapeRecord>& shapes) {
        Screen* s = OpenScreen(name, SCREEN_SINGLE, w, h, 16, PREPARE_DISPLAY);
        EXPECT_NE(s, nullptr);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                SetBufferPixel(s, x, y, SheetColour(x, y));
        if (!shapes.empty()) {
            int size = int(shapes.size() * sizeof(ShapeRecord));
            s->shapeTable = static_cast<ShapeRecord*>(AllocBank("shapes", size));
            std::memcpy(s->shapeTable, shapes.data(), size_t(size));
            s->shapeCount = int(shapes.size());
        }
        return s;
    }

    static const uint16_t* BackPage() {
        const uint16_t* p = static_cast<const uint16_t*>(
            LockSurface(SURFACE_BACK, 0, 0, displayWidth, displayHeight));
        UnlockSurface(SURFACE_BACK);
        return p;
    }

    static int DrawnPixels() {
        const uint16_t* p = BackPage();
        int n = 0;
        for (int i = 0; i < displayWidth * displayHeight; i++)
            if (p[i]) n++;
        return n;
    }

    void ClearBackPage() { FillRect(zone, 0, 0, displayWidth, displayHeight, 0); }

    Screen* zone = nullptr;
};

TEST_F(Shapes, SplitWrappedCutsAtTheRightAndBottomEdges) {
    struct Case {
        int x, y, w, h;
        std::vector<WrapPiece> pieces;
    } cases[] = {
        {100, 100, 32, 16, {}},
        {608, 100, 32, 16, {}}, // ends exactly at the right edge
        {100, 464, 32, 16, {}}, // ends exactly at the bottom edge
        {630, 100, 32, 16, {{630, 100, 0, 0, 10, 16}, {0, 100, 10, 0, 22, 16}}},
        {100, 470, 32, 16, {{100, 0, 0, 10, 32, 6}, {100, 470, 0, 0, 32, 10}}},
        {630,
         470,
         32,
         16,
         {{630, 470, 0, 0, 10, 10},
          {0, 470, 10, 0, 22, 10},
          {630, 0, 0, 10, 10, 6},
          {0, 0, 10, 10, 22, 6}}},
    };
    const WrapPiece* first = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const WrapPiece* pieces = nullptr;
        int count = SplitWrapped(c.x, c.y, c.w, c.h, &pieces);
        ASSERT_EQ(count, int(c.pieces.size()));
        ASSERT_NE(pieces, nullptr);
        if (!first) first = pieces;
        EXPECT_EQ(pieces, first) << "one list, overwritten by every call";
        for (int i = 0; i < count; i++) {
            const WrapPiece& got = pieces[i];
            const WrapPiece& want = c.pieces[size_t(i)];
            EXPECT_EQ(got.x, want.x) << i;
            EXPECT_EQ(got.y, want.y) << i;
            EXPECT_EQ(got.sx, want.sx) << i;
            EXPECT_EQ(got.sy, want.sy) << i;
            EXPECT_EQ(got.width, want.width) << i;
            EXPECT_EQ(got.height, want.height) << i;
        }
    }
}

// Every pixel of the shape's rectangle lands at its place wrapped around the display, and
// nothing else is drawn.
TEST_F(Shapes, ShapeWrappedPutsEveryPixelAtItsWrappedPlace) {
    // The rectangle starts at column 4 of the sheet; offset (2, 3).
    Screen* sheet = MakeSheet("sheet", 40, 6, {{4, 1, 32, 4, 2, 3, 40, 8}});
    struct Case {
        int x, y;      // where the shape is drawn
        int left, top; // where the rectangle's top-left lands
    } cases[] = {
        {-12, 100, 630, 103}, // x - 10 with the offset: 10 columns at 630, 22 at 0
        {606, 100, 608, 103}, // ends exactly at the right edge: one piece
        {636, 475, 638, 478}, // both edges: four pieces, the last at (0, 0)
        {100, -5, 102, 478},  // above the top
        {700, 50, 62, 53},    // beyond the right edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ClearBackPage();
        ShapeWrapped(zone, sheet, c.x, c.y, 0);
        const uint16_t* page = BackPage();
        for (int r = 0; r < 4; r++)
            for (int col = 0; col < 32; col++) {
                int px = (c.left + col) % displayWidth, py = (c.top + r) % displayHeight;
                ASSERT_EQ(page[py * displayWidth + px], SheetColour(4 + col, 1 + r))
                    << "column " << col << " row " << r;
            }
        EXPECT_EQ(DrawnPixels(), 32 * 4);
    }
    EXPECT_FALSE(AppHalted());
}

TEST_F(Shapes, ShapeDrawsItsRectangleAtThePositionPlusTheOffset) {
    Screen* sheet =
        MakeSheet("sheet", 16, 16, {{0, 0, 1, 1, 0, 0, 1, 1}, {5, 6, 4, 3, 3, 5, 10, 10}});
    Shape(zone, sheet, 100, 50, 1);
    const uint16_t* page = BackPage();
    for (int r = 0; r < 3; r++)
        for (int col = 0; col < 4; col++)
            EXPECT_EQ(page[(55 + r) * displayWidth + 103 + col], SheetColour(5 + col, 6 + r));
    EXPECT_EQ(DrawnPixels(), 4 * 3);
    EXPECT_EQ(ShapeWidth(sheet, 1), 10);
    EXPECT_EQ(ShapeHeight(sheet, 1), 10);
}

TEST_F(Shapes, InvalidNumbersDrawNothingAndLeaveAnUnshownMessage) {
    Screen* sheet = MakeSheet("sheet", 8, 8, {{0, 0, 4, 4, 0, 0, 4, 4}, {4, 4, 4, 4, 0, 0, 6, 7}});
    Screen* bare = MakeSheet("bare", 8, 8, {});
    struct Case {
        const char* message;
        int (*call)(Screen* dest, Screen* src, int n);
    } ops[] = {
        {"Shape() - Unvalid shape number",
         [](Screen* d, Screen* s, int n) { return Shape(d, s, 10, 10, n), 0; }},
        {"Shape() - Unvalid shape number",
         [](Screen* d, Screen* s, int n) { return ShapeWrapped(d, s, 10, 10, n), 0; }},
        {"Icon() - Unvalid shape number",
         [](Screen* d, Screen* s, int n) { return Icon(d, s, 10, 10, n), 0; }},
        {"ShapeWidth() - Unvalid shape number",
         [](Screen*, Screen* s, int n) { return ShapeWidth(s, n); }},
        {"ShapeHeight() - Unvalid shape number",
         [](Screen*, Screen* s, int n) { return ShapeHeight(s, n); }},
    };
    struct Number {
        Screen* src;
        int n;
    } numbers[] = {{sheet, 2}, {sheet, -1}, {sheet, 1000}, {bare, 0}};
    for (const Case& op : ops)
        for (const Number& num : numbers) {
            SCOPED_TRACE(std::string(op.message) + " " + num.src->name + " " +
                         std::to_string(num.n));
            errorMessage[0] = 0;
            EXPECT_EQ(op.call(zone, num.src, num.n), 0);
            EXPECT_STREQ(errorMessage, op.message);
            EXPECT_FALSE(AppHalted()) << "the message is never shown";
            EXPECT_EQ(DrawnPixels(), 0);
        }
    // The last valid number still works afterwards.
    Shape(zone, sheet, 10, 10, 1);
    EXPECT_EQ(DrawnPixels(), 16);
}

// A prepared sheet whose corner is magenta: Shape leaves magenta out, Icon copies it and
// ignores the offset.
TEST_F(Shapes, IconCopiesTransparentPixelsAndShapeDoesNot) {
    Screen* sheet = MakeSheet("sheet", 8, 4, {{0, 0, 4, 2, 3, 5, 8, 8}});
    SetBufferPixel(sheet, 0, 0, MAGENTA);
    SetBufferPixel(sheet, 2, 1, MAGENTA);
    PrepareScreen(sheet);
    ASSERT_GE(sheet->drawSurface, FIRST_USER_SURFACE);
    ASSERT_EQ(sheet->colourKey, MAGENTA);
    struct Case {
        bool icon;
        int left, top; // where the rectangle lands when drawn at (100, 50)
    } cases[] = {{true, 100, 50}, {false, 103, 55}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon ? "Icon" : "Shape");
        ClearBackPage();
        if (c.icon)
            Icon(zone, sheet, 100, 50, 0);
        else
            Shape(zone, sheet, 100, 50, 0);
        for (int r = 0; r < 2; r++)
            for (int col = 0; col < 4; col++) {
                bool key = (col == 0 && r == 0) || (col == 2 && r == 1);
                uint16_t want = key ? (c.icon ? MAGENTA : 0) : SheetColour(col, r);
                EXPECT_EQ(BackPixel(c.left + col, c.top + r), want) << col << "," << r;
            }
        EXPECT_EQ(DrawnPixels(), c.icon ? 8 : 6);
    }
}

// A font of 200 glyphs: 'A' (5 wide) and 0xC5 (7 wide) have pixels; bytes from 200 have no
// glyph and are skipped without moving on.
TEST_F(Shapes, StringsDrawAndMeasureGlyphsByUnsignedByte) {
    std::vector<ShapeRecord> glyphs(200, ShapeRecord{0, 0, 0, 0, 0, 0, 0, 0});
    glyphs['A'] = {0, 0, 2, 2, 0, 0, 5, 9};
    glyphs[0xC5] = {2, 0, 2, 2, 1, 0, 7, 9};
    Screen* font = MakeSheet("font30", 16, 2, glyphs);
    struct Case {
        const char* text;
        int width;
    } cases[] = {
        {"", 0},
        {"A", 5},
        {"\xC5", 7},
        {"\xE4", 0},
        {"\xFF\xC8", 0},
        {"A\xC5\xE4"
         "A",
         17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShapeStringWidth(font, c.text), c.width) << c.text;

    ShapeString(zone, font, 100, 200,
                "A\xC5\xE4"
                "A");
    // 'A' at 100, 0xC5 at 105 (+1 offset), 0xE4 skipped, 'A' at 112.
    const int placed[][3] = {{100, 0, 0}, {106, 2, 0}, {112, 0, 0}};
    for (const auto& p : placed)
        for (int r = 0; r < 2; r++)
            for (int col = 0; col < 2; col++)
                EXPECT_EQ(BackPixel(p[0] + col, 200 + r), SheetColour(p[1] + col, r))
                    << p[0] << " " << col << "," << r;
    EXPECT_EQ(DrawnPixels(), 3 * 4);
    EXPECT_FALSE(AppHalted());
}

} // namespace
