// screenfile.cpp - loading screen files into new single screens or into existing screens.
//
// A screen file is a chunk-text file: a header with "ID=SCREEN" and the numbers "width=",
// "height=", "depth=", "shapes=", then the chunks "buffer" (the pixels), "palette" (for depth
// 8) and "shapes" (the shape table), then "chunk=EOF". Owns no table. Every file is checked
// before a pixel is copied: the size and depth must be sane, the pixels and the palette
// complete, the shape table as long as the header says, each of its rectangles inside the
// picture and each offset and frame size within 0..SCREEN_FILE_MAX_SIDE; a file loaded into an
// existing screen must have that screen's width (the pixels are converted as one run). A refused
// file is reported with its name and leaves nothing behind. Depends on: the report (error report),
// the display depth, files, chunks, texts, pixels, screens, shapes, banks.
#include "gfx/screenfile.h"

#include <cstdio>
#include <cstring>

#include "app/display.h"
#include "core/banks.h"
#include "core/files.h"
#include "core/report.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "image/chunks.h"
#include "image/pixels.h"
#include "image/texts.h"

// The largest width or height a screen file may have.
constexpr int SCREEN_FILE_MAX_SIDE = 4096;

namespace {

// What one load holds while the file is read; Release gives it all back.
struct Load {
    FILE* file = nullptr;
    Text* header = nullptr;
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
    if (load.file) CloseFile(load.file);
    load.file = nullptr;
    if (load.header) FreeText(load.header);
    load.header = nullptr;
}

bool ValidDepth(int depth) {
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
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

} // namespace

Screen* LoadScreen(Screen* screen, const char* fileName, int type, int prepare) {
    Load load;
    load.file = OpenFile(fileName, "rb");
    if (!load.file) return nullptr; // reported by the file service
    const char* path = StreamName(load.file);
    // The path lives in the file service's stream table only while the file is open.
    char name[PATH_FIELD_SIZE];
    std::snprintf(name, sizeof name, "%s", path);

    load.header = ReadHeader(load.file);
    if (!load.header) {
        Release(load, true);
        return nullptr;
    }
    if (!FindString(load.header->buffer, "ID=SCREEN")) {
        ReportErrorf("LoadScreen() - Not a screen file");
        Release(load, true);
        return nullptr;
    }
    int width = GetHeaderInt(load.header, "width=");
    int height = GetHeaderInt(load.header, "height=");
    int depth = GetHeaderInt(load.header, "depth=");
    int shapeCount = GetHeaderInt(load.header, "shapes=");

    if (width <= 0 || height <= 0 || width > SCREEN_FILE_MAX_SIDE ||
        height > SCREEN_FILE_MAX_SIDE) {
        ReportErrorf("LoadScreen() - Bad size %d x %d in '%s'", width, height, name);
        Release(load, true);
        return nullptr;
    }
    if (!ValidDepth(depth)) {
        ReportErrorf("LoadScreen() - Bad depth %d in '%s'", depth, name);
        Release(load, true);
        return nullptr;
    }
    if (screen && screen->width != width) {
        // The pixels go in as one run of width x height: another width would misplace rows.
        ReportErrorf("LoadScreen() - Width of '%s' does not match the screen", name);
        Release(load, true);
        return nullptr;
    }
    if (!screen) {
        screen = OpenScreen(fileName, type, width, height, depth, prepare);
        if (!screen) { // reported by OpenScreen
            Release(load, true);
            return nullptr;
        }
        load.opened = screen;
    }

    for (;;) {
        ChunkRecord chunk = ReadChunk(load.file);
        if (std::strcmp(chunk.name, "EOF") == 0) break;
        if (std::strcmp(chunk.name, "buffer") == 0) {
            FreeIf(load.pixels);
            load.pixels = chunk.bank;
            load.pixelsSize = chunk.size;
        } else if (std::strcmp(chunk.name, "palette") == 0) {
            FreeIf(load.palette);
            load.palette = chunk.bank;
            load.paletteSize = chunk.size;
        } else if (std::strcmp(chunk.name, "shapes") == 0) {
            FreeIf(load.shapes);
            load.shapes = chunk.bank;
            load.shapesSize = chunk.size;
        }
        // Chunks of other names stay in their banks until the env closes.
    }
    if (AppHalted()) { // a damaged chunk or a failed allocation was reported
        Release(load, true);
        return nullptr;
    }

    long long needed = static_cast<long long>(width) * height * BytesPerPixel(depth);
    if (!load.pixels || load.pixelsSize < needed) {
        ReportErrorf("LoadScreen() - Missing or short buffer in '%s'", name);
        Release(load, true);
        return nullptr;
    }
    if (depth == 8 && (!load.palette || load.paletteSize < PALETTE_SIZE)) {
        ReportErrorf("LoadScreen() - Missing or short palette in '%s'", name);
        Release(load, true);
        return nullptr;
    }

    // Cut the size to the screen.
    if (width > screen->width) width = screen->width;
    if (height > screen->height) height = screen->height;

    if (load.shapes) {
        if (static_cast<long long>(load.shapesSize) < static_cast<long long>(shapeCount) * 32) {
            ReportErrorf("LoadScreen() - Short shape table in '%s'", name);
            Release(load, true);
            return nullptr;
        }
        if (!ShapesInside(load.shapes, shapeCount, width, height)) {
            ReportErrorf("LoadScreen() - Shape outside the picture in '%s'", name);
            Release(load, true);
            return nullptr;
        }
        if (!FramesSane(load.shapes, shapeCount)) {
            ReportErrorf("LoadScreen() - Bad shape offset or frame size in '%s'", name);
            Release(load, true);
            return nullptr;
        }
        if (screen->shapeTable) FreeBank(screen->shapeTable);
        screen->shapeTable = static_cast<ShapeRecord*>(load.shapes);
        screen->shapeCount = shapeCount;
        load.shapes = nullptr;
    }

    SetBufferMode(screen, 1);
    const uint8_t* palette = static_cast<const uint8_t*>(load.palette);
    if (screen->bufferA) {
        CopyImage(screen->bufferA, screen->depth, load.pixels, depth, width, height, palette);
    } else {
        void* target = LockScreen(screen, 0, 0, width, height);
        if (target) {
            CopyImage(target, screen->depth, load.pixels, depth, width, height, palette);
            UnlockScreen(screen);
        }
    }
    if (AppHalted()) {
        Release(load, true);
        return nullptr;
    }
    Release(load, false);
    return screen;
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
    char prefix[PATH_FIELD_SIZE + 8];
    std::snprintf(prefix, sizeof prefix, "%sgfx%d/", folder ? folder : "",
                  displayDepth == 15 ? 15 : 16);
    SetPathPrefix(prefix);
}

int LoadNewScreens(const char* const* names, int count, Screen** loaded) {
    for (int i = 0; i < count; i++) {
        Screen* screen = LoadNewScreen(names[i], SCREEN_SINGLE, 2);
        if (loaded) loaded[i] = screen;
        if (!screen) return i;
    }
    return count;
}
