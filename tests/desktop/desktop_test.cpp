// The game's desktop side in-process: window sizes, the search for the data tree, the
// command line and the controller mapping (through SDL's virtual joystick).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/services/input.h"
#include "backends/desktop/box_text.h"
#include "backends/sdl/gamepad.h"
#include "backends/desktop/options.h"
#include "platform/engine.h"
#include "support/harness.h"

namespace {

std::vector<std::string> BoxLines(const std::string& text) {
    std::vector<char> out(text.size() * 2 + 16);
    WrapBoxText(text.c_str(), out.data(), out.size());
    std::vector<std::string> lines;
    std::istringstream in(out.data());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The error box's text fits the screen for any path: short texts stay one line, a path breaks
// between its folders, and of a path as long as the system allows the box keeps what failed
// and, whole, the file's name with the reason.
TEST(ErrorBox, TextIsWrappedSoThatTheNameAndTheReasonShow) {
    EXPECT_EQ(
        BoxLines("OpenFile() - Couldn't open file '/x/backdrop': Is a directory"),
        std::vector<std::string>{"OpenFile() - Couldn't open file '/x/backdrop': Is a directory"});

    std::string path = "/home/elev";
    while (path.size() < 3990)
        path += "/mapp" + std::to_string(path.size());
    path += "/data/meny/gfx16/backdrop";
    const std::string reason = "' is larger than a screen file may be (70000000 bytes)";
    const std::string text = "LoadScreen() - '" + path + reason;
    const std::vector<std::string> lines = BoxLines(text);
    ASSERT_LE(lines.size(), size_t(BOX_MAX_LINES));
    std::string joined;
    for (size_t i = 0; i < lines.size(); i++) {
        EXPECT_LE(lines[i].size(), size_t(BOX_LINE_CHARS)) << i;
        if (lines[i] == BOX_GAP_LINE) continue;
        // Every line but the last ends between two folders.
        if (i + 1 < lines.size()) {
            EXPECT_EQ(lines[i].back(), '/') << lines[i];
        }
        joined += lines[i];
    }
    EXPECT_EQ(joined.rfind("LoadScreen() - '/home/elev/mapp", 0), 0u);
    const std::string end = "/data/meny/gfx16/backdrop" + reason;
    EXPECT_EQ(joined.substr(joined.size() - end.size()), end);
    EXPECT_NE(std::find(lines.begin(), lines.end(), BOX_GAP_LINE), lines.end());

    // A text without a place to break is cut at the line's length.
    EXPECT_EQ(BoxLines(std::string(250, 'x')),
              (std::vector<std::string>{std::string(100, 'x'), std::string(100, 'x'),
                                        std::string(50, 'x')}));
}

TEST(WindowSize, LargestThatFitsTheUsableDesktop) {
    const struct {
        int usableWidth, usableHeight, width, height;
    } cases[] = {
        {1920, 1050, 1280, 960}, {1280, 960, 1280, 960}, {1280, 959, 960, 720},
        {1024, 740, 960, 720},   {1366, 728, 960, 720},  {960, 720, 960, 720},
        {800, 600, 640, 480},    {959, 2000, 640, 480},  {320, 200, 640, 480},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        ChooseWindowSize(c.usableWidth, c.usableHeight, &w, &h);
        EXPECT_EQ(w, c.width) << c.usableWidth << "x" << c.usableHeight;
        EXPECT_EQ(h, c.height) << c.usableWidth << "x" << c.usableHeight;
    }
}

TEST(DataTree, StartDirectoryFirstThenBesideTheProgramThenInstalled) {
    namespace fs = std::filesystem;
    std::string root = MakeWorkDir("data-places");
    std::string start = root + "/start", prefix = root + "/prefix";
    fs::create_directories(start);
    fs::create_directories(prefix + "/bin");
    DataPlaces places;
    ListDataPlaces(start.c_str(), (prefix + "/bin/").c_str(), INSTALLED_DATA_FROM_BIN, &places);
    EXPECT_EQ(std::string(places.dirs[0]), start);
    EXPECT_EQ(std::string(places.dirs[1]), prefix + "/bin");
    EXPECT_EQ(std::string(places.dirs[2]), prefix + "/share/vorn");

    // A data/ without the menu's tree is not a data tree.
    fs::create_directories(start + "/data/other");
    EXPECT_EQ(FindDataPlace(places), -1);
    fs::create_directories(prefix + "/share/vorn/data/meny");
    EXPECT_EQ(FindDataPlace(places), 2);
    fs::create_directories(prefix + "/bin/data/meny");
    EXPECT_EQ(FindDataPlace(places), 1);
    fs::create_directories(start + "/data/meny");
    EXPECT_EQ(FindDataPlace(places), 0);
}

// The installed place follows the install folders' relative path from the program's folder.
TEST(DataTree, InstalledPlaceFollowsTheInstallFolders) {
    const struct {
        const char* exeDir;
        const char* fromBin;
        const char* place;
    } cases[] = {
        {"/usr/local/bin", "../share/vorn", "/usr/local/share/vorn"},
        {"/usr/games", "../share/games/vorn", "/usr/share/games/vorn"},
        {"/opt/vorn/lib/bin/", "../../share/vorn", "/opt/vorn/share/vorn"},
        {"/opt/vorn", "data-here", "/opt/vorn/data-here"},
        {"/opt/vorn", "..", "/opt"},
        {"/usr", "../../share", ""}, // above the root
        {"/", "../share/vorn", ""},
    };
    for (const auto& c : cases) {
        DataPlaces places;
        ListDataPlaces("/start", c.exeDir, c.fromBin, &places);
        EXPECT_STREQ(places.dirs[2], c.place) << c.exeDir << " " << c.fromBin;
    }
}

TEST(DataTree, OverlongDirectoriesAreLeftOut) {
    std::string longDir = "/" + std::string(DATA_PATH_SIZE, 'x');
    DataPlaces places;
    ListDataPlaces(longDir.c_str(), "", INSTALLED_DATA_FROM_BIN, &places);
    for (const auto& dir : places.dirs)
        EXPECT_STREQ(dir, "");
    EXPECT_EQ(FindDataPlace(places), -1);
}

TEST(CommandLine, OptionsAndErrors) {
    const struct {
        std::vector<const char*> args;
        bool ok;
        bool windowed;
        const char* record;
        const char* error;
    } cases[] = {
        {{}, true, false, nullptr, ""},
        {{"--window"}, true, true, nullptr, ""},
        {{"--record", "r.txt", "--window"}, true, true, "r.txt", ""},
        {{"--record"}, false, false, nullptr, "option --record needs a file name"},
        {{"--record", ""}, false, false, nullptr, "option --record needs a file name"},
        {{"--windowed"}, false, false, nullptr, "unknown option '--windowed'"},
        {{"game"}, false, false, nullptr, "unknown option 'game'"},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("vorn")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        GameOptions options;
        char error[128];
        bool ok = ParseGameOptions(static_cast<int>(argv.size()), argv.data(), &options, error,
                                   sizeof error);
        std::string line = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(ok, c.ok) << line;
        EXPECT_STREQ(error, c.error) << line;
        if (!ok) continue;
        EXPECT_EQ(options.windowed, c.windowed) << line;
        EXPECT_STREQ(options.record ? options.record : "", c.record ? c.record : "") << line;
    }
}

// Button and axis numbers of SDL's game controller API.
enum { PAD_A = 0, PAD_B = 1, PAD_BACK = 4, PAD_START = 6, PAD_LSHOULDER = 9, PAD_RSHOULDER = 10 };
enum { PAD_UP = 11, PAD_DOWN = 12, PAD_LEFT = 13, PAD_RIGHT = 14 };
enum { AXIS_LEFTX = 0, AXIS_LEFTY = 1 };

class Gamepad : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetInput();
        if (!OpenGamepads()) GTEST_SKIP() << "no controller support in SDL here";
        ASSERT_GE(AttachVirtualGamepad(), 0);
        PumpGamepadEvents();
        ASSERT_EQ(GamepadCount(), 1) << "the virtual controller was not opened";
    }
    void TearDown() override {
        CloseGamepads();
        ResetInput();
    }
    // Whether the key is down now (its pressed flag is cleared by the query).
    static bool Held(int key) { return KeyDown(key) < 0; }
};

TEST_F(Gamepad, ButtonsPressTheGameKeys) {
    const struct {
        int button;
        std::vector<int> keys;
    } cases[] = {
        {PAD_LEFT, {VK_LEFT}},    {PAD_RIGHT, {VK_RIGHT}},
        {PAD_UP, {VK_UP}},        {PAD_A, {VK_SHIFT, VK_LBUTTON}},
        {PAD_B, {VK_SPACE}},      {PAD_LSHOULDER, {VK_F1}},
        {PAD_RSHOULDER, {VK_F2}}, {PAD_START, {VK_ESCAPE}},
        {PAD_DOWN, {VK_DOWN}},    {PAD_BACK, {VK_P}},
    };
    const int all[] = {VK_LEFT, VK_RIGHT, VK_UP,     VK_SHIFT, VK_LBUTTON, VK_SPACE,
                       VK_F1,   VK_F2,    VK_ESCAPE, VK_DOWN,  VK_P};
    for (const auto& c : cases) {
        SetVirtualGamepadButton(c.button, true);
        PumpGamepadEvents();
        for (int key : all) {
            bool expected = std::find(c.keys.begin(), c.keys.end(), key) != c.keys.end();
            EXPECT_EQ(Held(key), expected) << "button " << c.button << ", key " << key;
        }
        SetVirtualGamepadButton(c.button, false);
        PumpGamepadEvents();
        for (int key : all)
            EXPECT_FALSE(Held(key)) << "button " << c.button << " let go, key " << key;
    }
    // Back pauses the program, as P does; pressed again, it resumes.
    EXPECT_TRUE(AppPaused());
    SetVirtualGamepadButton(PAD_BACK, true);
    PumpGamepadEvents();
    SetVirtualGamepadButton(PAD_BACK, false);
    PumpGamepadEvents();
    EXPECT_FALSE(AppPaused());
}

TEST_F(Gamepad, StickSteersAndSharesKeysWithTheDpad) {
    SetVirtualGamepadAxis(AXIS_LEFTX, -30000);
    SetVirtualGamepadAxis(AXIS_LEFTY, -30000);
    PumpGamepadEvents();
    EXPECT_TRUE(Held(VK_LEFT));
    EXPECT_TRUE(Held(VK_UP));
    EXPECT_FALSE(Held(VK_RIGHT));
    // The d-pad holds left as well: the stick's return to the centre does not let go of it.
    SetVirtualGamepadButton(PAD_LEFT, true);
    SetVirtualGamepadAxis(AXIS_LEFTX, 0);
    SetVirtualGamepadAxis(AXIS_LEFTY, GAMEPAD_DEAD_ZONE - 1000);
    PumpGamepadEvents();
    EXPECT_TRUE(Held(VK_LEFT));
    EXPECT_FALSE(Held(VK_UP)) << "inside the dead zone the stick is centred";
    SetVirtualGamepadButton(PAD_LEFT, false);
    SetVirtualGamepadAxis(AXIS_LEFTX, 30000);
    PumpGamepadEvents();
    EXPECT_FALSE(Held(VK_LEFT));
    EXPECT_TRUE(Held(VK_RIGHT));
}

TEST_F(Gamepad, StickMovesThePointerFromTheMouseAndStaysOnTheDisplay) {
    int x = 100, y = 200;
    GamepadPointer(&x, &y, 640, 480, 1000);
    EXPECT_EQ(x, 100) << "a centred stick leaves the mouse's place";
    SetVirtualGamepadAxis(AXIS_LEFTX, 32767);
    PumpGamepadEvents();
    GamepadPointer(&x, &y, 640, 480, 1100);
    // Full deflection for a tenth of a second: GAMEPAD_POINTER_SPEED / 10 pixels.
    EXPECT_EQ(x, 100 + GAMEPAD_POINTER_SPEED / 10);
    EXPECT_EQ(y, 200);
    // Long waits count as a tenth of a second; the pointer stops at the display's edge.
    for (int t = 2000; t < 20000; t += 1000) {
        x = 0, y = 0; // where the mouse is does not matter while the stick leads
        GamepadPointer(&x, &y, 640, 480, t);
    }
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 200);
}

TEST_F(Gamepad, UnpluggingLetsGoOfItsKeys) {
    SetVirtualGamepadButton(PAD_A, true);
    PumpGamepadEvents();
    ASSERT_TRUE(Held(VK_SHIFT));
    DetachVirtualGamepad();
    PumpGamepadEvents();
    EXPECT_EQ(GamepadCount(), 0);
    EXPECT_FALSE(Held(VK_SHIFT));
    EXPECT_FALSE(Held(VK_LBUTTON));
}

} // namespace
