// The main menu end to end: vorn-headless plays scripted mouse and keyboard input against the
// real data tree; the trace gives the sounds, wipes and mode changes by tick, and captured pages
// are compared pixel by pixel with the menu's own pictures read from data/meny.
//
// Ticks: tick 1 is the menu's set-up call, so menuTime m runs at tick m + 2. A task started by
// the menu is called twice in its start tick (inside Start and again by RunTasks), then once a
// tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/harness.h"
#include "games/menu/menu_assets.h"
#include "gfx/shapes.h"
#include "image/pixels.h"

namespace {

// ---- Running the tool ----

// Runs vorn-headless from the build folder with an input script; captures go to the run's
// folder. frames 0 lets the program end by itself.
ScriptRun RunMenu(const std::string& name, const std::string& script, int frames,
                  const std::vector<std::string>& extra = {}) {
    ScriptRun run = RunScript("menu-" + name, script, frames, extra, 60);
    if (run.code != 0) ADD_FAILURE() << name << ": exit code " << run.code << "\n" << run.errors;
    return run;
}

int FirstTickOf(const ScriptRun& run, const std::string& prefix) {
    std::vector<int> ticks = TicksOf(run, prefix);
    return ticks.empty() ? -1 : ticks.front();
}

bool ReadPage(const ScriptRun& run, int tick, RgbImage* page) {
    return ReadCapture(run.dir, tick, page);
}

// ---- The menu's pictures, read straight from the screen files ----

struct Picture {
    RgbImage image; // as the display shows it at the depth asked for
    std::vector<ShapeRecord> shapes;
};

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

int HeaderInt(const std::string& header, const std::string& key) {
    size_t at = header.find(key);
    return at == std::string::npos ? 0 : std::atoi(header.c_str() + at + key.size());
}

// Reads data/meny/<dir>/<name> ("chunk=NAME size=N" lines ended by NUL, each followed by its
// body) and widens its pixels as the game shows them: from the file's depth to the display's,
// then to 24 bits, with the engine's own conversion.
bool LoadPicture(const std::string& dir, const std::string& name, int displayDepth,
                 Picture* picture) {
    std::ifstream in(BuildDir() + "/data/meny/" + dir + "/" + name, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    std::string header;
    const uint8_t *pixels = nullptr, *palette = nullptr;
    size_t pixelBytes = 0;
    for (size_t at = 0; at < file.size();) {
        const uint8_t* end =
            static_cast<const uint8_t*>(std::memchr(file.data() + at, 0, file.size() - at));
        if (!end) return false;
        std::string line(reinterpret_cast<const char*>(file.data() + at),
                         reinterpret_cast<const char*>(end));
        at = end - file.data() + 1;
        if (line.rfind("chunk=", 0) != 0) return false;
        std::string chunk = line.substr(6, line.find(' ') - 6);
        if (chunk == "EOF") break;
        size_t size = static_cast<size_t>(HeaderInt(line, "size="));
        if (size > file.size() - at) return false;
        const uint8_t* body = file.data() + at;
        if (chunk == "header") header.assign(reinterpret_cast<const char*>(body), size);
        if (chunk == "buffer") pixels = body, pixelBytes = size;
        if (chunk == "palette") palette = body;
        if (chunk == "shapes")
            for (size_t i = 0; i + 32 <= size; i += 32) {
                std::vector<uint8_t> rec(body + i, body + i + 32);
                int32_t v[8];
                for (int k = 0; k < 8; ++k)
                    v[k] = static_cast<int32_t>(Le32(rec, 4 * k));
                picture->shapes.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
            }
        at += size;
    }
    int width = HeaderInt(header, "width="), height = HeaderInt(header, "height=");
    int depth = HeaderInt(header, "depth=");
    if (width <= 0 || height <= 0 || !pixels ||
        pixelBytes < static_cast<size_t>(width) * height * BytesPerPixel(depth))
        return false;
    std::vector<uint8_t> shown(static_cast<size_t>(width) * height * 2);
    CopyImage(shown.data(), displayDepth, pixels, depth, width, height, palette);
    picture->image.width = width;
    picture->image.height = height;
    picture->image.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    CopyImage(picture->image.rgb.data(), 24, shown.data(), displayDepth, width, height, nullptr);
    return true;
}

struct Rect {
    int x, y, w, h;
    bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

bool Masked(const std::vector<Rect>& masks, int x, int y) {
    for (const Rect& r : masks)
        if (r.Holds(x, y)) return true;
    return false;
}

std::string Rgb(const uint8_t* p) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d,%d)", p[0], p[1], p[2]);
    return text;
}

// The number of pixels outside the masks where the page differs from the picture; the first
// few are described in *where.
long CountDifferences(const RgbImage& page, const RgbImage& picture, const std::vector<Rect>& masks,
                      std::string* where) {
    if (page.width != picture.width || page.height != picture.height) return -1;
    long count = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            if (Masked(masks, x, y) || !std::memcmp(page.Pixel(x, y), picture.Pixel(x, y), 3))
                continue;
            if (++count <= 5)
                *where += "  at (" + std::to_string(x) + ", " + std::to_string(y) + ") page " +
                          Rgb(page.Pixel(x, y)) + " picture " + Rgb(picture.Pixel(x, y)) + "\n";
        }
    return count;
}

// The rectangle shape n covers when drawn at (x, y).
Rect ShapeRect(const Picture& sheet, int n, int x, int y) {
    const ShapeRecord& r = sheet.shapes.at(n);
    return {x + r.offsetX, y + r.offsetY, r.width, r.height};
}

// The pixels of shape n that are not the sheet's transparent colour (its top-left pixel) that
// differ from the page when the shape is drawn at (x, y), outside the masks.
long ShapeDifferences(const RgbImage& page, const Picture& sheet, int n, int x, int y,
                      const std::vector<Rect>& masks) {
    const ShapeRecord& r = sheet.shapes.at(n);
    const uint8_t* key = sheet.image.Pixel(0, 0);
    long count = 0;
    for (int j = 0; j < r.height; ++j)
        for (int i = 0; i < r.width; ++i) {
            const uint8_t* s = sheet.image.Pixel(r.x + i, r.y + j);
            int px = x + r.offsetX + i, py = y + r.offsetY + j;
            if (!std::memcmp(s, key, 3) || Masked(masks, px, py)) continue;
            if (std::memcmp(s, page.Pixel(px, py), 3)) ++count;
        }
    return count;
}

// Draws shape n of the sheet onto the picture at (x, y) as Shape does: every pixel but the
// sheet's transparent colour (its top-left pixel) is copied.
void PaintShape(RgbImage* picture, const Picture& sheet, int n, int x, int y) {
    const ShapeRecord& r = sheet.shapes.at(n);
    const uint8_t* key = sheet.image.Pixel(0, 0);
    for (int j = 0; j < r.height; ++j)
        for (int i = 0; i < r.width; ++i) {
            const uint8_t* s = sheet.image.Pixel(r.x + i, r.y + j);
            int px = x + r.offsetX + i, py = y + r.offsetY + j;
            if (std::memcmp(s, key, 3) && px >= 0 && py >= 0 && px < picture->width &&
                py < picture->height)
                std::memcpy(&picture->rgb[(static_cast<size_t>(py) * picture->width + px) * 3], s,
                            3);
        }
}

// The about page and the finished title page as the menu's set-up completes them: the exit
// button painted into "bdabout"; the three buttons, the highlighted exit button and the plates
// with their labels painted into "bdmain".
bool LoadPages(const std::string& dir, int depth, Picture* buttons, Picture* about, Picture* main) {
    if (!LoadPicture(dir, "buttons", depth, buttons) ||
        !LoadPicture(dir, "bdabout", depth, about) || !LoadPicture(dir, "bdmain", depth, main))
        return false;
    PaintShape(&about->image, *buttons, 6, 8, 400);
    static const int paint[][3] = {{0, 183, 72},  {1, 309, 184},  {2, 380, 344}, {7, 8, 400},
                                   {9, 273, 117}, {10, 273, 124}, {9, 397, 232}, {11, 397, 239},
                                   {9, 466, 390}, {12, 466, 397}};
    for (const auto& p : paint)
        PaintShape(&main->image, *buttons, p[0], p[1], p[2]);
    return true;
}

// Where the pointer (shape 13 of "buttons", hot spot (1, 1)) is drawn with the mouse at (x, y).
Rect PointerRect(const Picture& buttons, int x, int y) {
    return ShapeRect(buttons, SHAPE_POINTER, x - 1, y - 1);
}

// ---- The layout ----

// A button's resting place: the hot spot in whole pixels, the inclusive integer bounds of its
// open hot area, the tick of its first hover test and where its shape rests.
struct Button {
    const char* name;
    int cx, cy;
    int left, right, top, bottom;
    int firstTest;
    int shape, drawX, drawY;
};

// The menu buttons start at menuTime 60, 68 and 76 (ticks 62, 70, 78) and fly 108 steps, two of
// them in the start tick: the last step is at start + 106, the first hover test at start + 107.
// Each rests with its centre at a fractional point of the arc (224.27, 114.51), (350.06, 226.77),
// (421.37, 386.31); its hot area is 42 pixels either side, open. The exit button starts at tick
// 78 and glides through 65 positions: its first test is at 78 + 64; its area is (8..78) x
// (400..470), open.
const Button kAbout = {
    "about",      kAboutButton.x,        kAboutButton.y,       183, 266, 73, 156, 169,
    SHAPE_BUTTON, MENU_BUTTON_REST[0].x, MENU_BUTTON_REST[0].y};
const Button kQuiz = {
    "quiz",           kQuizButton.x,         kQuizButton.y,        309, 392, 185, 268, 177,
    SHAPE_BUTTON + 1, MENU_BUTTON_REST[1].x, MENU_BUTTON_REST[1].y};
const Button kSnack = {
    "snack",          kSnackButton.x,        kSnackButton.y,       380, 463, 345, 428, 185,
    SHAPE_BUTTON + 2, MENU_BUTTON_REST[2].x, MENU_BUTTON_REST[2].y};
const Button kExit = {"exit",     kExitButton.x,    kExitButton.y,   9, 77, 401, 469, 142,
                      SHAPE_EXIT, MENU_EXIT_REST.x, MENU_EXIT_REST.y};
// The resting places the hot areas above were worked out for.
static_assert(MENU_BUTTON_REST[0].x == 183 && MENU_BUTTON_REST[0].y == 72 &&
              MENU_BUTTON_REST[1].x == 309 && MENU_BUTTON_REST[1].y == 184 &&
              MENU_BUTTON_REST[2].x == 380 && MENU_BUTTON_REST[2].y == 344 &&
              MENU_EXIT_REST.x == 8 && MENU_EXIT_REST.y == 400);

// ---- Tests ----

// A pointer resting on a button's final place hears "klick2" in the first tick after the button
// arrives, never during its flight; then each entry through an edge of the open hot area plays it
// again, a point one pixel outside counts as leaving, and moving within the area is silent.
TEST(MenuEndToEnd, HoverSoundFromArrivalAndAtTheHotAreaEdges) {
    for (const Button& b : {kAbout, kQuiz, kSnack, kExit}) {
        struct Step {
            int x, y;
            bool inside;
        } steps[] = {
            {b.left - 1, b.cy, false},   {b.left, b.cy, true},     {b.right + 1, b.cy, false},
            {b.right, b.cy, true},       {b.cx, b.top - 1, false}, {b.cx, b.top, true},
            {b.cx, b.bottom + 1, false}, {b.cx, b.bottom, true},   {b.cx, b.cy, true},
        };
        std::string script = Move(0, b.cx, b.cy);
        std::vector<int> expected = {b.firstTest};
        int tick = 190;
        bool wasInside = true;
        for (const Step& s : steps) {
            script += Move(tick, s.x, s.y);
            if (s.inside && !wasInside) expected.push_back(tick);
            wasInside = s.inside;
            tick += 2;
        }
        ScriptRun run = RunMenu(std::string("hover-") + b.name, script, tick + 2);
        EXPECT_EQ(TicksOf(run, "sample klick2 "), expected) << b.name << "\n" << TraceText(run);
        EXPECT_TRUE(TicksOf(run, "sample klick1 ").empty()) << b.name;
    }
}

// Until menuTime 200 (tick 202) a held button only highlights and hums "klick2"; the first tick
// that sees the button held with menuTime 200 reached acts on it.
TEST(MenuEndToEnd, ClicksBeforeMenuTime200OnlyHighlight) {
    Picture buttons;
    ASSERT_TRUE(LoadPicture("gfx16", "buttons", 16, &buttons));
    struct Case {
        int releaseTick;
        int clickTick; // -1: no click
    } cases[] = {{202, -1}, {203, 202}};
    for (const Case& c : cases) {
        std::string script = Move(170, kAbout.cx, kAbout.cy) + "172 down mouse\n" +
                             std::to_string(c.releaseTick) + " up mouse\n";
        ScriptRun run = RunMenu("early", script, 215, {"--capture", "190"});
        std::string shown = "released at " + std::to_string(c.releaseTick) + "\n" + TraceText(run);
        EXPECT_EQ(TicksOf(run, "sample klick2 "), std::vector<int>{170}) << shown;
        if (c.clickTick < 0) {
            EXPECT_TRUE(TicksOf(run, "sample klick1 ").empty()) << shown;
            EXPECT_TRUE(TicksOf(run, "transition ").empty()) << shown;
        } else {
            EXPECT_EQ(TicksOf(run, "sample klick1 "), std::vector<int>{c.clickTick}) << shown;
            EXPECT_EQ(TicksOf(run, "transition start"), std::vector<int>{c.clickTick}) << shown;
        }
        // Held early, the button shows its highlighted shape (3) in its resting place.
        RgbImage page;
        ASSERT_TRUE(ReadPage(run, 190, &page));
        std::vector<Rect> pointer = {PointerRect(buttons, kAbout.cx, kAbout.cy)};
        EXPECT_EQ(
            ShapeDifferences(page, buttons, SHAPE_BUTTON_LIT, kAbout.drawX, kAbout.drawY, pointer),
            0)
            << shown;
        EXPECT_GT(
            ShapeDifferences(page, buttons, SHAPE_BUTTON, kAbout.drawX, kAbout.drawY, pointer), 0)
            << shown;
    }
}

// The about button wipes to "bdabout"; there the menu buttons are neither drawn nor hear the
// pointer or the mouse button, and the exit button wipes back to "bdmain" and the live title
// page, where nothing else has changed.
TEST(MenuEndToEnd, AboutPageHidesTheButtonsAndTheExitButtonLeadsBack) {
    Picture buttons, about, main;
    ASSERT_TRUE(LoadPages("gfx16", 16, &buttons, &about, &main));
    std::string script = Move(240, kAbout.cx, kAbout.cy) + "250 tap mouse\n" +
                         Move(252, kQuiz.cx, kQuiz.cy) + "300 tap mouse\n" +
                         Move(310, kExit.cx, kExit.cy) + "315 tap mouse\n" +
                         Move(370, kSnack.cx, kSnack.cy);
    ScriptRun run = RunMenu("about", script, 380, {"--capture", "300,365,375"});
    std::string trace = TraceText(run);
    EXPECT_EQ(TicksOf(run, "sample klick1 "), (std::vector<int>{250, 315})) << trace;
    EXPECT_EQ(TicksOf(run, "sample klick2 "), (std::vector<int>{240, 310, 370})) << trace;
    EXPECT_EQ(TicksOf(run, "transition start"), (std::vector<int>{250, 315})) << trace;
    EXPECT_EQ(TicksOf(run, "transition end"), (std::vector<int>{296, 361})) << trace;
    EXPECT_EQ(TicksOf(run, "mode "), (std::vector<int>{0, 1})) << "a mode switch\n" << trace;
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.back(), "380 quit 0");

    struct Check {
        int tick;
        const Picture* picture;
        int mouseX, mouseY;
    } checks[] = {
        {300, &about, kQuiz.cx, kQuiz.cy}, // the exit button rests on its painted copy
        {365, &main, kExit.cx, kExit.cy},  // highlighted exit button, as painted in "bdmain"
    };
    for (const Check& c : checks) {
        RgbImage page;
        ASSERT_TRUE(ReadPage(run, c.tick, &page)) << c.tick;
        std::string where;
        EXPECT_EQ(CountDifferences(page, c.picture->image,
                                   {PointerRect(buttons, c.mouseX, c.mouseY)}, &where),
                  0)
            << "tick " << c.tick << "\n"
            << where;
    }
    // Back on the title page the buttons work again.
    RgbImage page;
    ASSERT_TRUE(ReadPage(run, 375, &page));
    std::vector<Rect> pointer = {PointerRect(buttons, kSnack.cx, kSnack.cy)};
    EXPECT_EQ(
        ShapeDifferences(page, buttons, SHAPE_BUTTON_LIT + 2, kSnack.drawX, kSnack.drawY, pointer),
        0);
    EXPECT_EQ(ShapeDifferences(page, buttons, SHAPE_EXIT, kExit.drawX, kExit.drawY, pointer), 0);
}

// The exit button lies in the same place on both pages. A click held on it through the wipe back
// from the about page only leads back: the title page's exit button waits for the mouse button
// to be let go, and a new click then ends the program.
TEST(MenuEndToEnd, ExitClickHeldThroughTheWipeBackDoesNotQuit) {
    std::string script = Move(240, kAbout.cx, kAbout.cy) + "250 tap mouse\n" +
                         Move(300, kExit.cx, kExit.cy) + "310 down mouse\n380 up mouse\n" +
                         "400 tap mouse\n";
    ScriptRun run = RunMenu("exit-held", script, 600);
    std::string trace = TraceText(run);
    EXPECT_EQ(TicksOf(run, "sample klick1 "), (std::vector<int>{250, 310, 400})) << trace;
    EXPECT_EQ(TicksOf(run, "transition start"), (std::vector<int>{250, 310, 400})) << trace;
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.back(), "447 quit 0") << trace;
}

// Escape held in a game wipes back to the menu; the menu does not take the same long press as a
// request to end the program, only a new press after the key was let go.
TEST(MenuEndToEnd, EscapeHeldOutOfAGameDoesNotEndTheProgram) {
    std::string script = Move(240, kQuiz.cx, kQuiz.cy) + "250 tap mouse\n" +
                         "330 down escape\n500 up escape\n560 tap escape\n";
    ScriptRun run = RunMenu("escape-held-game", script, 700);
    std::string trace = TraceText(run);
    std::vector<int> starts = TicksOf(run, "transition start");
    ASSERT_EQ(starts.size(), 3u) << trace;
    EXPECT_EQ(TicksOf(run, "mode MenuMode load").size(), 2u) << trace;
    EXPECT_EQ(starts[2], 560) << trace;
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.back(), "607 quit 0") << trace;
}

// A game button plays "klick1" and chooses; the next menu frame switches modes and the wipe
// into the game's title picture runs at its end; the game loads in the tick after the wipe and
// sets up in the next. Held down, the button acts again in that next frame, but the wipe freezes
// the menu, so there is one wipe. Escape in the game wipes to black and reloads the menu.
TEST(MenuEndToEnd, GameButtonsWipeIntoTheGameAndEscapeReturns) {
    struct Case {
        const Button* button;
        const char* mode;
        const char* picture;
        int releaseTick;
        std::vector<int> clicks;
    } cases[] = {
        {&kQuiz, "QuizMode", "bananas", 251, {250}},
        {&kSnack, "SnackGameMode", "snacks", 260, {250, 251}},
    };
    for (const Case& c : cases) {
        Picture picture;
        ASSERT_TRUE(LoadPicture("gfx16", c.picture, 16, &picture));
        std::string script = Move(240, c.button->cx, c.button->cy) + "250 down mouse\n" +
                             std::to_string(c.releaseTick) + " up mouse\n330 tap escape\n";
        ScriptRun run = RunMenu(std::string("game-") + c.mode, script, 420, {"--capture", "297"});
        std::string trace = std::string(c.mode) + "\n" + TraceText(run);
        EXPECT_EQ(TicksOf(run, "sample klick1 "), c.clicks) << trace;
        std::vector<int> starts = TicksOf(run, "transition start");
        std::vector<int> ends = TicksOf(run, "transition end");
        ASSERT_EQ(starts.size(), 2u) << trace;
        ASSERT_EQ(ends.size(), 2u) << trace;
        EXPECT_EQ(starts[0], 251) << trace;
        EXPECT_EQ(ends[0], starts[0] + 46) << trace;
        EXPECT_EQ(FirstTickOf(run, std::string("mode ") + c.mode + " load"), ends[0] + 1) << trace;
        EXPECT_EQ(FirstTickOf(run, std::string("mode ") + c.mode + " setup"), ends[0] + 2) << trace;
        // The wipe has revealed the whole title picture.
        RgbImage page;
        ASSERT_TRUE(ReadPage(run, ends[0], &page));
        std::string where;
        EXPECT_EQ(CountDifferences(page, picture.image, {}, &where), 0) << c.picture << "\n"
                                                                        << where;
        // Escape in the game: a wipe to black, then the menu from its load call.
        EXPECT_GE(starts[1], 330) << trace;
        EXPECT_LE(starts[1], 332) << trace;
        EXPECT_EQ(ends[1], starts[1] + 46) << trace;
        EXPECT_EQ(TicksOf(run, "mode MenuMode load"), (std::vector<int>{0, ends[1] + 1})) << trace;
        EXPECT_EQ(TicksOf(run, "mode MenuMode setup"), (std::vector<int>{1, ends[1] + 2})) << trace;
    }
}

// Escape at any time, and the exit button on the title page, wipe to black; the menu frame after
// the wipe sets the quit request and the program ends with code 0.
TEST(MenuEndToEnd, EscapeAndTheExitButtonEndTheProgramAfterAWipeToBlack) {
    std::string toAbout = Move(240, kAbout.cx, kAbout.cy) + "250 tap mouse\n";
    struct Case {
        const char* name;
        std::string script;
        int wipeTick;
    } cases[] = {
        {"first frame", "2 tap escape\n", 2},
        // Held since start-up: it counts only once it was let go and pressed again.
        {"held from start-up", "0 down escape\n20 up escape\n30 down escape\n", 30},
        {"intro", "30 tap escape\n", 30},
        {"exit button", Move(240, kExit.cx, kExit.cy) + "250 tap mouse\n", 250},
        {"about page", toAbout + "320 tap escape\n", 320},
        // Pressed while the about wipe runs: the first menu frame after it sees the press.
        {"during a wipe", toAbout + "270 tap escape\n", 297},
    };
    for (const Case& c : cases) {
        ScriptRun run =
            RunMenu("escape", c.script, 600, {"--capture", std::to_string(c.wipeTick + 46)});
        std::string trace = std::string(c.name) + "\n" + TraceText(run);
        EXPECT_EQ(run.code, 0) << trace;
        std::vector<int> starts = TicksOf(run, "transition start");
        std::vector<int> ends = TicksOf(run, "transition end");
        ASSERT_FALSE(starts.empty()) << trace;
        ASSERT_FALSE(ends.empty()) << trace;
        EXPECT_EQ(starts.back(), c.wipeTick) << trace;
        EXPECT_EQ(ends.back(), c.wipeTick + 46) << trace;
        ASSERT_FALSE(run.trace.empty());
        EXPECT_EQ(run.trace.back(), std::to_string(c.wipeTick + 47) + " quit 0") << trace;
        RgbImage page;
        ASSERT_TRUE(ReadPage(run, c.wipeTick + 46, &page)) << c.name;
        long lit = 0;
        for (uint8_t v : page.rgb)
            lit += v != 0;
        EXPECT_EQ(lit, 0) << c.name << ": the page is not black after the wipe";
    }
}

// Once the intro is over the live title page is the picture "bdmain" (which the wipe back from
// the about page reveals), at both display depths; only the pointer and the exit button, which
// "bdmain" holds highlighted, differ.
TEST(MenuEndToEnd, FinishedTitlePageIsTheCompletePicture) {
    struct Case {
        int depth;
        const char* dir;
    } cases[] = {{16, "gfx16"}, {15, "gfx15"}};
    for (const Case& c : cases) {
        Picture buttons, about, main;
        ASSERT_TRUE(LoadPages(c.dir, c.depth, &buttons, &about, &main)) << c.dir;
        const int mouseX = 560, mouseY = 300;
        ScriptRun run = RunMenu(std::string("title-") + c.dir, Move(0, mouseX, mouseY), 300,
                                {"--capture", "300", "--depth", std::to_string(c.depth)});
        RgbImage page;
        ASSERT_TRUE(ReadPage(run, 300, &page)) << c.dir;
        std::vector<Rect> masks = {PointerRect(buttons, mouseX, mouseY),
                                   ShapeRect(buttons, SHAPE_EXIT_LIT, kExit.drawX, kExit.drawY),
                                   ShapeRect(buttons, SHAPE_EXIT, kExit.drawX, kExit.drawY)};
        std::string where;
        EXPECT_EQ(CountDifferences(page, main.image, masks, &where), 0) << c.dir << "\n" << where;
        EXPECT_EQ(ShapeDifferences(page, buttons, SHAPE_EXIT, kExit.drawX, kExit.drawY, {masks[0]}),
                  0)
            << c.dir;
        // The pointer is drawn on top with its hot spot at the mouse.
        EXPECT_EQ(ShapeDifferences(page, buttons, SHAPE_POINTER, mouseX - 1, mouseY - 1, {}), 0)
            << c.dir;
    }
}

} // namespace
