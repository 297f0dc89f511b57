// shell_e2e_test.cpp - the game shell seen from outside: vorn-headless run from the build
// folder (which holds data/), its trace read back. Needs vorn-headless and the data tree
// built (the default build makes both).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs vorn-headless in the build folder with the given arguments; the exit code, or -1.
int RunHeadless(const std::string& args) {
    std::string tool = std::string(VORN_BUILD_DIR) + "/vorn-headless";
    if (!fs::exists(tool)) {
        ADD_FAILURE() << "build vorn-headless first: " << tool;
        return -1;
    }
    std::string command = "cd '" VORN_BUILD_DIR "' && '" + tool + "' " + args + " 2>/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string WorkDir(const char* name) {
    fs::path dir = fs::path(VORN_BUILD_DIR) / "runtime-e2e" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i] == line) return (int)i;
    return -1;
}

// The tick of the first line that ends with text, or -1.
int TickOfEvent(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        size_t space = line.find(' ');
        if (space != std::string::npos && line.substr(space + 1) == text)
            return std::atoi(line.c_str());
    }
    return -1;
}

TEST(ShellEndToEnd, MenuIsTheDefaultModeLoadedAtStartUp) {
    std::string dir = WorkDir("default");
    ASSERT_EQ(RunHeadless("--frames 3 --trace '" + dir + "/t.txt'"), 0);
    std::vector<std::string> lines = ReadLines(dir + "/t.txt");
    int load = IndexOf(lines, "0 mode MenuMode load");
    int setup = IndexOf(lines, "1 mode MenuMode setup");
    EXPECT_GE(load, 0);
    EXPECT_GT(setup, load);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find(" error "), std::string::npos) << line;
}

TEST(ShellEndToEnd, ChoosingTheSnackGameWipesThenLoadsIt) {
    // The snack game's button rests at about (421, 386) once the title page has settled.
    std::string dir = WorkDir("switch");
    std::ofstream(dir + "/in.txt") << "250 move 421 386\n252 down mouse\n254 up mouse\n";
    ASSERT_EQ(RunHeadless("--frames 320 --input '" + dir + "/in.txt' --trace '" + dir + "/t.txt'"),
              0);
    std::vector<std::string> lines = ReadLines(dir + "/t.txt");
    int start = TickOfEvent(lines, "transition start");
    ASSERT_GT(start, 250) << "no wipe after the click";
    EXPECT_EQ(TickOfEvent(lines, "transition end"), start + 46);
    EXPECT_EQ(TickOfEvent(lines, "mode SnackGameMode load"), start + 47);
}

} // namespace
