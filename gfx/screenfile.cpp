// screenfile.cpp - loading screen files into new single screens or into existing screens.
//
// A screen file is a chunk-text file: a header with "ID=SCREEN" and the numbers "width=",
// "height=", "depth=", "shapes=", then the chunks "buffer" (the pixels), "palette" (for depth
// 8) and "shapes" (the shape table), each once, then "chunk=EOF". Owns no table. Every file is
// checked before a pixel is copied: no larger than SCREEN_FILE_MAX_BYTES (before a chunk is
// read), the size and depth sane, no data chunk twice (so that a file of many tiny chunks ends
// at once), the pixels and the palette complete, the shape table as long as the header says,
// each of its rectangles inside the picture and each offset and frame size within
// 0..SCREEN_FILE_MAX_SIDE; a file loaded into an existing screen must have that screen's width
// (the pixels are converted as one run). A picture of palette indices goes into a new screen as
// its palette's colours (24 bits), so that it reaches the display's depth later. A refused file
// is reported with its name and leaves nothing behind; so is a failure of a lower service while
// it is read (a chunk size the bank table refuses, a full table), through the report's error
// file.
// Depends on: the report (error report, error file), the display depth, files, chunks, texts,
// pixels, screens, shapes, banks, names (CopyName).
#include "gfx/screenfile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/services/display.h"
#include "core/banks.h"
#include "core/files.h"
#include "core/names.h"
#include "core/report.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "image/chunks.h"
#include "image/pixels.h"
#include "image/texts.h"

namespace {

// What one load holds while the file is read; Release gives it all back.
struct Load {
    FILE* file = nullptr;
    char name[PATH_SIZE] = ""; // the file's path, for messages
    Text* header = nullptr;
    int width = 0, height = 0, depth = 0, shapeCount = 0; // as the header gives them
    Screen* screen = nullptr;                             // the screen loaded into
    Screen* opened = nullptr; // a screen this load opened, closed again when the load fails
    void* pixels = nullptr;
    int pixelsSize = 0;
    void* palette = nullptr;
    int paletteSize = 0;
    void* shapes = nullptr;
    int shapesSize = 0;
};

void FreeIf(void*& bank) {
    if (bank) FreeBank(bank);
    bank = nullptr;
}

// Frees the pixel data and palette, closes the file, frees the header text; on failure also
// the shape table that was not handed over and the screen this load opened.
void Release(Load& load, bool failed) {
    FreeIf(load.pixels);
    FreeIf(load.palette);
    if (failed) {
        FreeIf(load.shapes);
        if (load.opened) CloseScreen(load.opened);
        load.opened = nullptr;
    }
    if (load.file) {
        CloseFile(load.file);
        ClearErrorFile();
    }
    load.file = nullptr;
    if (load.header) FreeText(load.header);
    load.header = nullptr;
}

// The depths a screen file may have: those the conversion takes as a source. Depth 32 is only
// ever a destination, so a picture of it could not be brought to the display's depth.
bool ValidDepth(int depth) {
    return depth == 8 || depth == 15 || depth == 16 || depth == 24;
}

// The depth of the screen a file's pixels go into when the loader opens it: the file's own, but
// for palette indices, which become their palette's colours at 24 bits, since a screen keeps no
// palette for its later conversion to the display's depth.
int ScreenDepthOf(int fileDepth) {
    return fileDepth == 8 ? 24 : fileDepth;
}

// True when every record's rectangle lies inside a width x height picture.
bool ShapesInside(const void* table, int count, int width, int height) {
    const ShapeRecord* records = static_cast<const ShapeRecord*>(table);
    for (int i = 0; i < count; i++) {
        ShapeRecord r;
        std::memcpy(&r, &records[i], sizeof r);
        if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0) return false;
        if (static_cast<long long>(r.x) + r.width > width) return false;
        if (static_cast<long long>(r.y) + r.height > height) return false;
    }
    return true;
}

// True when every record's offset and frame size are ones a picture of at most
// SCREEN_FILE_MAX_SIDE x SCREEN_FILE_MAX_SIDE can use. Drawing adds the offsets to positions
// and strings add up frame widths, so larger numbers would overflow there. An offset may be
// negative: ink that reaches out of its frame (a glyph's hook) lies left of or above it.
bool FramesSane(const void* table, int count) {
    const ShapeRecord* records = static_cast<const ShapeRecord*>(table);
    for (int i = 0; i < count; i++) {
        ShapeRecord r;
        std::memcpy(&r, &records[i], sizeof r);
        if (r.offsetX < -SCREEN_FILE_MAX_SIDE || r.offsetX > SCREEN_FILE_MAX_SIDE) return false;
        if (r.offsetY < -SCREEN_FILE_MAX_SIDE || r.offsetY > SCREEN_FILE_MAX_SIDE) return false;
        if (r.frameWidth < 0 || r.frameWidth > SCREEN_FILE_MAX_SIDE) return false;
        if (r.frameHeight < 0 || r.frameHeight > SCREEN_FILE_MAX_SIDE) return false;
    }
    return true;
}

// Reports why the file is refused; false, for the step that refused it to return.
bool Refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool Refuse(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReportErrorV(format, args);
    va_end(args);
    return false;
}

// Opens the file and reads its header: the screen file mark, a sane size and a known depth.
bool ReadScreenHeader(Load& load, const char* fileName) {
    load.file = OpenFile(fileName, "rb");
    if (!load.file) return false; // reported by the file service
    // The path lives in the file service's stream table only while the file is open.
    CopyName(load.name, StreamName(load.file));
    // Failures further down (a bank, a table, memory) name the file too.
    SetErrorFile(load.name);
    const long long size = StreamSize(load.file);
    if (size > SCREEN_FILE_MAX_BYTES)
        return Refuse("LoadScreen() - '%s' is larger than a screen file may be (%lld bytes, at "
                      "most %lld)",
                      load.name, size, SCREEN_FILE_MAX_BYTES);
    load.header = ReadHeader(load.file);
    if (!load.header) return false; // reported by the chunk reader
    if (!FindString(load.header->buffer, SCREEN_FILE_MARK))
        return Refuse("LoadScreen() - Not a screen file");
    load.width = GetHeaderInt(load.header, SCREEN_WIDTH_KEY);
    load.height = GetHeaderInt(load.header, SCREEN_HEIGHT_KEY);
    load.depth = GetHeaderInt(load.header, SCREEN_DEPTH_KEY);
    load.shapeCount = GetHeaderInt(load.header, SCREEN_SHAPES_KEY);
    if (load.width <= 0 || load.height <= 0 || load.width > SCREEN_FILE_MAX_SIDE ||
        load.height > SCREEN_FILE_MAX_SIDE)
        return Refuse("LoadScreen() - Bad size %d x %d in '%s'", load.width, load.height,
                      load.name);
    if (!ValidDepth(load.depth))
        return Refuse("LoadScreen() - Bad depth %d in '%s'", load.depth, load.name);
    return true;
}

// The screen to load into: the given one, which must have the file's width (the pixels go in
// as one run of width x height: another width would misplace rows), or a new single screen
// that the load closes again when it fails.
bool TakeTarget(Load& load, const char* fileName, int type, int prepare) {
    if (load.screen) {
        if (load.screen->width != load.width)
            return Refuse("LoadScreen() - Width of '%s' does not match the screen", load.name);
        return true;
    }
    load.screen =
        OpenScreen(fileName, type, load.width, load.height, ScreenDepthOf(load.depth), prepare);
    if (!load.screen) return false; // reported by OpenScreen
    load.opened = load.screen;
    return true;
}

// Keeps a data chunk's body in its place of the load; a second chunk of the same name is
// refused. A file holds each data chunk once, so that a file of many tiny chunks can only be
// one of unknown names, whose banks the bank table bounds.
bool KeepChunk(const Load& load, const ChunkRecord& chunk, void*& bank, int& size) {
    if (bank) {
        FreeBank(chunk.bank);
        return Refuse("LoadScreen() - Chunk '%s' twice in '%s'", chunk.name, load.name);
    }
    bank = chunk.bank;
    size = chunk.size;
    return true;
}

// Reads the chunks up to the end line: the pixels, the palette and the shape table, each once.
// Chunks of other names stay in their banks until the env closes.
bool ReadBody(Load& load) {
    for (;;) {
        ChunkRecord chunk = ReadChunk(load.file);
        if (std::strcmp(chunk.name, SCREEN_END_CHUNK) == 0) break;
        bool kept = true;
        if (std::strcmp(chunk.name, SCREEN_BUFFER_CHUNK) == 0)
            kept = KeepChunk(load, chunk, load.pixels, load.pixelsSize);
        else if (std::strcmp(chunk.name, SCREEN_PALETTE_CHUNK) == 0)
            kept = KeepChunk(load, chunk, load.palette, load.paletteSize);
        else if (std::strcmp(chunk.name, SCREEN_SHAPES_CHUNK) == 0)
            kept = KeepChunk(load, chunk, load.shapes, load.shapesSize);
        if (!kept) return false;
    }
    // A damaged chunk or a failed allocation was reported.
    return !AppHalted();
}

// The pixels must be all there, and the palette too for a picture of palette indices.
bool CheckPixels(const Load& load) {
    long long needed = static_cast<long long>(load.width) * load.height * BytesPerPixel(load.depth);
    if (!load.pixels || load.pixelsSize < needed)
        return Refuse("LoadScreen() - Missing or short buffer in '%s'", load.name);
    if (load.depth == 8 && (!load.palette || load.paletteSize < PALETTE_SIZE))
        return Refuse("LoadScreen() - Missing or short palette in '%s'", load.name);
    return true;
}

// Checks the shape table against the picture as cut to the screen and hands it to the screen
// in place of the one it had. A file without one leaves the screen's table as it was.
bool TakeShapes(Load& load, int width, int height) {
    if (!load.shapes) return true;
    if (static_cast<long long>(load.shapesSize) <
        static_cast<long long>(load.shapeCount) * SHAPE_RECORD_SIZE)
        return Refuse("LoadScreen() - Short shape table in '%s'", load.name);
    if (!ShapesInside(load.shapes, load.shapeCount, width, height))
        return Refuse("LoadScreen() - Shape outside the picture in '%s'", load.name);
    if (!FramesSane(load.shapes, load.shapeCount))
        return Refuse("LoadScreen() - Bad shape offset or frame size in '%s'", load.name);
    Screen* screen = load.screen;
    if (screen->shapeTable) FreeBank(screen->shapeTable);
    screen->shapeTable = static_cast<ShapeRecord*>(load.shapes);
    screen->shapeCount = load.shapeCount;
    load.shapes = nullptr;
    return true;
}

// Converts the pixels into the screen's backdrop, its memory or its surface.
bool CopyPixels(const Load& load, int width, int height) {
    Screen* screen = load.screen;
    SetBufferMode(screen, BUFFER_BACKDROP);
    const uint8_t* palette = static_cast<const uint8_t*>(load.palette);
    if (screen->bufferA) {
        CopyImage(screen->bufferA, screen->depth, load.pixels, load.depth, width, height, palette);
    } else {
        void* target = LockScreen(screen, 0, 0, width, height);
        if (target) {
            CopyImage(target, screen->depth, load.pixels, load.depth, width, height, palette);
            UnlockScreen(screen);
        }
    }
    return !AppHalted();
}

} // namespace

Screen* LoadScreen(Screen* screen, const char* fileName, int type, int prepare) {
    Load load;
    load.screen = screen;
    bool loaded = ReadScreenHeader(load, fileName) && TakeTarget(load, fileName, type, prepare) &&
                  ReadBody(load) && CheckPixels(load);
    if (loaded) {
        // The picture is cut to the screen.
        const int width = load.width < load.screen->width ? load.width : load.screen->width;
        const int height = load.height < load.screen->height ? load.height : load.screen->height;
        loaded = TakeShapes(load, width, height) && CopyPixels(load, width, height);
    }
    Release(load, !loaded);
    return loaded ? load.screen : nullptr;
}

Screen* LoadNewScreen(const char* fileName, int type, int prepare) {
    return LoadScreen(nullptr, fileName, type, prepare);
}

Screen* LoadScreenInto(Screen* screen, const char* fileName) {
    return LoadScreen(screen, fileName, 0, 0);
}

void SetScreenFilePrefix(const char* folder) {
    // Room beyond the field, so that a folder too long for it reaches SetPathPrefix whole and
    // is refused there rather than cut to a different folder here.
    char prefix[PATH_SIZE + 8];
    std::snprintf(prefix, sizeof prefix, "%s%s/", folder ? folder : "",
                  displayDepth == 15 ? SCREEN_FOLDER_15 : SCREEN_FOLDER_16);
    SetPathPrefix(prefix);
}

int LoadNewScreens(const char* const* names, int count, Screen** loaded) {
    for (int i = 0; i < count; i++) {
        Screen* screen = LoadNewScreen(names[i], SCREEN_SINGLE, PREPARE_DISPLAY);
        if (loaded) loaded[i] = screen;
        if (!screen) return i;
    }
    return count;
}
