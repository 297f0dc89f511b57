// snack_e2e_test.cpp - the snack game end to end through vorn-headless: from the title page
// into the game with a click, then scripted keys; the trace gives sounds and mode changes by
// tick. The game's set-up call comes 48 ticks after the wipe starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace {

// Runs vorn-headless in the build folder with the input script; trace and captures go to a
// fresh folder.
ScriptRun RunGame(const std::string& name, const std::string& script, int frames,
                  const std::string& captures = "") {
    std::vector<std::string> extra;
    if (!captures.empty()) extra = {"--capture", captures};
    ScriptRun run = RunScript("snack-" + name, script, frames, extra);
    EXPECT_EQ(run.code, 0) << name << "\n" << run.errors;
    return run;
}

// The click on the snack game's button once the title page has settled.
const std::string enterGame = ClickAt(250, kSnackButton);

TEST(SnackEndToEnd, PlayFireBombAndEscapeToTheMenu) {
    std::string script = enterGame + "320 down shift\n"  // fire weapon: a shot every 8 frames
                                     "345 up shift\n"    //
                                     "350 tap space\n"   // a bomb
                                     "380 tap space\n"   // another while it runs: nothing
                                     "420 down escape\n" //
                                     "424 up escape\n";
    ScriptRun run = RunGame("play", script, 480, "330,360");
    std::vector<int> setup = TicksOf(run, "mode SnackGameMode setup");
    ASSERT_EQ(setup.size(), 1u);
    int s = setup[0];
    ASSERT_LT(s, 320) << "the game runs before the first key";
    EXPECT_EQ(TicksOf(run, "sample thrust "), std::vector<int>{s});
    EXPECT_EQ(TicksOf(run, "sample backloop "), std::vector<int>{s});
    EXPECT_EQ(TicksOf(run, "sample zap2 "), (std::vector<int>{320, 328, 336, 344}));
    EXPECT_EQ(TicksOf(run, "sample zap "), std::vector<int>{350});
    // Escape at 420 only asks to leave; 421 switches and the wipe starts at its end.
    EXPECT_EQ(TicksOf(run, "transition start"), (std::vector<int>{253, 421}));
    EXPECT_EQ(TicksOf(run, "mode MenuMode load"), (std::vector<int>{0, 421 + 47}));
    EXPECT_TRUE(TicksOf(run, "error ").empty());
}

// A whole game left alone: the chips run into the ship until the last one is lost; each lost
// ship comes back (a new thrust voice) 200 frames later, and the game-over sign follows.
TEST(SnackEndToEnd, UnattendedGameEndsWithTheLastShip) {
    ScriptRun run = RunGame("unattended", enterGame, 4700, "4650");
    std::vector<int> lost = TicksOf(run, "sample explo ");
    std::vector<int> over = TicksOf(run, "sample spkslut ");
    ASSERT_EQ(lost.size(), 3u) << "the ship was not lost three times";
    ASSERT_EQ(over, std::vector<int>{lost[2]});
    std::vector<int> thrust = TicksOf(run, "sample thrust ");
    ASSERT_EQ(thrust.size(), 3u);
    EXPECT_EQ(thrust[1], lost[0] + 200);
    EXPECT_EQ(thrust[2], lost[1] + 200);
    EXPECT_TRUE(TicksOf(run, "sample spkklar ").empty()) << "no statistics while chips live";
    EXPECT_TRUE(TicksOf(run, "error ").empty());
}

} // namespace
