// damaged_tree_test.cpp - the headless game on a data tree with one damaged file.
//
// For every file of the generated data tree, four damages: the file missing, cut to half its
// size, cut to zero bytes, and its first bytes garbled. Each run gets a tree of its own (links
// to the real files, a damaged copy of the one under test) and plays into the mode that loads
// the file: the menu at start-up, or a game through a click on its button, at depth 15 for the
// gfx15/ pictures. Every run must end in time and without a sanitizer report. A picture ends
// the run with exit code 1 and a first error that names the file; a sound may instead play on
// with exit code 0.
// A table of hostile files (a pipe, a folder, chunks the bank table refuses, WAVE files that
// would cost much to convert, an empty and a missing sound) must end or be skipped the same way.
// Depends on: vorn-headless, the data tree, the e2e harness, banks.h (the bank table's size).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/banks.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// Whether a damaged sound file must also be named on stderr when the game plays on (the sound
// loader says once which file is damaged and will not play).
constexpr bool kDamagedSoundIsNamed = true;

// Frames long enough for the wipe into a game and its load and set-up calls.
constexpr int kFramesToAGame = 320;

enum class Damage { Missing, Half, Zero, Garbled };
const char* DamageName(Damage d) {
    switch (d) {
    case Damage::Missing:
        return "missing";
    case Damage::Half:
        return "half";
    case Damage::Zero:
        return "zero";
    case Damage::Garbled:
        return "garbled";
    }
    return "?";
}

// Writes a damaged copy of source to target (nothing for a missing file).
void WriteDamaged(const fs::path& source, const fs::path& target, Damage d) {
    if (d == Damage::Missing) return;
    std::ifstream in(source, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d == Damage::Half) bytes.resize(bytes.size() / 2);
    if (d == Damage::Zero) bytes.clear();
    if (d == Damage::Garbled)
        for (size_t i = 0; i < std::min<size_t>(16, bytes.size()); i++)
            bytes[i] = static_cast<char>((i * 37 + 0x81) & 0xFF);
    std::ofstream(target, std::ios::binary) << bytes;
}

// A start directory whose data/ links to the real tree except for the file at relative
// (MODE/SUB/NAME below data/), which write makes: MODE and SUB are real folders and every other
// entry a link.
std::string MakeTree(const std::string& name, const fs::path& relative,
                     const std::function<void(const fs::path&)>& write) {
    std::string dir = MakeWorkDir(name);
    const fs::path data = fs::path(BuildDir()) / "data";
    fs::path realDir = fs::path(dir) / "data";
    fs::path source = data;
    for (const fs::path& part : relative) {
        fs::create_directories(realDir);
        for (const auto& entry : fs::directory_iterator(source))
            if (entry.path().filename() != part)
                fs::create_symlink(entry.path(), realDir / entry.path().filename());
        realDir /= part;
        source /= part;
    }
    write(realDir);
    return dir;
}

// A start directory with file (in the real data tree) damaged in the way d.
std::string MakeTree(const std::string& name, const fs::path& file, Damage d) {
    const fs::path relative = fs::relative(file, fs::path(BuildDir()) / "data");
    return MakeTree(name, relative, [&](const fs::path& target) { WriteDamaged(file, target, d); });
}

// The input script that brings the game into the mode that loads the files of mode.
std::string ScriptFor(const std::string& mode) {
    if (mode == "snacks") return ClickAt(210, kSnackButton);
    if (mode == "banana") return ClickAt(210, kQuizButton);
    return "";
}

struct Folder {
    const char* mode; // meny, snacks, banana
    const char* sub;  // gfx15, gfx16, audio
};

// A folder as GoogleTest names the parameter (in ctest's list and in failures): "meny/gfx16".
void PrintTo(const Folder& folder, std::ostream* out) {
    *out << folder.mode << "/" << folder.sub;
}

class DamagedTree : public ::testing::TestWithParam<Folder> {};

TEST_P(DamagedTree, EveryFileDamagedFourWays) {
    const Folder folder = GetParam();
    const fs::path dir = fs::path(BuildDir()) / "data" / folder.mode / folder.sub;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << dir;
    const bool sound = std::string(folder.sub) == "audio";
    const std::string mode = folder.mode;
    const int frames = mode == "meny" ? 8 : kFramesToAGame;

    for (const fs::path& file : files) {
        const std::string shown =
            std::string(folder.mode) + "/" + folder.sub + "/" + file.filename().string();
        for (Damage d : {Damage::Missing, Damage::Half, Damage::Zero, Damage::Garbled}) {
            SCOPED_TRACE(shown + " " + DamageName(d));
            std::string workName = std::string("damage-") + folder.mode + "-" + folder.sub;
            std::string work = MakeTree(workName, file, d);
            std::vector<std::string> args = {"--frames", std::to_string(frames), "--trace",
                                             work + "/t.txt"};
            if (std::string(folder.sub) == "gfx15") args.insert(args.end(), {"--depth", "15"});
            std::string script = ScriptFor(mode);
            if (!script.empty()) {
                ASSERT_TRUE(WriteTextFile(work + "/in.txt", script));
                args.insert(args.end(), {"--input", work + "/in.txt"});
            }
            std::string errors;
            int code = RunHeadless(args, work, &errors, 120);
            std::vector<std::string> trace = ReadTrace(work + "/t.txt");

            ASSERT_NE(code, -1) << "crashed or hung\n" << errors;
            EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
            EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
            ASSERT_FALSE(trace.empty());
            size_t firstError = errors.find("Error: ");
            std::string firstLine =
                firstError == std::string::npos
                    ? ""
                    : errors.substr(firstError, errors.find('\n', firstError) - firstError);
            // One line a run, for the record: file, damage, exit code, first error.
            std::printf("damaged: %s %s: exit %d %s\n", shown.c_str(), DamageName(d), code,
                        (code == 1 ? firstLine : errors.substr(0, errors.find('\n'))).c_str());
            if (code == 1) {
                EXPECT_NE(firstLine.find(shown), std::string::npos)
                    << "the first error does not name the file:\n"
                    << errors;
                EXPECT_NE(trace.back().find(" quit 1"), std::string::npos) << trace.back();
            } else {
                // Only a sound may be damaged and leave the game running to the end.
                EXPECT_TRUE(sound) << "exit code " << code << "\n" << errors;
                EXPECT_EQ(code, 0) << errors;
                EXPECT_EQ(firstError, std::string::npos) << errors;
                if (kDamagedSoundIsNamed) {
                    EXPECT_NE(errors.find(shown), std::string::npos)
                        << "the damaged sound is not named:\n"
                        << errors;
                }
            }
        }
    }
}

const Folder kFolders[] = {
    {"meny", "gfx16"},   {"meny", "gfx15"},   {"meny", "audio"},
    {"snacks", "gfx16"}, {"snacks", "gfx15"}, {"snacks", "audio"},
    {"banana", "gfx16"}, {"banana", "gfx15"}, {"banana", "audio"},
};
INSTANTIATE_TEST_SUITE_P(Data, DamagedTree, ::testing::ValuesIn(kFolders),
                         [](const ::testing::TestParamInfo<Folder>& info) {
                             return std::string(info.param.mode) + "_" + info.param.sub;
                         });

// Bytes of a screen file: a 640 x 480 header of depth 16 and then the chunks given.
std::string ScreenFile(const std::string& chunks) {
    const std::string nul(1, '\0');
    const std::string header = "ID=SCREEN width=640 height=480 depth=16 shapes=0" + nul;
    return "chunk=header size=" + std::to_string(header.size()) + nul + header + chunks +
           "chunk=EOF" + nul;
}

// Bytes of a WAVE file of 8-bit mono frames at rate.
std::string WaveFile(uint32_t rate, size_t frames) {
    auto le = [](uint32_t v, int bytes) {
        std::string b;
        for (int i = 0; i < bytes; i++)
            b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return b;
    };
    const std::string fmt = le(1, 2) + le(1, 2) + le(rate, 4) + le(rate, 4) + le(1, 2) + le(8, 2);
    const std::string body = "WAVE" + std::string("fmt ") + le(16, 4) + fmt + "data" +
                             le(static_cast<uint32_t>(frames), 4) + std::string(frames, '\x80');
    return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

// Files no tool makes by mistake, but a disk, a hand or a script may: the game ends at once
// with an error that names a picture, or skips a sound with one line that names it. Nothing
// hangs, and nothing costs much time or memory.
TEST(DamagedTreeRuns, HostileFilesAreNamedAndNeverHang) {
    const std::string nul(1, '\0');
    std::string manyChunks;
    for (int i = 0; i < BANK_SLOTS + 100; i++)
        manyChunks += "chunk=x size=1" + nul + "y";
    auto bytes = [](std::string text) {
        return [text](const fs::path& target) { std::ofstream(target, std::ios::binary) << text; };
    };
    auto fifo = [](const fs::path& target) { mkfifo(target.c_str(), 0600); };
    auto folder = [](const fs::path& target) { fs::create_directory(target); };
    auto nothing = [](const fs::path&) {};
    struct Case {
        const char* what;
        const char* file; // below data/
        std::function<void(const fs::path&)> write;
        const char* says; // the sound's line, or the picture's first error
    } cases[] = {
        {"pipe", "meny/audio/klick1", fifo, "is not a regular file and will not play."},
        {"pipe", "meny/gfx16/backdrop", fifo, "OpenFile() - Couldn't open file"},
        {"folder", "meny/audio/klick2", folder, "is not a regular file and will not play."},
        {"folder", "meny/gfx16/bdshapes", folder, "OpenFile() - Couldn't open file"},
        {"zero-size chunk", "meny/gfx16/backdrop", bytes(ScreenFile("chunk=buffer size=0" + nul)),
         "AllocBank() - Couldn't alloc bank 'buffer' size 0 while reading"},
        {"negative chunk", "meny/gfx16/buttons", bytes(ScreenFile("chunk=buffer size=-5" + nul)),
         "AllocBank() - Couldn't alloc bank 'buffer' size -5 while reading"},
        {"many small chunks", "meny/gfx16/bdmain", bytes(ScreenFile(manyChunks)),
         "AllocBank() - Out of alloc table while reading"},
        {"1 Hz", "meny/audio/klick1", bytes(WaveFile(1, 20000)), "is damaged and will not play."},
        {"over five minutes", "meny/audio/klick2", bytes(WaveFile(4000, 4000 * 301)),
         "is longer than five minutes and will not play."},
        {"zero bytes", "meny/audio/klick1", bytes(""), "is empty and will not play."},
        {"missing", "meny/audio/klick2", nothing,
         "is missing or cannot be opened and will not play."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.what);
        const std::string work = MakeTree("hostile", c.file, c.write);
        std::string errors;
        const int code =
            RunHeadless({"--frames", "8", "--trace", work + "/t.txt"}, work, &errors, 60);
        const std::string path = work + "/data/" + c.file;
        std::printf("hostile: %s %s: exit %d %s%s", c.file, c.what, code, errors.c_str(),
                    errors.ends_with('\n') ? "" : "\n");
        if (std::string(c.file).find("/audio/") != std::string::npos) {
            EXPECT_EQ(code, 0) << errors;
            EXPECT_EQ(errors, "Sound file '" + path + "' " + c.says + "\n");
        } else {
            EXPECT_EQ(code, 1) << errors;
            const size_t first = errors.find("Error: ");
            EXPECT_NE(first, std::string::npos) << errors;
            const std::string line = first == std::string::npos
                                         ? ""
                                         : errors.substr(first, errors.find('\n', first) - first);
            EXPECT_NE(line.find(c.says), std::string::npos) << line;
            EXPECT_NE(line.find(path), std::string::npos) << "the file is not named: " << line;
        }
    }
}

// The runs above only mean something if the undamaged tree reaches each mode's set-up.
TEST(DamagedTreeRuns, ReachEveryMode) {
    for (const char* mode : {"snacks", "banana"}) {
        ScriptRun run =
            RunScript(std::string("damage-reach-") + mode, ScriptFor(mode), kFramesToAGame);
        EXPECT_EQ(run.code, 0) << run.errors;
        std::string setup = std::string("mode ") +
                            (std::string(mode) == "snacks" ? "SnackGameMode" : "QuizMode") +
                            " setup";
        EXPECT_NE(TickOfEvent(run, setup), -1) << TraceText(run);
    }
}

} // namespace
