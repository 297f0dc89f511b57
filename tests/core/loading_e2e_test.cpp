// Loading failures through vorn-headless: the start directory's data tree becomes the base of
// every data path (a tree missing everywhere is reported with the places looked in), and a missing
// or damaged data file ends the program with one report that names it; a damaged sound file is
// skipped (or plays the part that is there) with one line on stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ErrorLines(const std::string& trace) {
    std::vector<std::string> errors;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (line.find(" error ") != std::string::npos) errors.push_back(line);
    return errors;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(LoadingEndToEnd, FailuresAreReportedWithTheFullPath) {
    char pattern[] = "/tmp/vorn-load-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string nul(1, '\0');
    const std::string damaged = "chunk=header size=40" + nul +
                                "ID=SCREEN width=640 height=480 depth=15" + nul +
                                "chunk=buffer size=614400" + nul + "abcdef";
    std::string deep = root + "/deep";
    while (deep.size() < 300)
        deep += "/" + std::string(20, 'x');

    struct Case {
        const char* name;
        std::string dir;   // where the program starts
        int depth;         // the display depth the headless display delivers
        std::string file;  // a data file to write below dir ("" for none; "/" at the end: a
                           // folder; "|" at the end: a pipe without a writer)
        std::string error; // the one error line of the trace
    } cases[] = {
        {"no data tree", root + "/empty", 16, "",
         "0 error EnterDataTree() - No game data found: looked for data/meny/ in '" + root +
             "/empty', '" + root + "/bin' and '" + root + "/share/vorn'"},
        // An empty menu tree: the start directory is the base. A backslash is part of a
        // directory name on Linux; the path keeps it.
        {"backslash in the start directory", root + "/a\\b", 16, "data/meny/",
         "0 error OpenFile() - Couldn't open file '" + root +
             "/a\\b/data/meny/gfx16/backdrop': No such file or directory"},
        // What stands in a picture's place is named after the report's own text; a pipe is
        // refused at once, never waited on.
        {"a folder for a picture", root + "/folder", 16, "data/meny/gfx16/backdrop/",
         "0 error OpenFile() - Couldn't open file '" + root +
             "/folder/data/meny/gfx16/backdrop': Is a directory"},
        {"a pipe for a picture", root + "/pipe", 16, "data/meny/gfx16/backdrop|",
         "0 error OpenFile() - Couldn't open file '" + root +
             "/pipe/data/meny/gfx16/backdrop': Is a named pipe"},
        {"damaged backdrop", root + "/damaged", 15, "data/meny/gfx15/backdrop",
         "0 error ReadChunk() - Damaged chunk file '" + root +
             "/damaged/data/meny/gfx15/backdrop': chunk 'buffer' of 614400 bytes is cut short, "
             "6 bytes are left"},
        // A long start directory is read from, and a report names the path whole.
        {"long start directory", deep, 15, "data/meny/gfx15/backdrop",
         "0 error ReadChunk() - Damaged chunk file '" + deep +
             "/data/meny/gfx15/backdrop': chunk 'buffer' of 614400 bytes is cut short, "
             "6 bytes are left"},
    };
    // A copy of the tool with no data tree beside it: only the start directory has one.
    const std::string lone = LoneHeadless(root);
    ASSERT_FALSE(lone.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(c.dir);
        if (!c.file.empty() && c.file.back() == '/') {
            fs::create_directories(fs::path(c.dir) / c.file);
        } else if (!c.file.empty() && c.file.back() == '|') {
            const fs::path pipe = fs::path(c.dir) / c.file.substr(0, c.file.size() - 1);
            fs::create_directories(pipe.parent_path());
            ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        } else if (!c.file.empty())
            WriteFile(fs::path(c.dir) / c.file, damaged);
        std::string trace = root + "/trace.txt";
        fs::remove(trace);
        std::string output;
        EXPECT_EQ(
            RunHeadless({"--frames", "3", "--depth", std::to_string(c.depth), "--trace", trace},
                        c.dir, &output, 240, lone),
            1)
            << output;
        std::vector<std::string> errors = ErrorLines(trace);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.error);
    }
    fs::remove_all(root);
}

// Data installed below a long directory: from a start directory of 200 characters the game
// starts and enters the snack game, whose paths are longer still.
TEST(LoadingEndToEnd, AStartDirectoryOf200CharactersReachesTheSnackGame) {
    std::string dir = MakeWorkDir("long-start");
    while (dir.size() < 200)
        dir += "/" + std::string(std::min<size_t>(30, 200 - dir.size() - 1), 'd');
    ASSERT_EQ(dir.size(), 200u);
    fs::create_directories(dir);
    fs::create_directory_symlink(fs::path(BuildDir()) / "data", fs::path(dir) / "data");
    ASSERT_TRUE(WriteTextFile(dir + "/in.txt", ClickAt(210, kSnackButton)));
    std::string errors;
    EXPECT_EQ(
        RunHeadless({"--frames", "320", "--input", dir + "/in.txt", "--trace", dir + "/t.txt"}, dir,
                    &errors),
        0)
        << errors;
    std::vector<std::string> trace = ReadTrace(dir + "/t.txt");
    EXPECT_NE(std::find_if(trace.begin(), trace.end(),
                           [](const std::string& line) {
                               return line.ends_with(" mode SnackGameMode setup");
                           }),
              trace.end())
        << errors;
}

// The menu's two sounds, one cut to half its size and one with a garbled header: the menu
// runs on, and each file is named once on stderr.
TEST(LoadingEndToEnd, DamagedSoundFilesAreNamedAndTheGameGoesOn) {
    const std::string root = MakeWorkDir("damaged-sound");
    const fs::path data = fs::path(BuildDir()) / "data" / "meny";
    const fs::path audio = fs::path(root) / "data" / "meny" / "audio";
    fs::create_directories(audio);
    fs::create_directory_symlink(data / "gfx16", fs::path(root) / "data" / "meny" / "gfx16");
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::string klick1 = read(data / "audio" / "klick1");
    std::string klick2 = read(data / "audio" / "klick2");
    ASSERT_GT(klick1.size(), 100u);
    ASSERT_GT(klick2.size(), 100u);
    WriteFile(audio / "klick1", klick1.substr(0, klick1.size() / 2));
    klick2.replace(12, 8, "garbled!");
    WriteFile(audio / "klick2", klick2);

    std::string errors;
    ASSERT_EQ(RunHeadless({"--frames", "20", "--trace", root + "/t.txt"}, root, &errors), 0)
        << errors;
    std::vector<std::string> said;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Sound file", 0) == 0) said.push_back(line);
    const std::vector<std::string> expected = {
        "Sound file '" + audio.string() +
            "/klick1' is damaged: it is cut short and plays only the part that is there.",
        "Sound file '" + audio.string() + "/klick2' is damaged and will not play."};
    EXPECT_EQ(said, expected) << errors;
    EXPECT_TRUE(ErrorLines(root + "/t.txt").empty());
}

} // namespace
