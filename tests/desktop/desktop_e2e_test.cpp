// The game as a desktop program, end to end: its command line, start-up without a display,
// vorn-headless's capture directory, the installed files and the installed game, the window's
// size on small and large screens, and a recorded session replayed headless.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "support/xsession.h"
#include "e2e/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr char NO_DISPLAY_MESSAGE[] = "No display found (is DISPLAY or WAYLAND_DISPLAY set?)";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

// Waits up to seconds for a trace file to hold at least `times` lines that end in event.
bool TraceShows(const std::string& path, const std::string& event, double seconds, int times = 1) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    for (;;) {
        int seen = 0;
        for (const std::string& line : ReadTrace(path))
            if (line.size() >= event.size() &&
                line.compare(line.size() - event.size(), event.size(), event) == 0)
                ++seen;
        if (seen >= times) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Sleep(0.1);
    }
}

// Waits up to ten seconds for a window to have the wanted size (the game's pace depends on the
// machine's load); false, with the last size seen, when it does not.
bool SizeBecomes(const XServer& x, const std::string& id, int width, int height, int* w, int* h) {
    for (int i = 0; i < 50; ++i) {
        if (x.WindowSize(id, w, h) && *w == width && *h == height) return true;
        Sleep(0.2);
    }
    return false;
}

// A trace line with the voice number of a "sample" or "stop" event left out.
std::string WithoutVoice(const std::string& line) {
    std::vector<std::string> words;
    std::stringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    if (words.size() == 5 && words[1] == "sample") words[3] = "?";
    if (words.size() == 3 && words[1] == "stop") words[2] = "?";
    std::string out;
    for (const std::string& word : words)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

// Pixels of a screenshot's top-left 640 x 480 that match a 640 x 480 page within a small
// tolerance per channel, as a share of all.
double ShareLike(const RgbImage& screen, const RgbImage& page) {
    long same = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t* a = screen.Pixel(x, y);
            const uint8_t* b = page.Pixel(x, y);
            bool close = true;
            for (int c = 0; c < 3; ++c)
                close = close && std::abs(int(a[c]) - int(b[c])) <= 12;
            same += close ? 1 : 0;
        }
    return double(same) / (640.0 * 480.0);
}

TEST(Vorn, HelpVersionAndBadOptions) {
    const struct {
        std::vector<std::string> args;
        int code;
        const char* out;
        const char* err;
    } cases[] = {
        {{"--help"}, 0, "usage: vorn [--window]", ""},
        {{"--version"}, 0, "vorn " VORN_VERSION "\n", ""},
        {{"--fullscreen"}, 2, "", "vorn: unknown option '--fullscreen'\nusage: vorn"},
        {{"--window", "extra"}, 2, "", "unknown option 'extra'"},
        {{"--record"}, 2, "", "option --record needs a file name"},
        {{"--record", "/nonexistent-dir/r.txt"}, 2, "", "cannot write the recording"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {BuildDir() + "/vorn"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string out, err;
        // No display either: an option that started the game would fail with code 1.
        int code = RunProgram(argv, "", {"-DISPLAY", "-WAYLAND_DISPLAY"}, &out, &err, 10);
        EXPECT_EQ(code, c.code) << c.args[0] << ": " << err;
        EXPECT_TRUE(Contains(out, c.out)) << c.args[0] << ": " << out;
        EXPECT_TRUE(Contains(err, c.err)) << c.args[0] << ": " << err;
    }
}

TEST(Vorn, WithoutADisplayEndsAtOnceWithAMessage) {
    std::string err;
    auto begin = std::chrono::steady_clock::now();
    int code = RunProgram({BuildDir() + "/vorn"}, MakeWorkDir("no-display"),
                          {"-DISPLAY", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER"}, nullptr, &err, 10);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_EQ(code, 1) << err;
    EXPECT_TRUE(Contains(err, NO_DISPLAY_MESSAGE)) << err;
    EXPECT_LT(seconds, 1.0);
}

TEST(VornHeadless, CaptureDirectoryIsMadeAndAFailedCaptureIsAnError) {
    std::string dir = MakeWorkDir("capture-dir");
    std::string nested = dir + "/a/b";
    ASSERT_EQ(RunHeadless({"--frames", "3", "--capture", "2", "--capture-dir", nested}, BuildDir()),
              0);
    EXPECT_TRUE(fs::is_regular_file(nested + "/frame-000002.png"));

    // A directory in the capture's place: the page cannot be written.
    fs::create_directories(dir + "/blocked/frame-000002.png");
    std::string errors;
    int code = RunHeadless({"--frames", "5", "--capture", "2", "--capture-dir", dir + "/blocked",
                            "--trace", dir + "/t.txt"},
                           BuildDir(), &errors);
    EXPECT_EQ(code, 1) << errors;
    EXPECT_TRUE(Contains(errors, "Couldn't write '" + dir + "/blocked/frame-000002.png'"))
        << errors;
    std::vector<std::string> trace = ReadTrace(dir + "/t.txt");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "2 quit 1");

    // A capture directory that cannot be made ends the tool before start-up.
    ASSERT_TRUE(WriteTextFile(dir + "/file", "x"));
    code = RunHeadless({"--frames", "3", "--capture", "2", "--capture-dir", dir + "/file/sub"},
                       BuildDir(), &errors);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(Contains(errors, "cannot make capture directory")) << errors;
}

TEST(Install, FilesValidateAndTheInstalledGameStartsFromAnywhere) {
    std::string dir = MakeWorkDir("install");
    std::string prefix = dir + "/prefix";
    std::string out, err;
    ASSERT_EQ(RunProgram({FindProgram("cmake"), "--install", BuildDir(), "--prefix", prefix}, "",
                         {}, &out, &err, 120),
              0)
        << err;
    const std::string id = VORN_APP_ID;
    std::vector<std::string> files = {
        "bin/vorn",
        "share/vorn/data/meny/gfx16/backdrop",
        "share/vorn/data/banana/audio/welcome",
        "share/applications/" + id + ".desktop",
        "share/metainfo/" + id + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/" + id + ".svg",
    };
    for (int size : {16, 32, 48, 64, 128, 256, 512})
        files.push_back("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                        "/apps/" + id + ".png");
    for (const std::string& f : files)
        EXPECT_TRUE(fs::is_regular_file(prefix + "/" + f)) << f;
    EXPECT_FALSE(fs::exists(prefix + "/share/vorn/data/.stamp"));

    std::string validator = FindProgram("desktop-file-validate");
    std::string appstream = FindProgram("appstreamcli");
    ASSERT_FALSE(validator.empty()) << "desktop-file-validate missing (scripts/deps)";
    ASSERT_FALSE(appstream.empty()) << "appstreamcli missing (scripts/deps)";
    EXPECT_EQ(RunProgram({validator, prefix + "/share/applications/" + id + ".desktop"}, "", {},
                         &out, &err),
              0)
        << out << err;
    EXPECT_EQ(RunProgram({appstream, "validate", "--pedantic", "--no-net",
                          prefix + "/share/metainfo/" + id + ".metainfo.xml"},
                         "", {}, &out, &err),
              0)
        << out << err;

    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found: the installed game's run";
    XServer x(640, 480, dir);
    ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
    std::string elsewhere = dir + "/elsewhere";
    fs::create_directories(elsewhere);
    // Started as the desktop menu starts it: the entry's Exec line, from another directory.
    std::string entry = ReadWholeFile(prefix + "/share/applications/" + id + ".desktop");
    size_t exec = entry.find("\nExec=\"");
    ASSERT_NE(exec, std::string::npos) << entry;
    exec += 7;
    std::string program = entry.substr(exec, entry.find('"', exec) - exec);
    EXPECT_EQ(program, prefix + "/bin/vorn");
    pid_t game = Spawn({program}, elsewhere, {x.DisplayEnv(), "SDL_AUDIODRIVER=dummy"}, "",
                       dir + "/vorn.log");
    ASSERT_FALSE(x.WaitForWindow("Vorn App", 20).empty()) << ReadWholeFile(dir + "/vorn.log");
    // The title page as the build captured it; the game's pace depends on the machine's load,
    // so the screen is looked at until it shows the page (or half a minute has passed).
    RgbImage screen, title;
    ASSERT_TRUE(ReadPng(BuildDir() + "/screenshots/menu.png", &title));
    double like = 0;
    for (int i = 0; i < 30 && like <= 0.6; ++i) {
        Sleep(1);
        if (x.Screenshot(&screen) && screen.width == 640 && screen.height == 480)
            like = ShareLike(screen, title);
    }
    x.Xdotool({"key", "Escape"});
    int code = WaitFor(game, 20);
    if (code == -1) Stop(game);
    EXPECT_GT(like, 0.6) << "the installed game does not show the title page";
    EXPECT_EQ(code, 0) << ReadWholeFile(dir + "/vorn.log");

    // Beside a program with no data anywhere, the error names every place looked in.
    std::string lone = dir + "/lone/bin";
    fs::create_directories(lone);
    fs::copy_file(prefix + "/bin/vorn", lone + "/vorn");
    // The message box waits for its OK (Return).
    game = Spawn({lone + "/vorn"}, elsewhere, {x.DisplayEnv(), "SDL_AUDIODRIVER=dummy"}, "",
                 dir + "/lone.log");
    std::string box = x.WaitForWindow("Error", 20);
    EXPECT_FALSE(box.empty()) << "no message box";
    if (!box.empty()) x.Xdotool({"windowfocus", box, "key", "Return"});
    code = WaitFor(game, 10);
    if (code == -1) Stop(game);
    err = ReadWholeFile(dir + "/lone.log");
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(Contains(err, "No game data found")) << err;
    for (const std::string& place : {elsewhere, lone, dir + "/lone/share/vorn"})
        EXPECT_TRUE(Contains(err, "'" + place + "'")) << place << " not listed: " << err;
}

TEST(Window, SizeFitsTheScreen) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found";
    const struct {
        int screenWidth, screenHeight, width, height;
        bool toggles; // also switch with F11 and Alt+Enter
    } cases[] = {
        {1024, 768, 960, 720, true}, {1600, 1200, 1280, 960, false}, {800, 600, 640, 480, false}};
    for (const auto& c : cases) {
        std::string label = std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight);
        std::string dir = MakeWorkDir("window-" + label);
        XServer x(c.screenWidth, c.screenHeight, dir);
        ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
        // --window starts in the window.
        pid_t game = Spawn({BuildDir() + "/vorn", "--window"}, dir,
                           {x.DisplayEnv(), "SDL_AUDIODRIVER=dummy"}, "", dir + "/vorn.log");
        std::string id = x.WaitForWindow("Vorn App", 20);
        ASSERT_FALSE(id.empty()) << label << ": " << ReadWholeFile(dir + "/vorn.log");
        // The renderer may make the window anew: the one that stays is looked up once more.
        Sleep(1);
        id = x.WaitForWindow("Vorn App", 5);
        int w = 0, h = 0;
        EXPECT_TRUE(SizeBecomes(x, id, c.width, c.height, &w, &h))
            << label << " --window: " << w << "x" << h;
        x.Xdotool({"key", "F12"});
        int code = WaitFor(game, 10);
        if (code == -1) Stop(game);
        EXPECT_EQ(code, 0) << ReadWholeFile(dir + "/vorn.log");
        if (!c.toggles) continue;

        // Full screen first; F11 and Alt+Enter switch to the window and back.
        game = Spawn({BuildDir() + "/vorn"}, dir, {x.DisplayEnv(), "SDL_AUDIODRIVER=dummy"}, "",
                     dir + "/vorn2.log");
        id = x.WaitForWindow("Vorn App", 20);
        ASSERT_FALSE(id.empty()) << label << ": " << ReadWholeFile(dir + "/vorn2.log");
        Sleep(1);
        id = x.WaitForWindow("Vorn App", 5);
        EXPECT_TRUE(SizeBecomes(x, id, c.screenWidth, c.screenHeight, &w, &h))
            << label << " full screen: " << w << "x" << h;
        const char* toggles[] = {"F11", "F11", "alt+Return"};
        for (int i = 0; i < 3; ++i) {
            x.Xdotool({"key", toggles[i]});
            bool windowed = i != 1;
            EXPECT_TRUE(SizeBecomes(x, id, windowed ? c.width : c.screenWidth,
                                    windowed ? c.height : c.screenHeight, &w, &h))
                << label << " after " << toggles[i] << ": " << w << "x" << h;
        }
        x.Xdotool({"key", "F12"});
        code = WaitFor(game, 10);
        if (code == -1) Stop(game);
        EXPECT_EQ(code, 0);
    }
}

TEST(Record, ALiveSessionReplaysHeadlessToTheSameTrace) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found";
    std::string dir = MakeWorkDir("record");
    XServer x(640, 480, dir);
    ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
    // Started elsewhere: the recording and the trace are named relative to the start directory.
    pid_t game = Spawn({BuildDir() + "/vorn", "--record", "rec.txt", "--trace", "live.txt"}, dir,
                       {x.DisplayEnv(), "SDL_AUDIODRIVER=dummy"}, "", dir + "/vorn.log");
    // Ended whatever happens below, before the X server goes.
    struct Ender {
        pid_t pid;
        ~Ender() {
            if (pid > 0) Stop(pid);
        }
    } ender{game};
    ASSERT_FALSE(x.WaitForWindow("Vorn App", 20).empty()) << ReadWholeFile(dir + "/vorn.log");
    // The game's pace depends on the machine's load: each step waits for the trace to show
    // that the game is ready for it, and a click is repeated until its mode loads.
    std::string livePath = dir + "/live.txt";
    // The pointer is moved (off the spot and back, so that the server reports a motion) before
    // every click: a move made while the window is still being mapped (full screen is asked
    // for after the first picture) may reach no window.
    auto clickUntil = [&](ScreenPoint at, const std::string& event) {
        for (int i = 0; i < 60 && !TraceShows(livePath, event, 0); ++i) {
            x.Xdotool({"mousemove", std::to_string(at.x - 1), std::to_string(at.y)});
            x.Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)});
            x.Xdotool({"click", "1"});
            TraceShows(livePath, event, 0.5);
        }
        return TraceShows(livePath, event, 5);
    };
    // Into the snack game with the mouse; steer, thrust, fire and bomb; back to the menu; into
    // the quiz; quit with F12.
    ASSERT_TRUE(clickUntil(kSnackButton, " mode SnackGameMode setup"))
        << ReadWholeFile(livePath) << ReadWholeFile(dir + "/vorn.log");
    x.Xdotool({"keydown", "Up", "sleep", "0.6", "keydown", "Left", "sleep", "0.4", "keyup", "Left",
               "keyup", "Up"});
    x.Xdotool(
        {"key", "--delay", "150", "shift", "shift", "shift", "F2", "shift", "shift", "space"});
    x.Xdotool({"keydown", "shift", "keydown", "Right", "sleep", "0.8", "keyup", "Right", "keyup",
               "shift"});
    Sleep(0.5);
    x.Xdotool({"key", "Escape"});
    ASSERT_TRUE(TraceShows(livePath, " mode MenuMode setup", 20, 2)) << ReadWholeFile(livePath);
    ASSERT_TRUE(clickUntil(kQuizButton, " mode QuizMode setup")) << ReadWholeFile(livePath);
    Sleep(1);
    x.Xdotool({"key", "F12"});
    int code = WaitFor(game, 15);
    if (code != -1) ender.pid = -1;
    ASSERT_EQ(code, 0) << ReadWholeFile(dir + "/vorn.log");

    std::vector<std::string> live = ReadTrace(dir + "/live.txt");
    std::string liveText;
    for (const std::string& line : live)
        liveText += line + "\n";
    std::string script = ReadWholeFile(dir + "/rec.txt");
    EXPECT_TRUE(Contains(script, " down shift\n")) << script;
    EXPECT_TRUE(Contains(script, " down mouse\n")) << script;

    std::string errors;
    ASSERT_EQ(RunHeadless({"--input", dir + "/rec.txt", "--trace", dir + "/replay.txt"}, BuildDir(),
                          &errors),
              0)
        << errors;
    // Every event at the same tick; only the voice a sound plays on may differ, since the live
    // sound device frees voices in real time.
    std::vector<std::string> replay = ReadTrace(dir + "/replay.txt");
    size_t n = std::min(live.size(), replay.size());
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(WithoutVoice(replay[i]), WithoutVoice(live[i]))
            << "first difference at line " << i + 1 << "\n"
            << liveText;
    EXPECT_EQ(replay.size(), live.size());
}

} // namespace
