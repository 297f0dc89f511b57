// Screens: the table and its limit, the three kinds of screen, buffer modes and where drawing
// lands, closing, preparing (conversion, surfaces, colour key) and locking.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/program/app.h"
#include "app/services/display.h"
#include "core/banks.h"
#include "core/report.h"
#include "gfx/blitters.h"
#include "gfx/screens.h"
#include "runtime/envs.h"
#include "screens_fixture.h"

namespace {

using Screens = ScreenServices;

// In 5-6-5 layout this is red 31, green 0, blue 31. The tests put it in the corner pixel (0, 0)
// where a transparent colour is wanted.
constexpr uint16_t MAGENTA = 0xF81F;

// Looks at the raw bytes, padding included, so closing has to clear the whole record; resetting
// only the fields that mark it as free would fail here.
bool RecordIsZero(const Screen* s) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < sizeof(Screen); i++)
        if (p[i]) return false;
    return true;
}

// Fills the table, lets each of the three ways to open a screen fail on it, then frees one record
// in the middle and expects the next open to land there.
TEST_F(Screens, The257thScreenIsRefusedAndAClosedRecordIsReused) {
    std::vector<Screen*> opened;
    // The system screen holds the first record.
    for (int i = 1; i < SCREEN_SLOTS; i++) {
        Screen* s = OpenScreen("sheet", SCREEN_SINGLE, 1, 1, 16, PREPARE_DISPLAY);
        ASSERT_NE(s, nullptr) << i << ": " << errorMessage;
        opened.push_back(s);
    }
    // Counted once the table is full, so that any bank a refused open allocates and keeps shows up
    // as a difference below.
    const int banks = LiveBanks();

    // The lambdas capture nothing, which is what lets them convert to plain function pointers.
    // Each one returns true if its open went through.
    struct Case {
        const char* message;
        bool (*open)();
    } cases[] = {
        {"OpenScreen() - Out of screens",
         [] {
             return OpenScreen("one more", SCREEN_SINGLE, 1, 1, 16, PREPARE_DISPLAY) != nullptr;
         }},
        {"OpenRenderZone() - Out of screens",
         [] { return OpenRenderZone("zone", 0, 0, 640, 480) != nullptr; }},
        {"OpenSystemScreen() - Out of screens",
         [] {
             // The result is read from the global pointer: a refused open must leave systemScreen
             // on the screen it already had.
             Screen* before = systemScreen;
             OpenSystemScreen();
             return systemScreen != before;
         }},
    };
    for (const Case& c : cases) {
        // Clears the halt and message of the round before, which would otherwise satisfy the
        // checks of this one.
        ResetAppState();
        EXPECT_FALSE(c.open()) << c.message;
        EXPECT_STREQ(errorMessage, c.message);
        EXPECT_TRUE(AppHalted());
    }
    EXPECT_EQ(LiveBanks(), banks) << "a refused open must not keep a bank";

    ResetAppState();
    // With every other record taken, this gap is the only place for the next screen, so the
    // pointer comparison below is exact.
    Screen* middle = opened[100];
    CloseScreen(middle);
    EXPECT_TRUE(RecordIsZero(middle));
    Screen* again = OpenScreen("again", SCREEN_SINGLE, 2, 2, 16, PREPARE_DISPLAY);
    EXPECT_EQ(again, middle);
    EXPECT_STREQ(again->name, "again");
    EXPECT_FALSE(AppHalted());
}

// Each refusal is told apart by its message, which shows whether OpenScreen or the allocator below
// it turned the size down.
TEST_F(Screens, ImpossibleSizesAreRefusedWithoutAScreen) {
    // An empty picture is the allocator's refusal; negative sides whose product is positive and
    // products beyond the int range could not be allocated honestly and are refused here.
    struct Case {
        // At depth 16 a pixel takes 2 bytes, so 10 x -10 asks for -200 bytes and reaches the
        // allocator. -10 x -10 would come out as a plausible 200 bytes, and 100000 x 100000 needs
        // 20,000,000,000, more than a 32-bit int holds; OpenScreen must stop both itself.
        int width, height, depth;
        const char* message;
    } cases[] = {
        {0, 10, 16, "AllocBank() - Couldn't alloc bank 'primaryscreenbuffer' size 0"},
        {10, 0, 16, "AllocBank() - Couldn't alloc bank 'primaryscreenbuffer' size 0"},
        {10, 10, 0, "AllocBank() - Couldn't alloc bank 'primaryscreenbuffer' size 0"},
        {10, -10, 16, "AllocBank() - Couldn't alloc bank 'primaryscreenbuffer' size -200"},
        {-10, -10, 16, "OpenScreen() - Bad screen size -10 x -10 at depth 16"},
        {100000, 100000, 16, "OpenScreen() - Bad screen size 100000 x 100000 at depth 16"},
    };
    const int banks = LiveBanks();
    const int screens = OpenScreens();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ResetAppState();
        EXPECT_EQ(OpenScreen("sheet", SCREEN_SINGLE, c.width, c.height, c.depth, PREPARE_DISPLAY),
                  nullptr);
        EXPECT_TRUE(AppHalted());
        EXPECT_STREQ(errorMessage, c.message);
        // A failed open has to give back its record as well as any bank, or repeated failures
        // would use up the table.
        EXPECT_EQ(LiveBanks(), banks);
        EXPECT_EQ(OpenScreens(), screens);
    }
}

// A long name is cut to SCREEN_NAME_SIZE - 1 characters, which leaves room for the NUL, and is
// then found by its cut form. An empty name is replaced by "Untitled".
TEST_F(Screens, NamesAreStoredAndFoundExactly) {
    const std::string longName(40, 'n');
    struct Case {
        std::string given, stored;
    } cases[] = {
        {"", "Untitled"},
        {"basic", "basic"},
        {longName, longName.substr(0, SCREEN_NAME_SIZE - 1)},
    };
    for (const Case& c : cases) {
        Screen* s = OpenScreen(c.given.c_str(), SCREEN_SINGLE, 2, 2, 16, PREPARE_DISPLAY);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(std::string(s->name), c.stored);
        EXPECT_EQ(FindScreen(c.stored.c_str()), s);
        CloseScreen(s);
    }
    Screen* s = OpenScreen("basic", SCREEN_SINGLE, 2, 2, 16, PREPARE_DISPLAY);
    // Lookup compares whole names and minds the case: neither a different capital nor a leading
    // part of the name is a match.
    EXPECT_EQ(FindScreen("Basic"), nullptr);
    EXPECT_EQ(FindScreen("basi"), nullptr);
    EXPECT_EQ(FindScreen(""), nullptr) << "free records must not match an empty name";
    EXPECT_EQ(FindScreen("System Screen"), systemScreen);
    EXPECT_EQ(FindScreen("basic"), s);
    EXPECT_FALSE(AppHalted());
}

// Compares the fields a fresh record gets for each kind: the system screen owns the page surfaces,
// a zone borrows them, and a single screen has only its memory buffer until it is prepared.
TEST_F(Screens, OpenedRecordsHoldTheirKindsSurfacesAndClip) {
    Env env{};
    std::strcpy(env.name, "Xub");
    SetCurrentEnv(&env);
    Screen* single = OpenScreen("sheet", SCREEN_SINGLE, 5, 3, 16, PREPARE_DISPLAY);
    // The zone copies the system screen's record whatever mode the system screen is in.
    SetBufferMode(systemScreen, BUFFER_FRAME);
    // The last two arguments are a width and a height, while the clip edges are inclusive: 100 +
    // 200 - 1 = 299 and 50 + 100 - 1 = 149.
    Screen* zone = OpenRenderZone("Xub V1.0", 100, 50, 200, 100);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(zone, nullptr);
    const int backdrop = systemScreen->pageSurfaces[PAGE_BACKDROP];
    ASSERT_GE(backdrop, FIRST_USER_SURFACE);

    EXPECT_STREQ(systemScreen->name, "System Screen");
    EXPECT_EQ(systemScreen->type, SCREEN_SYSTEM);
    EXPECT_EQ(systemScreen->env, nullptr);
    EXPECT_EQ(systemScreen->pageSurfaces[PAGE_BACK], SURFACE_BACK);
    EXPECT_EQ(systemScreen->pageSurfaces[PAGE_PRIMARY], SURFACE_PRIMARY);
    EXPECT_EQ(systemScreen->surfaceA, backdrop);
    EXPECT_EQ(systemScreen->surfaceB, SURFACE_BACK);

    EXPECT_EQ(zone->type, SCREEN_ZONE);
    EXPECT_EQ(zone->env, &env);
    EXPECT_EQ(zone->prepare, PREPARE_DISPLAY);
    EXPECT_EQ(zone->width, displayWidth);
    EXPECT_EQ(zone->depth, displayDepth);
    EXPECT_EQ(zone->pageSurfaces[PAGE_BACKDROP], backdrop);
    // The system screen was put in BUFFER_FRAME just before, so this shows that a new zone starts
    // on the backdrop and does not inherit the mode.
    EXPECT_EQ(zone->bufferMode, BUFFER_BACKDROP);
    EXPECT_EQ(zone->drawSurface, backdrop);
    EXPECT_EQ(zone->restoreCode, RESTORECODE_BACKDROP);
    EXPECT_EQ(zone->clipX1, 100);
    EXPECT_EQ(zone->clipY1, 50);
    EXPECT_EQ(zone->clipX2, 299);
    EXPECT_EQ(zone->clipY2, 149);

    EXPECT_EQ(single->type, SCREEN_SINGLE);
    EXPECT_EQ(single->env, &env);
    EXPECT_EQ(single->bytesPerPixel, 2);
    EXPECT_STREQ(NameBank(single->bufferA), "primaryscreenbuffer");
    EXPECT_EQ(SizeBank(single->bufferA), 5 * 3 * 2);
    EXPECT_EQ(single->pageBanks[PAGE_PRIMARY], single->bufferA);
    EXPECT_EQ(single->pageBanks[PAGE_BACK], nullptr);
    EXPECT_EQ(single->pageBanks[PAGE_BACKDROP], nullptr);
    // -1 means no surface. Drawing therefore goes to bufferA, as the next checks confirm.
    for (int surface : single->pageSurfaces)
        EXPECT_EQ(surface, -1);
    EXPECT_EQ(single->drawSurface, -1);
    EXPECT_EQ(single->drawBuffer, single->bufferA);
    // The clip of a single screen spans the display, not its own 5 x 3 picture, so it can't be
    // relied on to keep drawing inside the buffer.
    EXPECT_EQ(single->clipX2, displayWidth - 1);
    EXPECT_EQ(single->clipY2, displayHeight - 1);
    EXPECT_FALSE(AppHalted());
}

// A single screen has one buffer, so asking for mode 2 is stored as 3 and its restore code stays
// 0. A zone keeps the mode asked for, and modes 1 and 2 give it different restore codes.
TEST_F(Screens, BufferModesSelectTargetAndRestoreCode) {
    Screen* single = OpenScreen("sheet", SCREEN_SINGLE, 4, 4, 16, PREPARE_DISPLAY);
    Screen* zone = OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(zone, nullptr);
    const int backdrop = systemScreen->pageSurfaces[PAGE_BACKDROP];
    // Mode 1 comes last for the zone because it already starts there; after modes 2 and 3 the call
    // has to switch the target back to the backdrop.
    struct Case {
        Screen* screen;
        int asked, stored, restoreCode, surface;
        bool toBufferA;
    } cases[] = {
        {single, 1, 1, 0, -1, true},          {single, 2, 3, 0, -1, true},
        {single, 3, 3, 0, -1, true},          {zone, 2, 2, 4, SURFACE_BACK, false},
        {zone, 3, 3, 0, SURFACE_BACK, false}, {zone, 1, 1, 3, backdrop, false},
    };
    for (const Case& c : cases) {
        SetBufferMode(c.screen, c.asked);
        SCOPED_TRACE(std::string(c.screen->name) + " mode " + std::to_string(c.asked));
        EXPECT_EQ(c.screen->bufferMode, c.stored);
        EXPECT_EQ(c.screen->restoreCode, c.restoreCode);
        EXPECT_EQ(c.screen->drawSurface, c.surface);
        EXPECT_EQ(c.screen->drawBuffer, c.toBufferA ? c.screen->bufferA : nullptr);
    }
}

// Follows real pixels through FillRect, where the test before this one only reads the fields that
// SetBufferMode sets.
TEST_F(Screens, DrawingLandsWhereTheModeSays) {
    Screen* single = OpenScreen("sheet", SCREEN_SINGLE, 4, 4, 16, PREPARE_DISPLAY);
    Screen* zone = OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight);
    ASSERT_NE(zone, nullptr);

    // Mode 1 on the zone: the backdrop, copied to the back page at once.
    SetBufferMode(zone, BUFFER_BACKDROP);
    FillRect(zone, 10, 10, 1, 1, 0x1234);
    EXPECT_EQ(BackdropPixel(10, 10), 0x1234);
    EXPECT_EQ(BackPixel(10, 10), 0x1234);

    // Modes 2 and 3 on the zone: the back page only.
    for (int mode : {BUFFER_FRAME, BUFFER_FRAME_ONLY}) {
        SetBufferMode(zone, mode);
        // Adding the mode to x gives each round its own pixel, so the second can't pass on what
        // the first one drew.
        FillRect(zone, 20 + mode, 20, 1, 1, 0x5678);
        EXPECT_EQ(BackPixel(20 + mode, 20), 0x5678) << mode;
        EXPECT_EQ(BackdropPixel(20 + mode, 20), 0) << mode;
    }

    // Mode 2 on a single screen: its only buffer, and nothing on the display.
    SetBufferMode(single, BUFFER_FRAME);
    FillRect(single, 1, 2, 1, 1, 0x4321);
    EXPECT_EQ(BufferPixel(single, 1, 2), 0x4321);
    EXPECT_EQ(BackPixel(1, 2), 0);
    EXPECT_FALSE(AppHalted());
}

// A zone's surface numbers are copies of the system screen's, so closing it must leave those
// surfaces alone. A single screen owns its surface, buffer and shape table, and all three must go.
TEST_F(Screens, ClosingAZoneFreesNoSurfaceAndClosingASingleScreenFreesItsOwn) {
    Screen* zone = OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight);
    Screen* single = OpenScreen("sheet", SCREEN_SINGLE, 8, 8, 16, PREPARE_DISPLAY);
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(single, nullptr);
    // Attached by hand, as no file is loaded here. It has to come from AllocBank, since closing
    // the screen frees it as a bank.
    single->shapeTable = static_cast<ShapeRecord*>(AllocBank("shapes", 32));
    single->shapeCount = 1;
    PrepareScreen(single);
    // The slot and the pointers are saved now because closing zeroes the record that holds them.
    // Reading them after PrepareScreen matters too: that call binds the surface.
    const int surface = single->surfaceA;
    ASSERT_GE(surface, FIRST_USER_SURFACE);
    void* buffer = single->bufferA;
    void* shapes = single->shapeTable;
    const int backdrop = systemScreen->pageSurfaces[PAGE_BACKDROP];

    CloseScreen(zone);
    EXPECT_TRUE(RecordIsZero(zone));
    EXPECT_EQ(FindScreen("Xub V1.0"), nullptr);
    EXPECT_NE(LockSurface(backdrop, 0, 0, 1, 1), nullptr) << "the backdrop belongs to the system";
    EXPECT_EQ(systemScreen->pageSurfaces[PAGE_BACKDROP], backdrop);
    EXPECT_EQ(systemScreen->drawSurface, backdrop);

    CloseScreen(single);
    EXPECT_TRUE(RecordIsZero(single));
    EXPECT_EQ(FindScreen("sheet"), nullptr);
    EXPECT_EQ(LockSurface(surface, 0, 0, 1, 1), nullptr);
    EXPECT_FALSE(BankLive(buffer));
    EXPECT_FALSE(BankLive(shapes));
    EXPECT_FALSE(AppHalted()) << errorMessage;

    // Comes last because its message replaces whatever errorMessage held, which the check above
    // still prints.
    CloseScreen(nullptr);
    EXPECT_STREQ(errorMessage, "CloseScreen() - Trying to close screen using zeropointer");
}

// A screen belongs to the env that is current when it opens, so the SetCurrentEnv calls between
// the opens decide who owns what.
TEST_F(Screens, CloseEnvScreensClosesOnlyThatEnvsScreens) {
    Env a{}, b{};
    std::strcpy(a.name, "a");
    std::strcpy(b.name, "b");
    SetCurrentEnv(&a);
    OpenScreen("a1", SCREEN_SINGLE, 2, 2, 16, PREPARE_DISPLAY);
    OpenRenderZone("az", 0, 0, 64, 64);
    OpenScreen("a2", SCREEN_SINGLE, 2, 2, 16, PREPARE_DISPLAY);
    SetCurrentEnv(&b);
    OpenScreen("b1", SCREEN_SINGLE, 2, 2, 16, PREPARE_DISPLAY);
    SetCurrentEnv(nullptr);
    // The system screen, a1, az, a2 and b1. After the close below only the system screen, which
    // has no env, and b1 remain.
    ASSERT_EQ(OpenScreens(), 5);

    CloseEnvScreens(&a);
    EXPECT_EQ(FindScreen("a1"), nullptr);
    EXPECT_EQ(FindScreen("az"), nullptr);
    EXPECT_EQ(FindScreen("a2"), nullptr);
    EXPECT_NE(FindScreen("b1"), nullptr);
    EXPECT_EQ(FindScreen("System Screen"), systemScreen);
    EXPECT_NE(LockSurface(systemScreen->pageSurfaces[PAGE_BACKDROP], 0, 0, 1, 1), nullptr);
    EXPECT_EQ(OpenScreens(), 2);
    EXPECT_FALSE(AppHalted());
}

// After PrepareScreen the corner colour is transparent in keyed copies, whether the screen got
// a surface or had to stay in memory because the surface table was full.
TEST_F(Screens, PrepareScreenMakesTheCornerColourTransparent) {
    // The corner (0, 0) supplies the key. Magenta also appears at (2, 0), (1, 1) and (2, 1), so
    // four pixels must be left out and four copied.
    const uint16_t picture[2][4] = {{MAGENTA, 0x1111, MAGENTA, 0x2222},
                                    {0x3333, MAGENTA, MAGENTA, 0x4444}};
    for (bool tableFull : {false, true}) {
        SCOPED_TRACE(tableFull ? "in memory" : "on a surface");
        Env env{};
        SetCurrentEnv(&env);
        Screen* s =
            OpenScreen(tableFull ? "memory" : "bound", SCREEN_SINGLE, 4, 2, 16, PREPARE_DISPLAY);
        // No env is current when the screen is prepared, so the restore count checked below must
        // reach env through the screen's own record.
        SetCurrentEnv(nullptr);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 4; x++)
                SetBufferPixel(s, x, y, picture[y][x]);
        std::vector<int> filler;
        // Takes surfaces until CreateUserSurface returns -1. This must happen before PrepareScreen
        // so that it finds no slot, and the slots are kept so they can be freed at the end of the
        // round.
        if (tableFull)
            for (int slot; (slot = CreateUserSurface(1, 1)) != -1;)
                filler.push_back(slot);

        PrepareScreen(s);
        ASSERT_FALSE(AppHalted()) << errorMessage;
        EXPECT_EQ(s->colourKey, MAGENTA);
        EXPECT_EQ(env.restore, 1);
        if (tableFull) {
            EXPECT_EQ(s->surfaceA, -1);
            EXPECT_EQ(s->drawSurface, -1);
            EXPECT_EQ(s->drawBuffer, s->bufferA);
        } else {
            EXPECT_GE(s->surfaceA, FIRST_USER_SURFACE);
            EXPECT_EQ(s->drawSurface, s->surfaceA);
            EXPECT_EQ(s->pageSurfaces[PAGE_PRIMARY], s->surfaceA);
        }

        Screen* zone = OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight);
        SetBufferMode(zone, BUFFER_FRAME_ONLY);
        // Lays down a colour that the picture doesn't contain. After the keyed copy (50, 50) must
        // still show 0x0F0F, while (51, 50) must show 0x1111.
        FillRect(zone, 50, 50, 4, 2, 0x0F0F);
        CopyRectKeyed(zone, 50, 50, s, 0, 0, 4, 2);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 4; x++)
                EXPECT_EQ(BackPixel(50 + x, 50 + y),
                          picture[y][x] == MAGENTA ? 0x0F0F : picture[y][x])
                    << x << "," << y;
        // Both are closed inside the round because the record of s points to this round's env,
        // which goes out of scope with it.
        CloseScreen(zone);
        CloseScreen(s);
        for (int slot : filler)
            FreeUserSurface(slot);
    }
}

// Preparing converts the pixels to the display's depth before they go to the surface.
TEST_F(Screens, PrepareScreenConvertsToTheDisplayDepth) {
    // From depth 15, 0x7FFF becomes 0xFFDF: green 31 turns into 62 in the wider field, its low bit
    // left 0. From depth 24, the bytes 8, 4, 8 are the smallest that survive, 8 >> 3 = 1 and 4 >>
    // 2 = 1, giving 0x0821.
    struct Case {
        int depth;
        std::vector<uint8_t> pixel; // the first pixel's bytes in that depth
        uint16_t expected;          // in depth 16
    } cases[] = {
        {15, {0xFF, 0x7F}, 0xFFDF},       {15, {0x1F, 0x00}, 0x001F},
        {24, {0xFF, 0xFF, 0xFF}, 0xFFFF}, {24, {0x08, 0x04, 0x08}, 0x0821},
        {16, {0x34, 0x12}, 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        // The width of 3 makes pixel (1, 1) number 1 * 3 + 1 = 4, hence the offset of four pixels
        // in the copy below.
        Screen* s = OpenScreen("pic", SCREEN_SINGLE, 3, 2, c.depth, PREPARE_DISPLAY);
        ASSERT_NE(s, nullptr);
        // Pixel (1, 1) carries the colour; the rest stays 0, the corner colour.
        std::memcpy(static_cast<uint8_t*>(s->bufferA) + 4 * c.pixel.size(), c.pixel.data(),
                    c.pixel.size());
        // Conversion swaps one buffer bank for another, so the count must come out the same
        // afterwards.
        const int banks = LiveBanks();
        PrepareScreen(s);
        ASSERT_FALSE(AppHalted()) << errorMessage;
        EXPECT_EQ(s->depth, 16);
        EXPECT_EQ(s->bytesPerPixel, 2);
        EXPECT_EQ(LiveBanks(), banks) << "the old buffer must be freed";
        EXPECT_STREQ(NameBank(s->bufferA), "primaryscreenbuffer");
        // 12 bytes whatever the depth it came from, since the new buffer is sized for 2-byte
        // pixels.
        EXPECT_EQ(SizeBank(s->bufferA), 3 * 2 * 2);
        EXPECT_EQ(s->pageBanks[PAGE_PRIMARY], s->bufferA);
        EXPECT_EQ(BufferPixel(s, 1, 1), c.expected);
        EXPECT_EQ(GetPixel(s, 1, 1), c.expected) << "read from the bound surface";
        EXPECT_EQ(s->colourKey, 0u);
        CloseScreen(s);
    }
}

// The unchanged pointer and bank count show that no new buffer was made, so pointers into bufferA
// stay valid after such a call.
TEST_F(Screens, ConvertScreenDepthToTheSameDepthChangesNothing) {
    Screen* s = OpenScreen("pic", SCREEN_SINGLE, 2, 2, 15, PREPARE_DISPLAY);
    SetBufferPixel(s, 1, 0, 0x7FFF);
    void* buffer = s->bufferA;
    const int banks = LiveBanks();
    ConvertScreenDepth(s, 15);
    EXPECT_EQ(s->bufferA, buffer);
    EXPECT_EQ(s->depth, 15);
    EXPECT_EQ(BufferPixel(s, 1, 0), 0x7FFF);
    EXPECT_EQ(LiveBanks(), banks);

    // Screens on the display are never converted.
    Screen* zone = OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight);
    ConvertScreenDepth(zone, 15);
    EXPECT_EQ(zone->depth, 16);
    EXPECT_EQ(zone->drawSurface, systemScreen->pageSurfaces[PAGE_BACKDROP]);
    EXPECT_FALSE(AppHalted());
}

// Surfaces hold 16-bit pixels: a screen in another pixel size is not bound and goes on in
// memory (copying its buffer into a surface would write past the surface).
TEST_F(Screens, ScreensOfOtherPixelSizesStayInMemory) {
    for (int depth : {8, 24, 32}) {
        SCOPED_TRACE(depth);
        Screen* s = OpenScreen("pic", SCREEN_SINGLE, 64, 64, depth, PREPARE_DISPLAY);
        ASSERT_NE(s, nullptr);
        static_cast<uint8_t*>(s->bufferA)[0] = 0x5A;
        // Called directly because PrepareScreen would first convert the picture to the display's
        // depth, and the other pixel sizes would never get this far.
        BindScreenSurfaces(s);
        EXPECT_EQ(s->surfaceA, -1);
        EXPECT_EQ(s->drawSurface, -1);
        EXPECT_EQ(s->pageSurfaces[PAGE_PRIMARY], -1);
        // The mask keeps only the first byte of the pixel, the one written above, so one check
        // serves 1, 3 and 4-byte pixels.
        EXPECT_EQ(GetPixel(s, 0, 0) & 0xFF, 0x5Au);
        EXPECT_FALSE(AppHalted()) << errorMessage;
        CloseScreen(s);
    }
}

TEST_F(Screens, LockScreenAddressesTheTargetAndRefusesWhatLiesOutside) {
    Screen* s = OpenScreen("pic", SCREEN_SINGLE, 5, 4, 16, PREPARE_DISPLAY);
    char* base = static_cast<char*>(s->bufferA);
    EXPECT_EQ(LockScreen(s, 0, 0, 5, 4), base);
    // Row 3 of a 5-pixel-wide screen, column 2: (3 * 5 + 2) * 2 = 34 bytes from the start.
    EXPECT_EQ(LockScreen(s, 2, 3, 3, 1), base + (3 * 5 + 2) * 2);
    // A rectangle has to fit as a whole: {4, 0, 2, 1} starts inside but ends at 6, past the width
    // of 5. Column 5 of row 0 would be column 0 of row 1 in memory, so a check on the address
    // alone would miss it.
    struct Rect {
        int x, y, w, h;
    } outside[] = {{-1, 0, 1, 1}, {0, -1, 1, 1}, {4, 0, 2, 1}, {0, 3, 1, 2}, {5, 0, 1, 1}};
    for (const Rect& r : outside)
        EXPECT_EQ(LockScreen(s, r.x, r.y, r.w, r.h), nullptr) << r.x << "," << r.y;

    Screen* zone = OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight);
    // In this mode the zone draws on the back page, so locking the zone must give the same address
    // as locking SURFACE_BACK itself.
    SetBufferMode(zone, BUFFER_FRAME);
    EXPECT_EQ(LockScreen(zone, 7, 9, 1, 1), LockSurface(SURFACE_BACK, 7, 9, 1, 1));
    UnlockScreen(zone);
}

// A zone is a copy of the system screen's record, so without one there is nothing to build it from
// and the open must fail.
TEST_F(Screens, AZoneNeedsTheSystemScreen) {
    CloseScreen(systemScreen);
    // Closing the system screen also clears the global pointer, which OpenRenderZone relies on to
    // notice that it is gone.
    EXPECT_EQ(systemScreen, nullptr);
    ResetAppState();
    EXPECT_EQ(OpenRenderZone("Xub V1.0", 0, 0, 640, 480), nullptr);
    EXPECT_STREQ(errorMessage, "OpenRenderZone() - No system screen");
    // Zero shows both that the system screen's record was released and that the refused zone did
    // not keep one.
    EXPECT_EQ(OpenScreens(), 0);
}

} // namespace
