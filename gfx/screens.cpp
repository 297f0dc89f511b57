// screens.cpp - the screen table: the system screen, render zones and single screens.
//
// Owns one fixed table of SCREEN_SLOTS records, scanned from the first slot; a record is free
// when its prepare mode is 0, and closing a screen clears its record to zero. The system screen
// draws on the display's pages and a backdrop surface; a render zone is a copy of the system
// screen's record that owns none of its surfaces; a single screen holds its picture in the bank
// "primaryscreenbuffer", and once bound an off-screen surface of its own size lies over that
// bank's pixels (the picture is held once, not copied). When no surface can be had, a single
// screen goes on drawing into and from its bank.
// Depends on: the report (error report, AppHalted), the display mode, display (surfaces),
// banks, pixels (CopyImage), pixelwords (a pixel word in memory), the owner token (the current
// env, RequestOwnerRestore).
#include "gfx/screens.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "app/services/display.h"
#include "core/banks.h"
#include "core/names.h"
#include "core/owner.h"
#include "core/report.h"
#include "core/tables.h"
#include "image/pixels.h"
#include "image/pixelwords.h"

Screen* systemScreen = nullptr;

namespace {

Screen screens[SCREEN_SLOTS];

constexpr const char* SYSTEM_SCREEN_NAME = "System Screen";
constexpr const char* SCREEN_BANK_NAME = "primaryscreenbuffer";

// The first free record, or null.
Screen* FreeScreenRecord() {
    return FirstFree(screens, [](const Screen& screen) { return screen.prepare == 0; });
}

// The clip rectangle of a freshly opened screen: its zone, inclusive.
void ClipToZone(Screen* screen) {
    screen->clipX1 = screen->zoneX;
    screen->clipY1 = screen->zoneY;
    screen->clipX2 = screen->zoneX + screen->zoneWidth - 1;
    screen->clipY2 = screen->zoneY + screen->zoneHeight - 1;
}

bool OnDisplay(const Screen* screen) {
    return screen->type == SCREEN_SYSTEM || screen->type == SCREEN_ZONE;
}

// Selects the drawing target and restore code for the stored mode (steps shared by
// SetBufferMode and ReselectBuffer).
void SelectBuffer(Screen* screen, int mode) {
    if (screen->type == SCREEN_SINGLE && mode == BUFFER_FRAME) mode = BUFFER_FRAME_ONLY;
    screen->bufferMode = mode;
    screen->restoreCode = RESTORECODE_NONE;
    switch (mode) {
    case BUFFER_BACKDROP:
        screen->drawBuffer = screen->bufferA;
        screen->drawSurface = screen->surfaceA;
        if (OnDisplay(screen)) screen->restoreCode = RESTORECODE_BACKDROP;
        break;
    case BUFFER_FRAME:
        screen->drawBuffer = screen->bufferB;
        screen->drawSurface = screen->surfaceB;
        if (OnDisplay(screen)) screen->restoreCode = RESTORECODE_PAGE;
        break;
    case BUFFER_FRAME_ONLY:
        if (screen->bufferB || screen->surfaceB != NO_SURFACE) {
            screen->drawBuffer = screen->bufferB;
            screen->drawSurface = screen->surfaceB;
        } else {
            screen->drawBuffer = screen->bufferA;
            screen->drawSurface = screen->surfaceA;
        }
        break;
    default:
        break;
    }
}

} // namespace

void OpenSystemScreen() {
    Screen* screen = FreeScreenRecord();
    if (!screen) {
        ReportErrorf("OpenSystemScreen() - Out of screens");
        return;
    }
    std::memset(screen, 0, sizeof *screen);
    screen->pageSurfaces[PAGE_BACK] = SURFACE_BACK;
    screen->pageSurfaces[PAGE_PRIMARY] = SURFACE_PRIMARY;
    screen->pageSurfaces[PAGE_BACKDROP] = CreateUserSurface(displayWidth, displayHeight);
    screen->surfaceA = screen->pageSurfaces[PAGE_BACKDROP];
    screen->surfaceB = SURFACE_BACK;
    screen->drawSurface = NO_SURFACE;
    CopyName(screen->name, SYSTEM_SCREEN_NAME);
    screen->env = nullptr;
    screen->type = SCREEN_SYSTEM;
    screen->prepare = PREPARE_DISPLAY;
    screen->width = displayWidth;
    screen->height = displayHeight;
    screen->depth = displayDepth;
    screen->bytesPerPixel = SURFACE_BYTES_PER_PIXEL;
    screen->zoneX = 0;
    screen->zoneY = 0;
    screen->zoneWidth = displayWidth;
    screen->zoneHeight = displayHeight;
    SetBufferMode(screen, BUFFER_BACKDROP);
    ClipToZone(screen);
    systemScreen = screen;
}

Screen* OpenRenderZone(const char* name, int x, int y, int width, int height) {
    Screen* screen = FreeScreenRecord();
    if (!screen) {
        ReportErrorf("OpenRenderZone() - Out of screens");
        return nullptr;
    }
    // A zone is drawn through the system screen's surfaces; without them there is nothing to
    // copy, and the record would be taken with no surface at all.
    const Screen* system = FindScreen(SYSTEM_SCREEN_NAME);
    if (!system) {
        ReportErrorf("OpenRenderZone() - No system screen");
        return nullptr;
    }
    *screen = *system;
    CopyName(screen->name, name ? name : "");
    screen->env = currentOwner;
    screen->type = SCREEN_ZONE;
    screen->zoneX = x;
    screen->zoneY = y;
    screen->zoneWidth = width;
    screen->zoneHeight = height;
    SetBufferMode(screen, BUFFER_BACKDROP);
    ClipToZone(screen);
    return screen;
}

Screen* OpenScreen(const char* name, int type, int width, int height, int depth, int prepare) {
    Screen* screen = FreeScreenRecord();
    if (!screen) {
        ReportErrorf("OpenScreen() - Out of screens");
        return nullptr;
    }
    int bytesPerPixel = BytesPerPixel(depth);
    long long size = static_cast<long long>(width) * height * bytesPerPixel;
    // A size of 0 or below is refused by AllocBank with its own report. Negative factors whose
    // product is positive, and sizes beyond the int range, would give a buffer that does not
    // match the screen's rows: refused here.
    bool negative = width < 0 || height < 0 || bytesPerPixel < 0;
    if (size > INT_MAX || size < INT_MIN || (size > 0 && negative)) {
        ReportErrorf("OpenScreen() - Bad screen size %d x %d at depth %d", width, height, depth);
        return nullptr;
    }
    void* buffer = AllocBank(SCREEN_BANK_NAME, static_cast<int>(size));
    if (!buffer) return nullptr; // reported by AllocBank; the record stays free
    std::memset(screen, 0, sizeof *screen);
    CopyName(screen->name, name && name[0] ? name : "Untitled");
    screen->env = currentOwner;
    screen->type = type;
    screen->prepare = prepare;
    screen->width = width;
    screen->height = height;
    screen->depth = depth;
    screen->bytesPerPixel = bytesPerPixel;
    screen->pageBanks[PAGE_PRIMARY] = buffer;
    screen->bufferA = buffer;
    screen->bufferB = nullptr;
    screen->zoneX = 0;
    screen->zoneY = 0;
    screen->zoneWidth = displayWidth;
    screen->zoneHeight = displayHeight;
    for (int& surface : screen->pageSurfaces)
        surface = NO_SURFACE;
    screen->surfaceA = NO_SURFACE;
    screen->surfaceB = NO_SURFACE;
    screen->drawSurface = NO_SURFACE;
    SetBufferMode(screen, BUFFER_BACKDROP);
    ClipToZone(screen);
    return screen;
}

void CloseScreen(Screen* screen) {
    if (!screen) {
        ReportErrorf("CloseScreen() - Trying to close screen using zeropointer");
        return;
    }
    if (screen->type != SCREEN_ZONE) {
        FreeScreenSurfaces(screen);
        for (void* bank : screen->pageBanks)
            if (bank) FreeBank(bank);
        if (screen->shapeTable) FreeBank(screen->shapeTable);
    }
    if (screen == systemScreen) systemScreen = nullptr;
    std::memset(screen, 0, sizeof *screen);
}

void CloseEnvScreens(Env* env) {
    for (Screen& screen : screens) {
        if (AppHalted()) return;
        if (screen.prepare != 0 && screen.env == env) CloseScreen(&screen);
    }
}

Screen* FindScreen(const char* name) {
    if (!name) return nullptr;
    for (Screen& screen : screens)
        if (screen.prepare != 0 && std::strcmp(screen.name, name) == 0) return &screen;
    return nullptr;
}

void SetBufferMode(Screen* screen, int mode) {
    if (!screen || screen->bufferMode == mode) return;
    SelectBuffer(screen, mode);
}

void ReselectBuffer(Screen* screen) {
    if (screen) SelectBuffer(screen, screen->bufferMode);
}

void* LockScreen(Screen* screen, int x, int y, int width, int height) {
    if (!screen) return nullptr;
    if (screen->drawSurface != NO_SURFACE)
        return LockSurface(screen->drawSurface, x, y, width, height);
    if (!screen->drawBuffer) return nullptr;
    // A memory buffer holds exactly width x height pixels: nothing outside it is handed out.
    if (x < 0 || y < 0 || width < 0 || height < 0 ||
        static_cast<long long>(x) + width > screen->width ||
        static_cast<long long>(y) + height > screen->height)
        return nullptr;
    long long offset = (static_cast<long long>(y) * screen->width + x) * screen->bytesPerPixel;
    return static_cast<char*>(screen->drawBuffer) + offset;
}

void UnlockScreen(Screen* screen) {
    if (screen && screen->drawSurface != NO_SURFACE) UnlockSurface(screen->drawSurface);
}

void ScreenClipBounds(const Screen* s, int* x1, int* y1, int* x2, int* y2) {
    *x1 = s->clipX1;
    *y1 = s->clipY1;
    *x2 = s->clipX2;
    *y2 = s->clipY2;
    if (s->type == SCREEN_SINGLE) {
        *x1 = std::max(*x1, 0);
        *y1 = std::max(*y1, 0);
        *x2 = std::min(*x2, s->width - 1);
        *y2 = std::min(*y2, s->height - 1);
    }
}

bool ScreenHasTarget(const Screen* s) {
    return s->drawSurface != NO_SURFACE || s->drawBuffer != nullptr;
}

uint32_t GetPixel(Screen* screen, int x, int y) {
    if (!screen || AppHalted() || !ScreenHasTarget(screen) || screen->bytesPerPixel <= 0) return 0;
    int x1, y1, x2, y2;
    ScreenClipBounds(screen, &x1, &y1, &x2, &y2);
    if (x < x1 || x > x2 || y < y1 || y > y2) return 0;
    const uint8_t* p = static_cast<const uint8_t*>(LockScreen(screen, x, y, 1, 1));
    uint32_t v = p ? ReadPixelWord(p, screen->bytesPerPixel) : 0;
    UnlockScreen(screen);
    return v;
}

void SetColourKey(Screen* screen, uint32_t key) {
    if (!screen) return;
    screen->colourKey = key;
    for (int surface : screen->pageSurfaces)
        if (surface != NO_SURFACE) SetSurfaceColorKey(surface, key);
}

void ConvertScreenDepth(Screen* screen, int depth) {
    if (!screen || OnDisplay(screen) || screen->depth == depth || !screen->bufferA) return;
    void* old = screen->bufferA;
    int bytesPerPixel = BytesPerPixel(depth);
    long long size = static_cast<long long>(screen->width) * screen->height * bytesPerPixel;
    if (bytesPerPixel <= 0 || size <= 0 || size > INT_MAX) {
        ReportErrorf("ConvertScreenDepth() - Bad depth %d for '%s'", depth, screen->name);
        return;
    }
    const char* oldName = NameBank(old);
    if (!oldName) return; // reported by NameBank
    char name[BANK_NAME_SIZE];
    CopyName(name, oldName);
    void* bank = AllocBank(name, static_cast<int>(size));
    if (!bank) return; // reported by AllocBank; the screen keeps its old pixels
    screen->bufferA = bank;
    if (screen->bufferB == old) screen->bufferB = bank;
    if (screen->drawBuffer == old) screen->drawBuffer = bank;
    for (void*& page : screen->pageBanks)
        if (page == old) page = bank;
    CopyImage(bank, depth, old, screen->depth, screen->width, screen->height, nullptr);
    screen->depth = depth;
    screen->bytesPerPixel = bytesPerPixel;
    // Surfaces lie over the banks' pixels: a bound screen is bound again to the new bank.
    const bool bound = screen->surfaceA != NO_SURFACE;
    if (bound) FreeScreenSurfaces(screen);
    FreeBank(old);
    if (bound) BindScreenSurfaces(screen);
}

void BindScreenSurfaces(Screen* screen) {
    if (!screen || OnDisplay(screen)) return;
    // Surfaces hold 16-bit pixels; a screen in any other pixel size stays in memory.
    if (screen->bytesPerPixel != SURFACE_BYTES_PER_PIXEL) return;
    // The surfaces draw in the banks' own pixels; the banks are freed after them (CloseScreen).
    for (int page = 0; page < SCREEN_PAGES; page++)
        if (screen->pageBanks[page] && screen->pageSurfaces[page] == NO_SURFACE)
            screen->pageSurfaces[page] = CreateUserSurfaceOn(
                screen->width, screen->height, static_cast<uint16_t*>(screen->pageBanks[page]));
    screen->surfaceA = NO_SURFACE;
    for (int page = 0; page < SCREEN_PAGES; page++)
        if (screen->bufferA && screen->pageBanks[page] == screen->bufferA)
            screen->surfaceA = screen->pageSurfaces[page];
    screen->surfaceB = NO_SURFACE;
    if (screen->bufferA && screen->surfaceA != NO_SURFACE) {
        void* pixels = LockSurface(screen->surfaceA, 0, 0, screen->width, screen->height);
        if (pixels && pixels != screen->bufferA)
            std::memcpy(pixels, screen->bufferA,
                        static_cast<size_t>(screen->width) * static_cast<size_t>(screen->height) *
                            SURFACE_BYTES_PER_PIXEL);
        UnlockSurface(screen->surfaceA);
    }
    if (screen->env) RequestOwnerRestore(screen->env);
    ReselectBuffer(screen);
}

void FreeScreenSurfaces(Screen* screen) {
    if (!screen || screen->type == SCREEN_ZONE) return;
    for (int& surface : screen->pageSurfaces) {
        if (surface >= FIRST_USER_SURFACE) {
            FreeUserSurface(surface);
            surface = NO_SURFACE;
        }
    }
    screen->surfaceA = NO_SURFACE;
    screen->surfaceB = NO_SURFACE;
    screen->drawSurface = NO_SURFACE;
}

void PrepareScreen(Screen* screen) {
    if (!screen || screen->prepare != PREPARE_DISPLAY) return;
    ConvertScreenDepth(screen, displayDepth);
    BindScreenSurfaces(screen);
    SetColourKey(screen, GetPixel(screen, 0, 0));
    BindScreenSurfaces(screen);
}

Screen* ScreenSlot(int i) {
    if (i < 0 || i >= SCREEN_SLOTS) return nullptr;
    return &screens[i];
}

void ResetScreens() {
    std::memset(screens, 0, sizeof screens);
    systemScreen = nullptr;
}
