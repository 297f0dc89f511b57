// Screen files: loading into new single screens and into the render zone's backdrop, header
// keys and optional chunks, and damaged files, which are refused with a report that names the
// file, without a crash and without leaving a screen, a bank or an open file behind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/program/app.h"
#include "app/services/display.h"
#include "core/banks.h"
#include "core/report.h"
#include "gfx/blitters.h"
#include "gfx/screenfile.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "screenfile_writer.h"
#include "screens_fixture.h"

namespace {

// The number of file descriptors this process has open.
int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        n++;
    return n;
}

std::vector<uint16_t> Pattern(int w, int h) {
    std::vector<uint16_t> pixels;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            pixels.push_back(uint16_t(0x0821 * (x + 1) + 0x1000 * y + 0x20));
    return pixels;
}

class ScreenFiles : public ScreenServices {
  protected:
    void Write(const std::string& name, const ScreenFileSpec& spec) {
        WriteBytes(Path(name), ScreenFileBytes(spec));
    }
};

TEST_F(ScreenFiles, LoadNewScreenGivesANamedScreenOfTheFilesSizeAndDepth) {
    ScreenFileSpec spec;
    spec.width = 4;
    spec.height = 3;
    spec.depth = 15; // kept as it is until the screen is prepared
    spec.pixels = Pattern(4, 3);
    spec.shapes = {{0, 0, 2, 2, 1, 1, 4, 4}, {2, 1, 2, 2, 0, 0, 2, 2}};
    spec.extraChunks = ChunkBytes("comment", "drawn by hand");
    Write("basic", spec);
    const int banks = LiveBanks(), fds = OpenDescriptors();

    Screen* s = LoadNewScreen("basic", SCREEN_SINGLE, PREPARE_DISPLAY);
    ASSERT_NE(s, nullptr) << errorMessage;
    EXPECT_FALSE(AppHalted()) << errorMessage;
    EXPECT_EQ(FindScreen("basic"), s);
    EXPECT_EQ(s->type, SCREEN_SINGLE);
    EXPECT_EQ(s->prepare, PREPARE_DISPLAY);
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->height, 3);
    EXPECT_EQ(s->depth, 15);
    EXPECT_EQ(s->bufferMode, BUFFER_BACKDROP);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(BufferPixel(s, x, y), spec.pixels[size_t(y * 4 + x)]) << x << "," << y;
    ASSERT_EQ(s->shapeCount, 2);
    EXPECT_EQ(std::memcmp(s->shapeTable, spec.shapes.data(), 64), 0);
    // Kept: the screen's buffer, its shape table and the unknown chunk (until the env closes).
    EXPECT_EQ(LiveBanks(), banks + 3);
    EXPECT_EQ(OpenDescriptors(), fds);
}

// The picture goes straight into the backdrop surface, converted to the display's 5-5-5
// pixels, rows in place; a shorter file fills the top rows, a taller one is cut.
class ScreenFilesOn15 : public ScreenFiles {
  protected:
    int DisplayDepth() const override { return 15; }
};

TEST_F(ScreenFilesOn15, LoadScreenIntoTheZoneConvertsIntoTheBackdrop) {
    Screen* zone = OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight);
    ASSERT_NE(zone, nullptr);
    for (int height : {480, 100, 600}) {
        SCOPED_TRACE(height);
        FillRect(zone, 0, 0, displayWidth, displayHeight, 0); // backdrop and back page
        ScreenFileSpec spec;
        spec.width = 640;
        spec.height = height;
        spec.depth = 16;
        spec.pixels = Pattern(640, height);
        Write("backdrop", spec);
        SetBufferMode(zone, BUFFER_FRAME);

        EXPECT_EQ(LoadScreenInto(zone, "backdrop"), zone);
        ASSERT_FALSE(AppHalted()) << errorMessage;
        EXPECT_EQ(zone->bufferMode, BUFFER_BACKDROP);
        const uint16_t* backdrop = static_cast<const uint16_t*>(
            LockSurface(systemScreen->pageSurfaces[PAGE_BACKDROP], 0, 0, 640, 480));
        ASSERT_NE(backdrop, nullptr);
        int wrong = 0, back = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) {
                uint16_t v = y < height ? spec.pixels[size_t(y * 640 + x)] : 0;
                uint16_t want = y < height ? uint16_t(((v >> 1) & 0xFFE0) + (v & 0x1F)) : 0;
                if (backdrop[y * 640 + x] != want) wrong++;
                if (BackPixel(x, y) != 0) back++;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(back, 0) << "the back page waits for the zone's restore";
    }
}

TEST_F(ScreenFiles, LoadScreenIntoASingleScreenConvertsToItsDepth) {
    Screen* s = OpenScreen("page", SCREEN_SINGLE, 4, 3, 16, PREPARE_DISPLAY);
    s->shapeTable = static_cast<ShapeRecord*>(AllocBank("shapes", 32));
    s->shapeCount = 1;
    void* oldShapes = s->shapeTable;
    SetBufferPixel(s, 1, 2, 0x1234);
    ScreenFileSpec spec;
    spec.height = 2;
    spec.depth = 15;
    spec.pixels = {0x7FFF, 0x001F, 0x03E0, 0x7C00, 1, 2, 3, 4};
    spec.shapes = {{0, 0, 1, 1, 0, 0, 1, 1}, {1, 1, 3, 1, 0, 0, 3, 1}};
    Write("page", spec);

    EXPECT_EQ(LoadScreenInto(s, "page"), s);
    ASSERT_FALSE(AppHalted()) << errorMessage;
    const uint16_t want[] = {0xFFDF, 0x001F, 0x07C0, 0xF800, 1, 2, 3, 4};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(BufferPixel(s, i % 4, i / 4), want[i]) << i;
    EXPECT_EQ(BufferPixel(s, 1, 2), 0x1234) << "rows beyond the file stay";
    EXPECT_EQ(s->shapeCount, 2);
    EXPECT_FALSE(BankLive(oldShapes));
}

TEST_F(ScreenFiles, OptionalKeysAndChunks) {
    struct Case {
        const char* what;
        std::function<void(ScreenFileSpec&)> change;
        int shapeCount;
    } cases[] = {
        {"no shapes chunk", [](ScreenFileSpec&) {}, 0},
        {"shapes chunk without the key",
         [](ScreenFileSpec& s) {
             s.shapes = {{0, 0, 1, 1, 0, 0, 1, 1}};
             s.shapesKey = false;
         },
         0},
        {"fewer shapes announced than stored",
         [](ScreenFileSpec& s) {
             s.shapes = {{0, 0, 1, 1, 0, 0, 1, 1}, {1, 0, 1, 1, 0, 0, 1, 1}};
             s.shapesValue = 1;
         },
         1},
        {"frame as large as the largest picture",
         [](ScreenFileSpec& s) {
             s.shapes = {{0, 0, 1, 1, 0, 0, 4096, 4096}};
         },
         1},
        {"extra buffer bytes", [](ScreenFileSpec& s) { s.extraBuffer = std::string(100, '\x55'); },
         0},
        {"unknown chunks", [](ScreenFileSpec& s) { s.extraChunks = ChunkBytes("notes", "x"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenFileSpec spec;
        spec.pixels = Pattern(4, 2);
        c.change(spec);
        Write("pic", spec);
        Screen* s = LoadNewScreen("pic", SCREEN_SINGLE, PREPARE_DISPLAY);
        ASSERT_NE(s, nullptr) << errorMessage;
        EXPECT_EQ(s->shapeCount, c.shapeCount);
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(BufferPixel(s, i % 4, i / 4), spec.pixels[size_t(i)]);
        // Shape 0 is drawn only when the table has it.
        Screen* zone = OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight);
        SetBufferMode(zone, BUFFER_FRAME_ONLY);
        FillRect(zone, 0, 0, 8, 8, 0);
        Shape(zone, s, 2, 2, 0);
        EXPECT_EQ(BackPixel(2, 2), c.shapeCount ? spec.pixels[0] : 0);
        EXPECT_FALSE(AppHalted()) << errorMessage;
        CloseScreen(zone);
        CloseScreen(s);
    }
}

TEST_F(ScreenFiles, DepthEightPicturesNeedTheirPalette) {
    std::string palette(768, '\0');
    palette[3] = palette[4] = palette[5] = char(255);
    palette[6] = 8, palette[7] = 4, palette[8] = 8;
    ScreenFileSpec spec;
    spec.width = 640;
    spec.height = 1;
    spec.depth = 8;
    spec.rawBuffer = std::string(640, '\x01');
    spec.rawBuffer[1] = 2;
    spec.palette = palette;
    Write("pal", spec);

    Screen* zone = OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight);
    ASSERT_EQ(LoadScreenInto(zone, "pal"), zone) << errorMessage;
    EXPECT_EQ(BackdropPixel(0, 0), 0xFFFF);
    EXPECT_EQ(BackdropPixel(1, 0), 0x0821);

    // A new screen takes the palette's colours, so that it can be brought to the display's
    // depth as every screen is.
    Screen* s = LoadNewScreen("pal", SCREEN_SINGLE, PREPARE_DISPLAY);
    ASSERT_NE(s, nullptr) << errorMessage;
    EXPECT_EQ(s->depth, 24);
    const uint8_t* rgb = static_cast<const uint8_t*>(s->bufferA);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rgb), 6), palette.substr(3, 6));
    PrepareScreen(s);
    EXPECT_FALSE(AppHalted()) << errorMessage;
    EXPECT_EQ(s->depth, 16);
    EXPECT_EQ(GetPixel(s, 0, 0), 0xFFFFu);
    EXPECT_EQ(GetPixel(s, 1, 0), 0x0821u);
}

// No file is read that is larger than any screen file may be: it is refused at once, named.
TEST_F(ScreenFiles, AFileLargerThanAnyScreenFileIsRefusedUnread) {
    Write("huge", ScreenFileSpec{});
    std::filesystem::resize_file(Path("huge"), SCREEN_FILE_MAX_BYTES + 1);
    const int banks = LiveBanks();
    EXPECT_EQ(LoadNewScreen("huge", SCREEN_SINGLE, PREPARE_DISPLAY), nullptr);
    EXPECT_EQ(std::string(errorMessage),
              "LoadScreen() - '" + Path("huge") + "' is larger than a screen file may be (" +
                  std::to_string(SCREEN_FILE_MAX_BYTES + 1) + " bytes, at most " +
                  std::to_string(SCREEN_FILE_MAX_BYTES) + ")");
    EXPECT_EQ(LiveBanks(), banks);
}

// Every damaged file is refused with a message that names it; nothing is left behind and an
// existing screen keeps its pixels.
TEST_F(ScreenFiles, DamagedFilesAreRefusedWithTheirName) {
    Screen* existing = OpenScreen("page", SCREEN_SINGLE, 5, 2, 16, PREPARE_DISPLAY);
    SetBufferPixel(existing, 0, 0, 0x1234);
    Screen* zone = OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight);
    struct Case {
        const char* what;
        std::function<void(ScreenFileSpec&)> change;
        Screen* into;
        const char* message;
        size_t cutEnd = 0; // bytes cut off the end of the file
    } cases[] = {
        {"missing buffer", [](ScreenFileSpec& s) { s.buffer = false; }, nullptr,
         "LoadScreen() - Missing or short buffer in '"},
        {"short buffer", [](ScreenFileSpec& s) { s.bufferCut = 1; }, nullptr,
         "LoadScreen() - Missing or short buffer in '"},
        {"short buffer into the zone",
         [](ScreenFileSpec& s) {
             s.width = 640;
             s.height = 3;
             s.pixels = Pattern(640, 3);
             s.bufferCut = 2;
         },
         zone, "LoadScreen() - Missing or short buffer in '"},
        {"other width into a screen", [](ScreenFileSpec&) {}, existing,
         "LoadScreen() - Width of '"},
        {"other width into the zone", [](ScreenFileSpec&) {}, zone, "LoadScreen() - Width of '"},
        {"shape right of the picture",
         [](ScreenFileSpec& s) {
             s.shapes = {{0, 0, 1, 1, 0, 0, 1, 1}, {3, 0, 2, 1, 0, 0, 2, 1}};
         },
         nullptr, "LoadScreen() - Shape outside the picture in '"},
        {"shape below the picture",
         [](ScreenFileSpec& s) {
             s.shapes = {{0, 1, 1, 2, 0, 0, 1, 1}};
         },
         nullptr, "LoadScreen() - Shape outside the picture in '"},
        {"shape left of the picture",
         [](ScreenFileSpec& s) {
             s.shapes = {{-1, 0, 1, 1, 0, 0, 1, 1}};
         },
         nullptr, "LoadScreen() - Shape outside the picture in '"},
        {"shape of negative width",
         [](ScreenFileSpec& s) {
             s.shapes = {{2, 0, -2, 1, 0, 0, 1, 1}};
         },
         nullptr, "LoadScreen() - Shape outside the picture in '"},
        {"shape reaching past the int range",
         [](ScreenFileSpec& s) {
             s.shapes = {{2, 0, 0x7FFFFFFF, 1, 0, 0, 1, 1}};
         },
         nullptr, "LoadScreen() - Shape outside the picture in '"},
        // Offsets and frame sizes are added up when shapes and strings are drawn: numbers no
        // picture of at most 4096 x 4096 can use would overflow there.
        {"frame width near 2^31",
         [](ScreenFileSpec& s) {
             s.shapes = {{0, 0, 1, 1, 0, 0, 1, 1}, {0, 0, 1, 1, 0, 0, 0x7FFFFFF0, 1}};
         },
         nullptr, "LoadScreen() - Bad shape offset or frame size in '"},
        {"frame height past the largest picture",
         [](ScreenFileSpec& s) {
             s.shapes = {{0, 0, 1, 1, 0, 0, 1, 4097}};
         },
         nullptr, "LoadScreen() - Bad shape offset or frame size in '"},
        {"negative frame width",
         [](ScreenFileSpec& s) {
             s.shapes = {{0, 0, 1, 1, 0, 0, -1, 1}};
         },
         nullptr, "LoadScreen() - Bad shape offset or frame size in '"},
        {"x offset near 2^31",
         [](ScreenFileSpec& s) {
             s.shapes = {{0, 0, 1, 1, 0x7FFFFFFF, 0, 1, 1}};
         },
         nullptr, "LoadScreen() - Bad shape offset or frame size in '"},
        {"y offset of the int minimum",
         [](ScreenFileSpec& s) {
             s.shapes = {{0, 0, 1, 1, 0, INT32_MIN, 1, 1}};
         },
         nullptr, "LoadScreen() - Bad shape offset or frame size in '"},
        {"short shape table",
         [](ScreenFileSpec& s) {
             s.shapes = {{0, 0, 1, 1, 0, 0, 1, 1}};
             s.shapesValue = 2;
         },
         nullptr, "LoadScreen() - Short shape table in '"},
        {"width 0", [](ScreenFileSpec& s) { s.width = 0; }, nullptr, "LoadScreen() - Bad size"},
        {"negative height", [](ScreenFileSpec& s) { s.height = -2; }, nullptr,
         "LoadScreen() - Bad size"},
        {"huge height", [](ScreenFileSpec& s) { s.height = 100000; }, nullptr,
         "LoadScreen() - Bad size"},
        {"depth 12", [](ScreenFileSpec& s) { s.depth = 12; }, nullptr,
         "LoadScreen() - Bad depth 12"},
        // Depth 32 is only ever a destination: it cannot be brought to the display's depth.
        {"depth 32",
         [](ScreenFileSpec& s) {
             s.depth = 32;
             s.rawBuffer = std::string(32, '\x01');
         },
         nullptr, "LoadScreen() - Bad depth 32"},
        {"depth 32 into the zone",
         [](ScreenFileSpec& s) {
             s.width = 640;
             s.height = 1;
             s.depth = 32;
             s.rawBuffer = std::string(640 * 4, '\x01');
         },
         zone, "LoadScreen() - Bad depth 32"},
        // A file holds each data chunk once: a file of many tiny ones ends at the second.
        {"buffer twice",
         [](ScreenFileSpec& s) { s.extraChunks = ChunkBytes(SCREEN_BUFFER_CHUNK, "x"); }, nullptr,
         "LoadScreen() - Chunk 'buffer' twice in '"},
        {"palette twice",
         [](ScreenFileSpec& s) {
             s.depth = 8;
             s.rawBuffer = std::string(8, '\x01');
             s.palette = std::string(768, '\x07');
             s.extraChunks = ChunkBytes(SCREEN_PALETTE_CHUNK, s.palette);
         },
         nullptr, "LoadScreen() - Chunk 'palette' twice in '"},
        {"depth 8 without palette",
         [](ScreenFileSpec& s) {
             s.depth = 8;
             s.rawBuffer = std::string(8, '\x01');
         },
         nullptr, "LoadScreen() - Missing or short palette in '"},
        {"depth 8 with a short palette",
         [](ScreenFileSpec& s) {
             s.depth = 8;
             s.rawBuffer = std::string(8, '\x01');
             s.palette = std::string(300, '\x07');
         },
         nullptr, "LoadScreen() - Missing or short palette in '"},
        {"file cut inside the buffer", [](ScreenFileSpec&) {}, nullptr,
         "ReadChunk() - Damaged chunk file '", 14},
        {"file without its end line", [](ScreenFileSpec&) {}, nullptr,
         "ReadChunk() - Damaged chunk file '", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetAppState();
        ScreenFileSpec spec;
        spec.pixels = Pattern(4, 2);
        c.change(spec);
        std::string bytes = ScreenFileBytes(spec);
        bytes.resize(bytes.size() - c.cutEnd);
        WriteBytes(Path("broken"), bytes);
        const int banks = LiveBanks(), screens = OpenScreens(), fds = OpenDescriptors();

        Screen* s = c.into ? LoadScreenInto(c.into, "broken")
                           : LoadNewScreen("broken", SCREEN_SINGLE, PREPARE_DISPLAY);
        EXPECT_EQ(s, nullptr);
        EXPECT_TRUE(AppHalted());
        EXPECT_EQ(std::string(errorMessage).rfind(c.message, 0), 0u) << errorMessage;
        EXPECT_NE(std::string(errorMessage).find(Path("broken")), std::string::npos)
            << errorMessage;
        EXPECT_EQ(FindScreen("broken"), nullptr);
        EXPECT_EQ(OpenScreens(), screens);
        EXPECT_EQ(LiveBanks(), banks);
        EXPECT_EQ(OpenDescriptors(), fds);
    }
    EXPECT_EQ(BufferPixel(existing, 0, 0), 0x1234);
    EXPECT_EQ(existing->shapeCount, 0);
}

TEST_F(ScreenFiles, RefusedBeforeAnyScreenIsMade) {
    ScreenFileSpec spec;
    spec.marker = false;
    Write("notscreen", spec);
    const int banks = LiveBanks(), fds = OpenDescriptors();
    EXPECT_EQ(LoadNewScreen("notscreen", SCREEN_SINGLE, PREPARE_DISPLAY), nullptr);
    // Found while the file is read: the report names it.
    EXPECT_EQ(std::string(errorMessage),
              "LoadScreen() - Not a screen file while reading '" + Path("notscreen") + "'");
    EXPECT_EQ(OpenScreens(), 1);
    EXPECT_EQ(LiveBanks(), banks);
    EXPECT_EQ(OpenDescriptors(), fds);

    ResetAppState();
    EXPECT_EQ(LoadNewScreen("missing", SCREEN_SINGLE, PREPARE_DISPLAY), nullptr);
    EXPECT_EQ(std::string(errorMessage).rfind("OpenFile() - Couldn't open file", 0), 0u);

    // With the table full, the load stops at the failed open.
    ResetAppState();
    Write("basic", ScreenFileSpec{});
    while (OpenScreens() < SCREEN_SLOTS)
        ASSERT_NE(OpenScreen("filler", SCREEN_SINGLE, 1, 1, 16, PREPARE_DISPLAY), nullptr);
    const int fullBanks = LiveBanks();
    EXPECT_EQ(LoadNewScreen("basic", SCREEN_SINGLE, PREPARE_DISPLAY), nullptr);
    EXPECT_EQ(std::string(errorMessage),
              "OpenScreen() - Out of screens while reading '" + Path("basic") + "'");
    EXPECT_EQ(LiveBanks(), fullBanks);
    EXPECT_EQ(OpenDescriptors(), fds);
}

} // namespace
