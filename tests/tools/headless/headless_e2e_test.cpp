// End-to-end runs of vorn-headless: frames, quitting, signals, exit codes, captures and audio
// output.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/harness.h"
#include "support/xsession.h"

namespace {

// The start directory the game is run from: the build folder, which holds data/.
std::string GameDir() {
    return BuildDir();
}

std::string Last(const std::vector<std::string>& lines) {
    return lines.empty() ? "" : lines.back();
}

// The tick number that starts a trace line.
int TickOf(const std::string& line) {
    return std::atoi(line.c_str());
}

TEST(Headless, RunsTheGivenFramesAndQuitsNormally) {
    std::string dir = MakeWorkDir("frames");
    std::string trace = dir + "/t.txt";
    ASSERT_EQ(RunHeadless({"--frames", "10", "--trace", trace}, GameDir()), 0);
    std::vector<std::string> lines = ReadTrace(trace);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "0 mode MenuMode load");
    EXPECT_EQ(Last(lines), "10 quit 0");
    for (const std::string& line : lines)
        EXPECT_LE(TickOf(line), 10) << line;
}

// Ways to end the program from the keyboard: a key seen at tick F ends the run after tick F.
TEST(Headless, F12EndsTheRunAtTheTickThatSeesIt) {
    struct Case {
        const char* script;
        const char* lastLine;
    } cases[] = {
        {"5 tap f12\n", "5 quit 0"},                      // pressed and let go before tick 5
        {"# held from tick 7\n7 down f12\n", "7 quit 0"}, // held down
        {"3 tap space\n  \n12 tap f12 # late\n", "12 quit 0"},
    };
    for (const Case& c : cases) {
        std::string dir = MakeWorkDir("f12");
        ASSERT_TRUE(WriteTextFile(dir + "/in.txt", c.script));
        int code = RunHeadless(
            {"--frames", "50", "--input", dir + "/in.txt", "--trace", dir + "/t.txt"}, GameDir());
        EXPECT_EQ(code, 0) << c.script;
        EXPECT_EQ(Last(ReadTrace(dir + "/t.txt")), c.lastLine) << c.script;
    }
}

TEST(Headless, MissingDataIsAFatalErrorWithExitCode1) {
    std::string dir = MakeWorkDir("nodata"); // a start directory without data/
    // A copy of the tool with no data beside it or installed: the error lists every place.
    std::string lone = LoneHeadless(dir + "/lone");
    ASSERT_FALSE(lone.empty());
    std::string errors;
    int code = RunHeadless({"--frames", "20", "--trace", "t.txt"}, dir, &errors, 240, lone);
    EXPECT_EQ(code, 1);
    for (const std::string& place : {dir, dir + "/lone/bin", dir + "/lone/share/vorn"})
        EXPECT_NE(errors.find("'" + place + "'"), std::string::npos) << place << ": " << errors;
    std::vector<std::string> lines = ReadTrace(dir + "/t.txt");
    bool sawError = false;
    for (const std::string& line : lines)
        if (line.find(" error ") != std::string::npos) sawError = true;
    EXPECT_TRUE(sawError) << "no error line in the trace";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Last(lines).substr(Last(lines).find(' ')), " quit 1");
    EXPECT_NE(errors.find("Error: "), std::string::npos) << errors;
}

// The tool finds the data tree as the game does: started anywhere, it reads the tree beside
// it, and the files named on the command line stay relative to the start directory.
TEST(Headless, FindsItsDataFromAnyStartDirectory) {
    std::string dir = MakeWorkDir("anywhere");
    ASSERT_TRUE(WriteTextFile(dir + "/quit.txt", "5 tap f12\n"));
    std::string errors;
    ASSERT_EQ(RunHeadless({"--input", "quit.txt", "--trace", "trace.txt", "--capture", "3"}, dir,
                          &errors),
              0)
        << errors;
    std::vector<std::string> trace = ReadTrace(dir + "/trace.txt");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "0 mode MenuMode load");
    EXPECT_EQ(Last(trace), "5 quit 0");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/frame-000003.png"));
}

// --help and --version as the game has them; a bad option gives a whole usage line on stderr.
TEST(Headless, HelpVersionAndUsage) {
    const struct {
        const char* arg;
        int code;
        const char* out; // how standard output starts
        const char* err; // how standard error starts
    } cases[] = {
        {"--help", 0, "usage: vorn-headless [--frames N]", ""},
        {"-h", 0, "usage: vorn-headless [--frames N]", ""},
        {"--version", 0, "vorn-headless " VORN_VERSION "\n", ""},
        {"--bogus", 2, "", "vorn-headless: unknown option '--bogus'\nusage: vorn-headless ["},
    };
    for (const auto& c : cases) {
        std::string out, err;
        EXPECT_EQ(RunProgram({BuildDir() + "/vorn-headless", c.arg}, "", {}, &out, &err), c.code)
            << c.arg;
        EXPECT_EQ(out.rfind(c.out, 0), 0u) << c.arg << ": " << out;
        EXPECT_EQ(err.rfind(c.err, 0), 0u) << c.arg << ": " << err;
        // Every line ends with a line feed, so a shell's next output starts on a line of its own.
        EXPECT_TRUE(out.empty() || out.back() == '\n') << c.arg;
        EXPECT_TRUE(err.empty() || err.back() == '\n') << c.arg;
    }
    std::string help;
    RunProgram({BuildDir() + "/vorn-headless", "--help"}, "", {}, &help);
    EXPECT_NE(help.find("--audio-out FILE"), std::string::npos) << help;
}

// Bad command lines and scripts are refused with code 2 before the program starts.
TEST(Headless, RefusesBadArgumentsAndScripts) {
    struct Case {
        std::vector<std::string> args;
        const char* script; // written to in.txt when not null
    } cases[] = {
        {{"--frames"}, nullptr},
        {{"--frames", "ten"}, nullptr},
        {{"--depth", "24"}, nullptr},
        {{"--capture", "4,,5"}, nullptr},
        {{"--bogus"}, nullptr},
        {{"--input", "missing.txt"}, nullptr},
        {{"--input", "."}, nullptr}, // a folder: no script to read
        {{"--input", "in.txt"}, "5 tap f13\n"},
        {{"--input", "in.txt"}, "5 press space\n"},
        {{"--input", "in.txt"}, "x tap space\n"},
        {{"--input", "in.txt"}, "5 move 10\n"},
        {{"--input", "in.txt"}, "5 tap space extra\n"},
        {{"--input", "in.txt"}, "-1 tap space\n"},
        {{"--input", "in.txt"}, "5 move 99999999999 0\n"},
        {{"--input", "in.txt"}, "1 move -2147483648 0\n"},
        {{"--input", "in.txt"}, "5 move 0 10001\n"},
        {{"--input", "in.txt"}, "5 move 1x 0\n"},
    };
    for (const Case& c : cases) {
        std::string dir = MakeWorkDir("badargs");
        if (c.script) {
            ASSERT_TRUE(WriteTextFile(dir + "/in.txt", c.script));
        }
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--trace", dir + "/t.txt"});
        std::string errors;
        std::string shown = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(RunHeadless(args, dir, &errors), 2) << shown;
        EXPECT_FALSE(errors.empty()) << shown;
        EXPECT_FALSE(std::filesystem::exists(dir + "/t.txt")) << "started anyway: " << shown;
    }
}

// A bad line is named by its number in the file, however long the lines before it are, and
// its odd bytes are shown escaped; coordinates at the limits and long comments are fine.
TEST(Headless, ScriptLinesAreReadWholeAndCheckedByNumber) {
    const std::string comment = "# " + std::string(600, 'c') + "\n";
    const std::string longComment = "# " + std::string(100000, 'c') + "\n";
    struct Case {
        std::string script;
        int code;
        const char* message; // expected on stderr after "in.txt:"
    } cases[] = {
        {comment + "1 move -10000 10000\n" + comment + "2 tap f12 " + comment, 0, nullptr},
        {longComment + "2 tap f12\r\n", 0, nullptr},
        {comment + comment + "3 move 10001 0\n", 2,
         "3: mouse position outside -10000..10000 in '3 move 10001 0'"},
        {"1 move 0 0\n" + longComment + "5 move -99999999999999999999 0\n", 2,
         "3: mouse position outside -10000..10000 in"},
        {comment + "\n5 tap f12 " + std::string(600, 'x') + "\n", 2, "3: bad input line '5 tap"},
        {"5 tap \x01\xff\n", 2, "1: bad input line '5 tap \\x01\\xFF'"},
        {std::string("5 tap f12\n6 tap\0 f12\n", 21), 2, "2: bad input line '6 tap\\x00 f12'"},
    };
    for (const Case& c : cases) {
        std::string dir = MakeWorkDir("scriptlines");
        ASSERT_TRUE(WriteTextFile(dir + "/in.txt", c.script));
        std::string errors;
        EXPECT_EQ(RunHeadless({"--input", dir + "/in.txt", "--frames", "10"}, GameDir(), &errors),
                  c.code)
            << errors;
        if (c.message) {
            EXPECT_NE(errors.find(std::string("in.txt:") + c.message), std::string::npos) << errors;
        }
        EXPECT_LT(errors.size(), 1000u);
    }
}

TEST(Headless, CapturesTheShownPageAsRgbPng) {
    std::string dir = MakeWorkDir("capture");
    ASSERT_EQ(RunHeadless({"--frames", "6", "--capture", "6,2", "--capture-dir", dir, "--trace",
                           dir + "/t.txt"},
                          GameDir()),
              0);
    for (const char* name : {"frame-000002.png", "frame-000006.png"}) {
        RgbImage image;
        ASSERT_TRUE(ReadPng(dir + "/" + name, &image)) << name;
        EXPECT_EQ(image.width, 640);
        EXPECT_EQ(image.height, 480);
    }
    std::vector<std::string> lines = ReadTrace(dir + "/t.txt");
    auto has = [&](const std::string& text) {
        for (const std::string& l : lines)
            if (l == text) return true;
        return false;
    };
    EXPECT_TRUE(has("2 capture " + dir + "/frame-000002.png"));
    EXPECT_TRUE(has("6 capture " + dir + "/frame-000006.png"));
}

// The same tick drawn at depth 15 and at depth 16 must look alike once widened: a wrong
// widening rule for either depth shifts whole colour channels.
TEST(Headless, Depth15And16CapturesAgree) {
    std::string dir15 = MakeWorkDir("depth15"), dir16 = MakeWorkDir("depth16");
    ASSERT_EQ(
        RunHeadless({"--frames", "40", "--depth", "15", "--capture", "40", "--capture-dir", dir15},
                    GameDir()),
        0);
    ASSERT_EQ(RunHeadless({"--frames", "40", "--capture", "40", "--capture-dir", dir16}, GameDir()),
              0);
    RgbImage a, b;
    ASSERT_TRUE(ReadPng(dir15 + "/frame-000040.png", &a));
    ASSERT_TRUE(ReadPng(dir16 + "/frame-000040.png", &b));
    ASSERT_EQ(a.rgb.size(), b.rgb.size());
    size_t far = 0, lit = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        if (std::abs(a.rgb[i] - b.rgb[i]) > 8) ++far;
        if (b.rgb[i] > 16) ++lit;
    }
    // Allow a few pixels where the two pictures' own conversions differ.
    EXPECT_LT(far, a.rgb.size() / 100);
    EXPECT_GT(lit, 0u) << "the page is black: nothing to compare";
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// 100 frames of 13 ms are 1.3 s of audio: 28665 sample frames at 22050 Hz, with the fractions
// of each frame's 286.65 carried over.
TEST(Headless, AudioOutIsAWavOfTheVirtualTime) {
    std::string dir = MakeWorkDir("audio");
    ASSERT_EQ(RunHeadless({"--frames", "100", "--audio-out", dir + "/a.wav"}, GameDir()), 0);
    std::ifstream in(dir + "/a.wav", std::ios::binary);
    std::vector<uint8_t> wav((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(wav, 24), 22050u);
    EXPECT_EQ(wav[22], 1); // mono
    EXPECT_EQ(wav[34], 16);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(Le32(wav, 40), 28665u * 2);
    EXPECT_EQ(wav.size(), 44u + 28665u * 2);
}

// SIGTERM, SIGINT and SIGHUP end a long run as its last frame would: exit code 0, the trace to
// its quit line, and a WAV file whose header holds the audio of every tick the trace counts.
TEST(Headless, SignalsEndTheRunAsTheLastFrameDoes) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        std::string dir = MakeWorkDir("signal");
        pid_t tool = Spawn({BuildDir() + "/vorn-headless", "--frames", "100000000", "--trace",
                            "t.txt", "--audio-out", "a.wav"},
                           dir, {}, "", dir + "/errors.txt");
        ASSERT_GT(tool, 0);
        // Under way: the audio has passed its first half minute.
        for (int i = 0; i < 100; ++i) {
            std::error_code error;
            const auto bytes = std::filesystem::file_size(dir + "/a.wav", error);
            if (!error && bytes > 1500000) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(tool, signal);
        int code = WaitFor(tool, 20);
        if (code == -1) Stop(tool);
        EXPECT_EQ(code, 0) << ReadWholeFile(dir + "/errors.txt");
        std::vector<std::string> lines = ReadTrace(dir + "/t.txt");
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[1], "1 mode MenuMode setup");
        const int ticks = TickOf(Last(lines));
        EXPECT_EQ(Last(lines), std::to_string(ticks) + " quit 0");
        std::ifstream in(dir + "/a.wav", std::ios::binary);
        std::vector<uint8_t> wav((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
        EXPECT_EQ(Le32(wav, 40), wav.size() - 44);
        // 13 ms a tick at 22050 Hz, two bytes a sample.
        EXPECT_EQ(Le32(wav, 40), uint64_t(ticks) * 13 * 22050 / 1000 * 2) << ticks << " ticks";
    }
}

// The clock's start value does not change the pacing: from an hour's uptime to days, and
// across the wrap of the 32-bit millisecond clock, 100 frames take 100 x 13 ms of virtual time
// (the audio written is that long), and the program still ends.
TEST(Headless, FramesAre13MillisecondsApartAtAnyUptime) {
    const struct {
        const char* name;
        const char* start;
    } cases[] = {
        {"start", "0"},
        {"1 h", "3600000"},
        {"5 h", "18000000"},
        {"10 h", "36000000"},
        {"3 days", "259200000"},
        {"24 days", "2147483000"},
        {"the wrap", "4294966000"},
    };
    for (const auto& c : cases) {
        std::string dir = MakeWorkDir("ticks");
        EXPECT_EQ(RunHeadless({"--frames", "100", "--start-ticks", c.start, "--trace",
                               dir + "/t.txt", "--audio-out", dir + "/a.wav"},
                              GameDir(), nullptr, 60),
                  0)
            << c.name;
        EXPECT_EQ(Last(ReadTrace(dir + "/t.txt")), "100 quit 0") << c.name;
        std::ifstream in(dir + "/a.wav", std::ios::binary | std::ios::ate);
        EXPECT_EQ(static_cast<long>(in.tellg()), 44 + 28665 * 2) << c.name;
    }
}

// An output that cannot be opened ends the tool before start-up with a message that names it
// and says why.
TEST(Headless, AnOutputThatCannotBeOpenedSaysWhy) {
    namespace fs = std::filesystem;
    const std::string dir = MakeWorkDir("unwritable");
    fs::create_directories(dir + "/shut");
    fs::permissions(dir + "/shut", fs::perms::owner_read | fs::perms::owner_exec);
    const bool root = geteuid() == 0; // root writes into any folder
    const struct {
        const char* option;
        std::string path, message;
    } cases[] = {
        {"--trace", dir + "/none/t.txt",
         "vorn-headless: couldn't write trace file '" + dir +
             "/none/t.txt': No such file or directory\n"},
        {"--trace", dir,
         "vorn-headless: couldn't write trace file '" + dir + "': Is a directory\n"},
        {"--trace", dir + "/shut/t.txt",
         "vorn-headless: couldn't write trace file '" + dir + "/shut/t.txt': Permission denied\n"},
        {"--audio-out", dir + "/none/a.wav",
         "vorn-headless: couldn't write audio file '" + dir +
             "/none/a.wav': No such file or directory\n"},
    };
    for (const auto& c : cases) {
        if (root && c.path.find("/shut/") != std::string::npos) continue;
        std::string errors;
        EXPECT_EQ(RunHeadless({"--frames", "5", c.option, c.path}, GameDir(), &errors), 2)
            << c.path;
        EXPECT_EQ(errors, c.message);
    }
    fs::permissions(dir + "/shut", fs::perms::owner_all);
}

// An output that cannot be written whole (a full disk: /dev/full) fails the run with a message
// that names it, also when the run itself ended normally.
TEST(Headless, AnOutputCutShortIsAnError) {
    const struct {
        const char* option;
        const char* message;
    } cases[] = {
        {"--trace", "vorn-headless: couldn't write trace file '/dev/full': No space left"},
        {"--audio-out", "vorn-headless: couldn't write audio file '/dev/full': No space left"},
    };
    for (const auto& c : cases) {
        std::string errors;
        EXPECT_EQ(RunHeadless({"--frames", "50", c.option, "/dev/full"}, GameDir(), &errors), 1)
            << c.option;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.option << ": " << errors;
    }
}

} // namespace
