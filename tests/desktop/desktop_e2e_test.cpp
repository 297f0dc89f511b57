// The game as a desktop program, end to end: its command line, start-up without a display,
// vorn-headless's capture directory, the installed files and the installed game, uninstalling,
// the window's size on small and large screens, recorded sessions replayed headless (with the
// mouse, with the keys' clicks, with a pause, with captions, with a controller, ended by SIGHUP
// or SIGKILL), and (when scripts/test hands one over) the Debian package installed, started and
// removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <unistd.h>

#include "support/xsession.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr char NO_DISPLAY_MESSAGE[] = "No display found (is DISPLAY or WAYLAND_DISPLAY set?)";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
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

// Where a replay's trace first differs from the live one, leaving out the voice numbers (the
// live sound device frees voices in real time): "" when they agree line for line.
std::string FirstDifference(const std::vector<std::string>& live,
                            const std::vector<std::string>& replay) {
    std::string liveText;
    for (const std::string& line : live)
        liveText += line + "\n";
    for (size_t i = 0; i < std::max(live.size(), replay.size()); ++i) {
        const std::string a = i < live.size() ? WithoutVoice(live[i]) : "(none)";
        const std::string b = i < replay.size() ? WithoutVoice(replay[i]) : "(none)";
        if (a != b)
            return "line " + std::to_string(i + 1) + ": live '" + a + "', replayed '" + b + "'\n" +
                   liveText;
    }
    return "";
}

// The lines of a trace file that hold part.
int LinesWith(const std::string& path, const std::string& part) {
    int n = 0;
    for (const std::string& line : ReadTrace(path))
        n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// A game started under an X server with --record rec.txt --trace live.txt in dir (and the
// options and environment given; by default the sound goes to SDL's dummy device), for the
// tests of recordings; ended (SIGTERM, then SIGKILL) with the object unless it has ended.
struct RecordedGame {
    std::string dir;
    pid_t pid = -1;
    RecordedGame(const XServer& x, const std::string& folder,
                 const std::vector<std::string>& options = {},
                 const std::vector<std::string>& env = {"SDL_AUDIODRIVER=dummy"})
        : dir(folder) {
        // Started elsewhere: the recording and the trace are named relative to the start
        // directory.
        std::vector<std::string> argv = {BuildDir() + "/vorn", "--record", "rec.txt", "--trace",
                                         "live.txt"};
        argv.insert(argv.end(), options.begin(), options.end());
        std::vector<std::string> environment = {x.DisplayEnv()};
        environment.insert(environment.end(), env.begin(), env.end());
        pid = Spawn(argv, dir, environment, "", dir + "/vorn.log");
    }
    ~RecordedGame() {
        if (pid > 0) Stop(pid);
    }
    std::string Trace() const { return dir + "/live.txt"; }
    // Replays the recording as docs/recording.md says, in the directory the game was started
    // from: where its trace first differs from the live one ("" when they agree), or why the
    // replay failed.
    std::string ReplayDifference() const {
        std::string errors;
        const int code = RunHeadless({"--input", "rec.txt", "--trace", "replay.txt"}, dir, &errors);
        if (code != 0) return "the replay ended with " + std::to_string(code) + ": " + errors;
        return FirstDifference(ReadTrace(Trace()), ReadTrace(dir + "/replay.txt"));
    }
    // Waits for the game's end: its exit code, or -1 (killed, or still running after seconds).
    int Ended(double seconds) {
        int code = WaitFor(pid, seconds);
        if (code == -1 && kill(pid, 0) == 0) Stop(pid);
        pid = -1;
        return code;
    }
};

// Presses a key (xdotool's name) until a game's trace shows event: the game's pace depends on
// the machine's load, and before the buttons are ready a key does nothing.
bool KeyUntil(const XServer& x, const std::string& trace, const std::string& key,
              const std::string& event) {
    for (int i = 0; i < 120 && !TraceShows(trace, event, 0); ++i) {
        x.Xdotool({"key", key});
        TraceShows(trace, event, 0.5);
    }
    return TraceShows(trace, event, 10);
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

// How much a 640 x 480 screen looks like the title page as the build captured it, once it
// looks like it (more than 0.6) or after half a minute: the game's pace depends on the
// machine's load.
double TitlePageShown(const XServer& x) {
    RgbImage screen, title;
    if (!ReadPng(BuildDir() + "/screenshots/menu.png", &title)) return 0;
    double like = 0;
    for (int i = 0; i < 30 && like <= 0.6; ++i) {
        Sleep(1);
        if (x.Screenshot(&screen) && screen.width == 640 && screen.height == 480)
            like = ShareLike(screen, title);
    }
    return like;
}

// The Exec line's program of a desktop entry (quoted or not), or "".
std::string ExecProgram(const std::string& entry) {
    size_t exec = entry.find("\nExec=");
    if (exec == std::string::npos) return "";
    exec += 6;
    if (entry[exec] == '"') return entry.substr(exec + 1, entry.find('"', exec + 1) - exec - 1);
    return entry.substr(exec, entry.find_first_of(" \n", exec) - exec);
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
        {{"--record", "/nonexistent-dir/r.txt"},
         2,
         "",
         "vorn: couldn't write the recording '/nonexistent-dir/r.txt': No such file or "
         "directory\n"},
        {{"--trace", "/"}, 2, "", "vorn: couldn't write the trace '/': Is a directory\n"},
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
    EXPECT_TRUE(
        Contains(errors, "Couldn't write '" + dir + "/blocked/frame-000002.png': Is a directory"))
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
        "bin/vorn-headless",
        "share/man/man6/vorn.6",
        "share/man/man6/vorn-headless.6",
        "share/bash-completion/completions/vorn",
        "share/bash-completion/completions/vorn-headless",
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
    // What software centres show: the release of NEWS, summaries of at most 35 characters.
    std::string metainfo = ReadWholeFile(prefix + "/share/metainfo/" + id + ".metainfo.xml");
    EXPECT_TRUE(Contains(metainfo,
                         "<release version=\"" VORN_NEWS_VERSION "\" date=\"" VORN_NEWS_DATE "\">"))
        << metainfo;
    EXPECT_TRUE(Contains(metainfo, "<developer id=\"")) << metainfo;
    for (size_t at = metainfo.find("<summary"); at != std::string::npos;
         at = metainfo.find("<summary", at + 1)) {
        size_t begin = metainfo.find('>', at) + 1;
        std::string summary = metainfo.substr(begin, metainfo.find('<', begin) - begin);
        size_t characters = 0;
        for (unsigned char c : summary)
            characters += (c & 0xC0) != 0x80 ? 1 : 0;
        EXPECT_LE(characters, 35u) << summary;
    }

    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found: the installed game's run";
    XServer x(640, 480, dir);
    ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
    std::string elsewhere = dir + "/elsewhere";
    fs::create_directories(elsewhere);
    // Started as the desktop menu starts it: the entry's Exec line, from another directory.
    std::string entry = ReadWholeFile(prefix + "/share/applications/" + id + ".desktop");
    // The window's class is the entry's id (Window.CarriesTheIconAndTheEntrysClass).
    EXPECT_TRUE(Contains(entry, "\nStartupWMClass=" + id + "\n")) << entry;
    std::string program = ExecProgram(entry);
    EXPECT_EQ(program, prefix + "/bin/vorn") << entry;
    pid_t game = Spawn({program}, elsewhere, {x.DisplayEnv(), "SDL_AUDIODRIVER=dummy"}, "",
                       dir + "/vorn.log");
    ASSERT_FALSE(x.WaitForWindow("Vorn App", 20).empty()) << ReadWholeFile(dir + "/vorn.log");
    double like = TitlePageShown(x);
    x.Xdotool({"key", "Escape"});
    int code = WaitFor(game, 20);
    if (code == -1) Stop(game);
    EXPECT_GT(like, 0.6) << "the installed game does not show the title page";
    EXPECT_EQ(code, 0) << ReadWholeFile(dir + "/vorn.log");
    // The installed vorn-headless finds the installed data from anywhere too.
    EXPECT_EQ(RunHeadless({"--frames", "3", "--trace", "t.txt"}, elsewhere, &err, 60,
                          prefix + "/bin/vorn-headless"),
              0)
        << err;
    EXPECT_EQ(ReadTrace(elsewhere + "/t.txt").back(), "3 quit 0");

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

// Every path below a folder with its file's bytes ("/" for a folder).
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> tree;
    if (!fs::exists(root)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        tree[entry.path().string()] =
            entry.is_directory() ? "/" : ReadWholeFile(entry.path().string());
    return tree;
}

// Two prefixes: one that holds other programs' files (a menu entry with its MIME cache), one
// that does not exist yet. Uninstalling the first leaves it as it was before and the second as
// it was installed; uninstalling the second removes it with the folders the install made.
TEST(Install, UninstallRemovesWhatTheInstallPutAndNothingElse) {
    std::string dir = MakeWorkDir("uninstall");
    std::string used = dir + "/used", fresh = dir + "/fresh/prefix";
    fs::create_directories(used + "/bin");
    fs::create_directories(used + "/share/applications");
    ASSERT_TRUE(WriteTextFile(used + "/bin/other", "#!/bin/sh\n"));
    ASSERT_TRUE(WriteTextFile(used + "/share/applications/other.desktop",
                              "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n"
                              "MimeType=text/x-other;\n"));
    fs::create_directories(used + "/share/icons/hicolor/48x48/apps"); // empty, and kept
    std::string out, err;
    ASSERT_EQ(RunProgram({FindProgram("update-desktop-database"), used + "/share/applications"}, "",
                         {}, &out, &err),
              0)
        << err;
    ASSERT_TRUE(fs::exists(used + "/share/applications/mimeinfo.cache"));
    const auto usedBefore = Snapshot(used);

    const std::string scripts = std::string(VORN_SOURCE_DIR) + "/scripts/";
    const std::string build = "VORN_BUILD_DIR=" + BuildDir();
    for (const std::string& prefix : {used, fresh})
        ASSERT_EQ(RunProgram({scripts + "install", prefix}, "", {build}, &out, &err, 120), 0)
            << err;
    EXPECT_TRUE(fs::is_regular_file(used + "/bin/vorn"));
    EXPECT_TRUE(fs::is_regular_file(used + "/share/vorn/install_manifest.txt"));
    const auto freshInstalled = Snapshot(fresh);

    ASSERT_EQ(RunProgram({scripts + "uninstall", used}, "", {}, &out, &err, 120), 0) << err;
    const auto usedAfter = Snapshot(used);
    for (const auto& [path, bytes] : usedAfter)
        EXPECT_TRUE(usedBefore.count(path)) << "left behind: " << path;
    for (const auto& [path, bytes] : usedBefore) {
        ASSERT_TRUE(usedAfter.count(path)) << "removed: " << path;
        EXPECT_EQ(usedAfter.at(path), bytes) << "changed: " << path;
    }
    EXPECT_TRUE(Snapshot(fresh) == freshInstalled) << "the other prefix changed";

    ASSERT_EQ(RunProgram({scripts + "uninstall", fresh}, "", {}, &out, &err, 120), 0) << err;
    EXPECT_FALSE(fs::exists(dir + "/fresh")) << "folders the install made are left";
    EXPECT_NE(RunProgram({scripts + "uninstall", fresh}, "", {}, &out, &err), 0);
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

// A recording and a trace that cannot be written whole (a full disk: /dev/full) fail the run
// with a message naming each, although the game itself ended normally.
TEST(Record, AnOutputCutShortIsAnError) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found";
    std::string dir = MakeWorkDir("record-full");
    XServer x(640, 480, dir);
    ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
    pid_t game = Spawn({BuildDir() + "/vorn", "--record", "/dev/full", "--trace", "/dev/full"}, dir,
                       {x.DisplayEnv(), "SDL_AUDIODRIVER=dummy"}, "", dir + "/vorn.log");
    ASSERT_FALSE(x.WaitForWindow("Vorn App", 20).empty()) << ReadWholeFile(dir + "/vorn.log");
    Sleep(1);
    x.Xdotool({"key", "F12"});
    int code = WaitFor(game, 15);
    if (code == -1) Stop(game);
    std::string log = ReadWholeFile(dir + "/vorn.log");
    EXPECT_EQ(code, 1) << log;
    EXPECT_TRUE(Contains(log, "vorn: couldn't write the recording '/dev/full': ")) << log;
    EXPECT_TRUE(Contains(log, "vorn: couldn't write the trace '/dev/full': ")) << log;
}

// The window carries the generator's icon (_NET_WM_ICON, 64 x 64) and the desktop entry's id as
// its class, so that task bars show the entry's icon and group the window under it; its size
// hints let a window manager resize and maximise it.
TEST(Window, CarriesTheIconAndTheEntrysClass) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found";
    const std::string xprop = FindProgram("xprop");
    ASSERT_FALSE(xprop.empty()) << "xprop is missing (Debian package x11-utils; scripts/deps)";
    std::string dir = MakeWorkDir("window-icon");
    XServer x(1280, 1024, dir);
    ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
    pid_t game = Spawn({BuildDir() + "/vorn", "--window"}, BuildDir(),
                       {x.DisplayEnv(), "SDL_AUDIODRIVER=dummy", "-SDL_VIDEO_X11_WMCLASS"}, "",
                       dir + "/vorn.log");
    std::string id = x.WaitForWindow("Vorn App", 20);
    std::string out, err;
    int code = -1;
    if (!id.empty())
        code = RunProgram({xprop, "-id", id, "WM_CLASS", "WM_NORMAL_HINTS", "_NET_WM_ICON"}, "",
                          {x.DisplayEnv()}, &out, &err, 20);
    x.Xdotool({"key", "F12"});
    int gameCode = WaitFor(game, 10);
    if (gameCode == -1) Stop(game);
    ASSERT_FALSE(id.empty()) << ReadWholeFile(dir + "/vorn.log");
    ASSERT_EQ(code, 0) << err;
    const std::string app = VORN_APP_ID;
    EXPECT_TRUE(Contains(out, "WM_CLASS(STRING) = \"" + app + "\", \"" + app + "\"")) << out;
    EXPECT_TRUE(Contains(out, "Icon (64 x 64)")) << out.substr(0, 400);
    // Resizable: the size hints hold a smallest size and no largest (a fixed window has both).
    EXPECT_TRUE(Contains(out, "minimum size")) << out.substr(0, 400);
    EXPECT_FALSE(Contains(out, "maximum size")) << out.substr(0, 400);
    EXPECT_EQ(gameCode, 0);
}

// In a window the player can make it any size: the picture keeps 4:3 in the middle with black
// bars, and a click lands on the button under the pointer (the quiz's, on a window 1000 x 600
// whose picture is 800 x 600 from x 100).
TEST(Window, ResizedItKeepsThePictureAndClicksLand) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found";
    std::string dir = MakeWorkDir("window-resize");
    XServer x(1280, 1024, dir);
    ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
    const std::string trace = dir + "/t.txt";
    pid_t game = Spawn({BuildDir() + "/vorn", "--window", "--trace", trace}, BuildDir(),
                       {x.DisplayEnv(), "SDL_AUDIODRIVER=dummy"}, "", dir + "/vorn.log");
    struct Ender {
        pid_t pid;
        ~Ender() {
            if (pid > 0) Stop(pid);
        }
    } ender{game};
    std::string id = x.WaitForWindow("Vorn App", 20);
    ASSERT_FALSE(id.empty()) << ReadWholeFile(dir + "/vorn.log");
    ASSERT_TRUE(x.Xdotool({"windowsize", id, "1000", "600"}));
    int w = 0, h = 0;
    ASSERT_TRUE(SizeBecomes(x, id, 1000, 600, &w, &h)) << w << "x" << h;
    // The buttons have flown in and clicks count from menu tick 200.
    ASSERT_TRUE(TraceShows(trace, " mode MenuMode setup", 20));
    Sleep(4);
    const int atX = 100 + kQuizButton.x * 800 / 640, atY = kQuizButton.y * 600 / 480;
    for (int i = 0; i < 20 && !TraceShows(trace, " mode QuizMode load", 0); ++i) {
        x.Xdotool({"mousemove", "--window", id, std::to_string(atX - 1), std::to_string(atY)});
        x.Xdotool({"mousemove", "--window", id, std::to_string(atX), std::to_string(atY)});
        x.Xdotool({"click", "1"});
        TraceShows(trace, " mode QuizMode load", 1);
    }
    EXPECT_TRUE(TraceShows(trace, " mode QuizMode load", 5)) << ReadWholeFile(trace);
    // Black bars beside the picture, the picture between them.
    RgbImage screen;
    ASSERT_TRUE(x.Screenshot(&screen));
    std::string geometry;
    x.Xdotool({"getwindowgeometry", "--shell", id}, &geometry);
    size_t px = geometry.find("X="), py = geometry.find("Y=");
    ASSERT_NE(py, std::string::npos) << geometry;
    const int left = std::atoi(geometry.c_str() + px + 2),
              top = std::atoi(geometry.c_str() + py + 2);
    long barLit = 0, pictureLit = 0;
    for (int yy = top; yy < top + 600; yy += 4)
        for (int xx = left; xx < left + 1000; xx += 4) {
            const uint8_t* p = screen.Pixel(xx, yy);
            const bool lit = p[0] + p[1] + p[2] > 0;
            if (xx < left + 96 || xx >= left + 904)
                barLit += lit;
            else if (xx >= left + 104 && xx < left + 896)
                pictureLit += lit;
        }
    EXPECT_EQ(barLit, 0);
    EXPECT_GT(pictureLit, 792L / 4 * 150 * 9 / 10);
    x.Xdotool({"key", "F12"});
    int code = WaitFor(game, 10);
    ender.pid = code == -1 ? game : -1;
    EXPECT_EQ(code, 0) << ReadWholeFile(dir + "/vorn.log");
}

// A damaged data file's error box holds the game until OK; SIGTERM or SIGINT end it at once
// instead, with the exit code of OK (1).
TEST(Window, AnErrorBoxNeverHoldsTheProcess) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found";
    std::string dir = MakeWorkDir("error-box");
    XServer x(1280, 1024, dir);
    ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
    // A tree whose menu backdrop is damaged: the game reports it at start-up.
    fs::copy(BuildDir() + "/data", dir + "/data", fs::copy_options::recursive);
    ASSERT_TRUE(WriteTextFile(dir + "/data/meny/gfx16/backdrop", "ID=SCREEN\nwidth=640\n"));
    const struct {
        const char* name;
        int signal; // 0: OK is pressed
    } cases[] = {{"ok", 0}, {"sigterm", SIGTERM}, {"sigint", SIGINT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = dir + "/" + c.name + ".log";
        pid_t game = Spawn({BuildDir() + "/vorn", "--window"}, dir,
                           {x.DisplayEnv(), "SDL_AUDIODRIVER=dummy"}, "", log);
        ASSERT_GT(game, 0);
        std::string box = x.WaitForWindow("Error", 20);
        EXPECT_FALSE(box.empty()) << "no message box: " << ReadWholeFile(log);
        auto begin = std::chrono::steady_clock::now();
        if (c.signal)
            kill(game, c.signal);
        else if (!box.empty())
            x.Xdotool({"windowfocus", box, "key", "Return"});
        int code = WaitFor(game, 10);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (code == -1) Stop(game);
        EXPECT_EQ(code, 1) << ReadWholeFile(log);
        if (c.signal) {
            EXPECT_LT(seconds, 1.0);
        }
        EXPECT_TRUE(Contains(ReadWholeFile(log), "backdrop")) << ReadWholeFile(log);
        // The box went with the game.
        EXPECT_TRUE(x.WaitForWindow("Error", 0.5).empty());
    }
}

// Under a start directory of nearly the longest path the system takes, the error box still fits
// the screen, so that the file's name and the reason show (the text broken into lines).
TEST(Window, AnErrorBoxFitsTheScreenWhateverThePath) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found";
    std::string dir = MakeWorkDir("error-box-long");
    XServer x(1280, 1024, dir);
    ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
    std::string deep = dir;
    for (int i = 0; deep.size() < 3960; i++)
        deep += "/mapp" + std::to_string(i);
    fs::create_directories(deep + "/data/meny/gfx16");
    ASSERT_TRUE(WriteTextFile(deep + "/data/meny/gfx16/backdrop", "ID=SCREEN\nwidth=640\n"));
    const std::string log = dir + "/vorn.log";
    pid_t game = Spawn({BuildDir() + "/vorn", "--window"}, deep,
                       {x.DisplayEnv(), "SDL_AUDIODRIVER=dummy"}, "", log);
    ASSERT_GT(game, 0);
    std::string box = x.WaitForWindow("Error", 20);
    int width = 0, height = 0;
    EXPECT_TRUE(!box.empty() && x.WindowSize(box, &width, &height)) << ReadWholeFile(log);
    EXPECT_GT(width, 0);
    EXPECT_LE(width, 1280);
    EXPECT_LE(height, 1024);
    kill(game, SIGTERM);
    if (WaitFor(game, 10) == -1) Stop(game);
    EXPECT_TRUE(Contains(ReadWholeFile(log), deep + "/data/meny/gfx16/backdrop"))
        << ReadWholeFile(log);
}

// Without a sound card the game says so in one line of its own: the sound library's lines about
// the card it cannot find are kept from standard error.
TEST(Window, WithoutASoundCardOnlyTheGamesOwnLineShows) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found";
    std::string dir = MakeWorkDir("no-sound-card");
    XServer x(640, 480, dir);
    ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
    const std::string log = dir + "/vorn.log";
    // A card that no machine has.
    pid_t game = Spawn({BuildDir() + "/vorn", "--window"}, dir,
                       {x.DisplayEnv(), "SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:99"}, "", log);
    ASSERT_GT(game, 0);
    EXPECT_FALSE(x.WaitForWindow("Vorn App", 20).empty()) << ReadWholeFile(log);
    kill(game, SIGTERM);
    if (WaitFor(game, 10) == -1) Stop(game);
    const std::string errors = ReadWholeFile(log);
    EXPECT_TRUE(Contains(errors, "No sound device found; playing without sound.\n")) << errors;
    EXPECT_FALSE(Contains(errors, "ALSA lib")) << errors;
}

TEST(Record, ALiveSessionReplaysHeadlessToTheSameTrace) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found";
    std::string dir = MakeWorkDir("record");
    XServer x(640, 480, dir);
    ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
    RecordedGame game(x, dir);
    ASSERT_FALSE(x.WaitForWindow("Vorn App", 20).empty()) << ReadWholeFile(dir + "/vorn.log");
    // The game's pace depends on the machine's load: each step waits for the trace to show
    // that the game is ready for it, and a click is repeated until its mode loads.
    const std::string livePath = game.Trace();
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
    ASSERT_EQ(game.Ended(15), 0) << ReadWholeFile(dir + "/vorn.log");

    std::string script = ReadWholeFile(dir + "/rec.txt");
    EXPECT_TRUE(Contains(script, " down shift\n")) << script;
    EXPECT_TRUE(Contains(script, " down mouse\n")) << script;

    // Every event at the same tick.
    EXPECT_EQ(game.ReplayDifference(), "");
}

// Buttons clicked with the keys replay at the ticks they were clicked at: a digit on the title
// page (the about page), Enter on the about page (its only button, back), a digit into the
// quiz, a digit for an answer and an arrow with Enter for the next, Escape, F12.
TEST(Record, ClicksMadeWithTheKeysReplayAtTheirTicks) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found";
    std::string dir = MakeWorkDir("record-keys");
    XServer x(640, 480, dir);
    ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
    RecordedGame game(x, dir);
    ASSERT_FALSE(x.WaitForWindow("Vorn App", 20).empty()) << ReadWholeFile(dir + "/vorn.log");
    ASSERT_TRUE(TraceShows(game.Trace(), " mode MenuMode setup", 20));
    // The game's pace depends on the machine's load: keys are pressed until the trace shows
    // what their click does (before the buttons are ready a click does nothing).
    const std::string& trace = game.Trace();
    auto clickUntil = [&](const std::vector<std::string>& keys, const std::string& event,
                          int times) {
        std::vector<std::string> args = {"key", "--delay", "40"};
        args.insert(args.end(), keys.begin(), keys.end());
        for (int i = 0; i < 120 && LinesWith(trace, event) < times; ++i) {
            x.Xdotool(args);
            for (int wait = 0; wait < 5 && LinesWith(trace, event) < times; ++wait)
                Sleep(0.1);
        }
        return LinesWith(trace, event) >= times;
    };
    ASSERT_TRUE(clickUntil({"1"}, " transition start", 1)) << ReadWholeFile(trace);
    ASSERT_TRUE(TraceShows(trace, " transition end", 10, 1)) << ReadWholeFile(trace);
    ASSERT_TRUE(clickUntil({"Return"}, " transition start", 2)) << ReadWholeFile(trace);
    ASSERT_TRUE(TraceShows(trace, " transition end", 10, 2)) << ReadWholeFile(trace);
    ASSERT_TRUE(clickUntil({"2"}, " mode QuizMode setup", 1)) << ReadWholeFile(trace);
    // An answer is commented on: a right one with "rattN", a wrong one with "felN".
    auto comments = [&] {
        return LinesWith(trace, " sample ratt") + LinesWith(trace, " sample fel");
    };
    for (int i = 0; i < 300 && comments() < 1; ++i) {
        x.Xdotool({"key", "1"});
        Sleep(0.1);
    }
    ASSERT_GE(comments(), 1) << ReadWholeFile(trace);
    for (int i = 0; i < 300 && comments() < 2; ++i) {
        x.Xdotool({"key", "--delay", "40", "Down", "Return"});
        Sleep(0.1);
    }
    ASSERT_GE(comments(), 2) << ReadWholeFile(trace);
    Sleep(0.5);
    x.Xdotool({"key", "Escape"});
    ASSERT_TRUE(TraceShows(game.Trace(), " mode MenuMode setup", 20, 2))
        << ReadWholeFile(game.Trace());
    x.Xdotool({"key", "F12"});
    ASSERT_EQ(game.Ended(15), 0) << ReadWholeFile(dir + "/vorn.log");
    const std::string script = ReadWholeFile(dir + "/rec.txt");
    for (const char* key : {" down 1\n", " down 2\n", " down enter\n", " down down\n"})
        EXPECT_TRUE(Contains(script, key)) << key << " in\n" << script;

    EXPECT_EQ(game.ReplayDifference(), "");
}

// A pause mid-game (P, keys pressed while paused, P again), mute and the volume keys replay
// tick for tick: what was pressed while the game was paused is written for the tick after the
// pause, so the replay pauses, takes those keys and resumes before that tick, as the game did.
TEST(Record, APauseAndTheVolumeKeysReplayTickForTick) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found";
    std::string dir = MakeWorkDir("record-pause");
    XServer x(640, 480, dir);
    ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
    RecordedGame game(x, dir);
    ASSERT_FALSE(x.WaitForWindow("Vorn App", 20).empty()) << ReadWholeFile(dir + "/vorn.log");
    const std::string& trace = game.Trace();
    ASSERT_TRUE(TraceShows(trace, " mode MenuMode setup", 20));
    ASSERT_TRUE(KeyUntil(x, trace, "3", " mode SnackGameMode setup")) << ReadWholeFile(trace);
    // Thrust into the pause, turn while paused, and on after it.
    x.Xdotool({"keydown", "Up", "sleep", "0.4", "key", "p"});
    ASSERT_TRUE(TraceShows(trace, " pause", 10)) << ReadWholeFile(trace);
    x.Xdotool({"sleep", "0.5", "keydown", "Left", "sleep", "0.5", "keyup", "Up", "key", "p"});
    ASSERT_TRUE(TraceShows(trace, " resume", 10)) << ReadWholeFile(trace);
    x.Xdotool({"sleep", "0.4", "keyup", "Left", "key", "--delay", "150", "shift", "m", "plus",
               "minus", "minus", "m", "shift"});
    // Back to the menu before the end: a sound still playing at the quit would be stopped in
    // the replay, whose voices end in virtual time, but may have ended in the live game.
    Sleep(0.5);
    x.Xdotool({"key", "Escape"});
    ASSERT_TRUE(TraceShows(trace, " mode MenuMode setup", 20, 2)) << ReadWholeFile(trace);
    Sleep(0.5);
    x.Xdotool({"key", "F12"});
    ASSERT_EQ(game.Ended(15), 0) << ReadWholeFile(dir + "/vorn.log");
    const std::string script = ReadWholeFile(dir + "/rec.txt");
    for (const char* key : {" down p\n", " down m\n", " down plus\n", " down minus\n"})
        EXPECT_TRUE(Contains(script, key)) << key << " in\n" << script;

    EXPECT_EQ(game.ReplayDifference(), "");
}

// The captions a game showed replay with no option: one started with --captions, and one that
// found no sound device (its captions are on by themselves), each into the quiz (its welcome
// is captioned) and out again, replay to the same caption lines.
TEST(Record, CaptionsReplayAsTheGameShowedThem) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found";
    const struct {
        const char* name;
        std::vector<std::string> options, env;
        const char* line; // the recording's start-up line
    } cases[] = {
        {"captions", {"--captions"}, {"SDL_AUDIODRIVER=dummy"}, "0 captions on\n"},
        // A card that no machine has.
        {"no-sound", {}, {"SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:99"}, "0 sound none\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = MakeWorkDir(std::string("record-") + c.name);
        XServer x(640, 480, dir);
        ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
        RecordedGame game(x, dir, c.options, c.env);
        ASSERT_FALSE(x.WaitForWindow("Vorn App", 20).empty()) << ReadWholeFile(dir + "/vorn.log");
        const std::string& trace = game.Trace();
        ASSERT_TRUE(TraceShows(trace, " mode MenuMode setup", 20));
        ASSERT_TRUE(KeyUntil(x, trace, "2", " mode QuizMode setup")) << ReadWholeFile(trace);
        for (int i = 0; i < 100 && LinesWith(trace, " caption welcome ") == 0; ++i)
            Sleep(0.1);
        ASSERT_EQ(LinesWith(trace, " caption welcome "), 1) << ReadWholeFile(trace);
        // Out before the welcome ends: the mode switch ends its caption.
        Sleep(0.5);
        x.Xdotool({"key", "Escape"});
        ASSERT_TRUE(TraceShows(trace, " mode MenuMode setup", 20, 2)) << ReadWholeFile(trace);
        x.Xdotool({"key", "F12"});
        ASSERT_EQ(game.Ended(15), 0) << ReadWholeFile(dir + "/vorn.log");
        EXPECT_EQ(LinesWith(trace, " caption none"), 1) << ReadWholeFile(trace);
        const std::string script = ReadWholeFile(dir + "/rec.txt");
        EXPECT_TRUE(Contains(script, c.line)) << script;

        EXPECT_EQ(game.ReplayDifference(), "");
    }
}

// A controller session replays to the same trace: the stick moves the pointer and steers, the
// d-pad moves between the menu's buttons, the south button clicks one and fires, Start leaves
// the game. The controller is SDL's virtual one, plugged into the real game from outside
// (libvorn-test-gamepad.so, preloaded, follows the commands appended to pad.txt), so that the
// game's own controller code feeds the recording.
TEST(Record, AControllerSessionReplaysToTheSameTrace) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found";
    // Button and axis numbers of SDL's game controller API.
    enum { PAD_A = 0, PAD_START = 6, PAD_DOWN = 12, PAD_RIGHT = 14 };
    enum { AXIS_LEFTX = 0, AXIS_LEFTY = 1 };
    std::string dir = MakeWorkDir("record-gamepad");
    XServer x(640, 480, dir);
    ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
    const std::string commands = dir + "/pad.txt";
    ASSERT_TRUE(WriteTextFile(commands, ""));
    // The sanitizers' runtime is not the first library loaded then, which they accept when told.
    const char* asan = std::getenv("ASAN_OPTIONS");
    RecordedGame game(
        x, dir, {},
        {"SDL_AUDIODRIVER=dummy", "LD_PRELOAD=" + BuildDir() + "/libvorn-test-gamepad.so",
         "VORN_TEST_GAMEPAD=" + commands,
         std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"});
    auto pad = [&](const std::string& what, int number, int value) {
        std::ofstream(commands, std::ios::app) << what << " " << number << " " << value << "\n";
    };
    auto press = [&](int button) {
        pad("button", button, 1);
        Sleep(0.1);
        pad("button", button, 0);
        Sleep(0.2);
    };
    ASSERT_FALSE(x.WaitForWindow("Vorn App", 20).empty()) << ReadWholeFile(dir + "/vorn.log");
    const std::string& trace = game.Trace();
    ASSERT_TRUE(TraceShows(trace, " mode MenuMode setup", 20));
    Sleep(1);
    // The stick moves the pointer, right and then up (the keys it holds move between the
    // buttons as well).
    pad("axis", AXIS_LEFTX, 32767);
    Sleep(0.3);
    pad("axis", AXIS_LEFTX, 0);
    pad("axis", AXIS_LEFTY, -32767);
    Sleep(0.3);
    pad("axis", AXIS_LEFTY, 0);
    // The d-pad down to the snack game's button, which the south button clicks.
    auto lastPointer = [&] {
        std::string last;
        for (const std::string& line : ReadTrace(trace))
            if (Contains(line, " pointer ")) last = line.substr(line.find(" pointer "));
        return last;
    };
    for (int i = 0; i < 40 && lastPointer() != " pointer 421 386"; ++i)
        press(PAD_DOWN);
    ASSERT_EQ(lastPointer(), " pointer 421 386") << ReadWholeFile(trace);
    for (int i = 0; i < 20 && !TraceShows(trace, " mode SnackGameMode setup", 0); ++i) {
        press(PAD_A);
        TraceShows(trace, " mode SnackGameMode setup", 2);
    }
    ASSERT_TRUE(TraceShows(trace, " mode SnackGameMode setup", 10)) << ReadWholeFile(trace);
    // Steer and thrust with the stick, fire with the south button, turn with the d-pad.
    pad("axis", AXIS_LEFTX, -30000);
    pad("axis", AXIS_LEFTY, -30000);
    Sleep(0.5);
    pad("axis", AXIS_LEFTX, 0);
    pad("axis", AXIS_LEFTY, 0);
    for (int i = 0; i < 3; ++i)
        press(PAD_A);
    pad("button", PAD_RIGHT, 1);
    Sleep(0.3);
    pad("button", PAD_RIGHT, 0);
    Sleep(0.3);
    press(PAD_START);
    ASSERT_TRUE(TraceShows(trace, " mode MenuMode setup", 20, 2)) << ReadWholeFile(trace);
    x.Xdotool({"key", "F12"});
    ASSERT_EQ(game.Ended(15), 0) << ReadWholeFile(dir + "/vorn.log");
    const std::string script = ReadWholeFile(dir + "/rec.txt");
    for (const char* line : {" down down\n", " down mouse\n", " down shift\n", " down left\n",
                             " down up\n", " down right\n", " down escape\n"})
        EXPECT_TRUE(Contains(script, line)) << line << " in\n" << script;
    EXPECT_GT(LinesWith(dir + "/rec.txt", " move "), 2) << script;

    EXPECT_EQ(game.ReplayDifference(), "");
}

// What the recording and the trace hold when the game ends mid-game replays to the same trace:
// at SIGHUP (the terminal closed) the game ends as at SIGTERM, closing both whole; at SIGKILL
// both hold every whole frame, and the replay runs up to the trace's last tick.
TEST(Record, ARecordingSurvivesTheEndOfTheGame) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found";
    for (int signal : {SIGHUP, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        std::string dir = MakeWorkDir(std::string("record-") + sigabbrev_np(signal));
        XServer x(640, 480, dir);
        ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
        RecordedGame game(x, dir);
        ASSERT_FALSE(x.WaitForWindow("Vorn App", 20).empty()) << ReadWholeFile(dir + "/vorn.log");
        ASSERT_TRUE(TraceShows(game.Trace(), " mode MenuMode setup", 20));
        // Into the snack game with its digit; thrust, turn and fire.
        ASSERT_TRUE(KeyUntil(x, game.Trace(), "3", " mode SnackGameMode setup"))
            << ReadWholeFile(game.Trace());
        x.Xdotool({"keydown", "Up", "sleep", "0.4", "keydown", "Left", "sleep", "0.3", "keyup",
                   "Left", "keyup", "Up"});
        x.Xdotool({"key", "--delay", "120", "shift", "shift", "shift"});
        Sleep(0.3);
        kill(game.pid, signal);
        const int code = game.Ended(15);
        std::vector<std::string> live = ReadTrace(game.Trace());
        ASSERT_FALSE(live.empty());
        const std::string script = ReadWholeFile(dir + "/rec.txt");
        EXPECT_TRUE(Contains(script, " down up\n")) << script;
        const std::string frames = std::to_string(std::atoi(live.back().c_str()));
        if (signal == SIGHUP) {
            EXPECT_EQ(code, 0) << ReadWholeFile(dir + "/vorn.log");
            EXPECT_EQ(live.back(), frames + " quit 0");
            EXPECT_TRUE(Contains(script, "replay with --frames " + frames + "\n")) << script;
        }
        std::string errors;
        ASSERT_EQ(RunHeadless({"--input", "rec.txt", "--trace", "replay.txt", "--frames", frames},
                              dir, &errors),
                  0)
            << errors;
        std::vector<std::string> replay = ReadTrace(dir + "/replay.txt");
        if (signal == SIGKILL) {
            // The replay goes on to the shut-down after that tick, which the killed game never
            // reached: its voices stopped, its quit line.
            ASSERT_GT(replay.size(), live.size());
            EXPECT_EQ(replay.back(), frames + " quit 0");
            for (size_t i = live.size(); i + 1 < replay.size(); ++i)
                EXPECT_EQ(WithoutVoice(replay[i]), frames + " stop ?");
            replay.resize(live.size());
        }
        EXPECT_EQ(FirstDifference(live, replay), "");
    }
}

// The Debian packages of scripts/package, when scripts/test hands their folder over
// (VORN_PACKAGE_DIR; it builds them in CI): installed with dpkg, the game started as the menu
// starts it shows the title page, and removing the packages leaves nothing of them on disk.
TEST(Package, InstallsStartsFromTheMenuAndLeavesNothingWhenRemoved) {
    const char* folder = std::getenv("VORN_PACKAGE_DIR");
    if (!folder || !*folder) GTEST_SKIP() << "no package built (scripts/test builds one in CI)";
    ASSERT_EQ(geteuid(), 0u) << "dpkg -i needs root";
    std::string dpkg = FindProgram("dpkg");
    std::vector<std::string> debs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.ends_with(".deb") && !Contains(name, "-dbgsym_")) debs.push_back(entry.path());
    }
    ASSERT_EQ(debs.size(), 2u) << "spelkalaset and spelkalaset-data in " << folder;
    std::string out, err;
    RunProgram({dpkg, "--purge", "spelkalaset", "spelkalaset-data"}, "", {}, &out, &err, 120);

    // Every path the packages hold, and whether it was there before (shared folders such as
    // /usr/share/icons stay).
    std::map<std::string, bool> paths;
    for (const std::string& deb : debs) {
        ASSERT_EQ(
            RunProgram({FindProgram("sh"), "-c", "dpkg-deb --fsys-tarfile '" + deb + "' | tar -t"},
                       "", {}, &out, &err),
            0)
            << err;
        std::istringstream names(out);
        for (std::string name; std::getline(names, name);) {
            while (name.size() > 2 && name.back() == '/')
                name.pop_back();
            if (name.size() > 2) paths["/" + name.substr(2)] = fs::exists("/" + name.substr(2));
        }
    }
    ASSERT_TRUE(paths.count("/usr/games/vorn"));
    ASSERT_TRUE(paths.count("/usr/share/games/vorn/data/meny/gfx16/backdrop"));

    std::vector<std::string> install = {dpkg, "-i"};
    install.insert(install.end(), debs.begin(), debs.end());
    ASSERT_EQ(RunProgram(install, "", {"DEBIAN_FRONTEND=noninteractive"}, &out, &err, 300), 0)
        << out << err;
    EXPECT_EQ(RunProgram({FindProgram("man"), "-w", "vorn-headless"}, "", {}, &out, &err), 0)
        << err;

    std::string dir = MakeWorkDir("package");
    if (!FindProgram("Xvfb").empty()) {
        XServer x(640, 480, dir);
        ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
        std::string program = ExecProgram(
            ReadWholeFile("/usr/share/applications/" + std::string(VORN_APP_ID) + ".desktop"));
        EXPECT_EQ(program, "/usr/games/vorn");
        pid_t game =
            Spawn({program}, dir, {x.DisplayEnv(), "SDL_AUDIODRIVER=dummy"}, "", dir + "/vorn.log");
        EXPECT_FALSE(x.WaitForWindow("Vorn App", 20).empty()) << ReadWholeFile(dir + "/vorn.log");
        double like = TitlePageShown(x);
        x.Xdotool({"key", "Escape"});
        int code = WaitFor(game, 20);
        if (code == -1) Stop(game);
        EXPECT_GT(like, 0.6) << "the packaged game does not show the title page";
        EXPECT_EQ(code, 0) << ReadWholeFile(dir + "/vorn.log");
    }

    ASSERT_EQ(
        RunProgram({dpkg, "--purge", "spelkalaset", "spelkalaset-data"}, "", {}, &out, &err, 120),
        0)
        << out << err;
    for (const auto& [path, before] : paths)
        EXPECT_TRUE(before || !fs::exists(path)) << "left after removal: " << path;
}

} // namespace
