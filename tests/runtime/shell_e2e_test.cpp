// shell_e2e_test.cpp - the game shell seen from outside: vorn-headless run from the build
// folder (which holds data/), its trace read back. Needs vorn-headless and the data tree
// built (the default build makes both).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace {

int IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i] == line) return (int)i;
    return -1;
}

TEST(ShellEndToEnd, MenuIsTheDefaultModeLoadedAtStartUp) {
    ScriptRun run = RunScript("shell-default", "", 3);
    ASSERT_EQ(run.code, 0) << run.errors;
    const std::vector<std::string>& lines = run.trace;
    int load = IndexOf(lines, "0 mode MenuMode load");
    int setup = IndexOf(lines, "1 mode MenuMode setup");
    EXPECT_GE(load, 0);
    EXPECT_GT(setup, load);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find(" error "), std::string::npos) << line;
}

TEST(ShellEndToEnd, ChoosingTheSnackGameWipesThenLoadsIt) {
    // The snack game's button rests at about (421, 386) once the title page has settled.
    ScriptRun run = RunScript("shell-switch", ClickAt(250, kSnackButton), 320);
    ASSERT_EQ(run.code, 0) << run.errors;
    int start = TickOfEvent(run, "transition start");
    ASSERT_GT(start, 250) << "no wipe after the click";
    EXPECT_EQ(TickOfEvent(run, "transition end"), start + 46);
    EXPECT_EQ(TickOfEvent(run, "mode SnackGameMode load"), start + 47);
}

} // namespace
