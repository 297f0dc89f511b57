// snack_game_test.cpp - the snack game mode and its wave on the real engine: Escape back to the
// menu, the weapon keys, the first chip in the set-up frame, chips splitting into pickups, the
// pickup script running out into coins, the saucer's exact arrival and the statistics, which
// never come while an enemy lives.
#include "games/menu/menu.h"
#include "games/snack/snack_fixture.h"
#include "gfx/transitions.h"

#include <algorithm>
#include <vector>

namespace {

TEST_F(SnackTest, SetUpStartsTheGameWithTheFirstChip) {
    Boot();
    RunFramesUntil(1);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(lives, 3);
    EXPECT_EQ(respawnTimer, 199); // the ship's first call ran inside Start
    EXPECT_EQ(CountTasks(&layerTop, HudTask), 1);
    ASSERT_NE(Ship(), nullptr);
    TaskRegs* chip = FindTask(&layerMain, ChipTask);
    ASSERT_NE(chip, nullptr) << "the first big chip comes in the set-up frame";
    EXPECT_EQ(enemyCount, 1);
    EXPECT_EQ(WaveClock(), 1);
    EXPECT_TRUE(TracedPrefixAt(1, "sample backloop "));
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

TEST_F(SnackTest, EscapeFrameOnlyRequestsTheExitAndTheNextOnlySwitches) {
    Boot();
    RunFramesUntil(10);
    int before[4] = {tick2, tick3, tick4, tick5};
    Key(VK_F2, true);
    Key(VK_ESCAPE, true);
    RunFrame();
    EXPECT_EQ(exitRequested, 1);
    EXPECT_EQ(weapon, 1) << "F2 is not handled in the Escape frame";
    EXPECT_EQ(CurrentGameMode(), SnackGameMode);
    EXPECT_EQ(transitionRunning, 0);
    int escape[4] = {tick2, tick3, tick4, tick5};
    EXPECT_EQ(std::vector<int>(escape, escape + 4), std::vector<int>(before, before + 4));
    RunFrame();
    EXPECT_EQ(CurrentGameMode(), MenuMode);
    EXPECT_EQ(weapon, 1);
    int after[4] = {tick2, tick3, tick4, tick5};
    EXPECT_EQ(std::vector<int>(after, after + 4), std::vector<int>(before, before + 4));
    EXPECT_EQ(transitionRunning, 1) << "the wipe to black starts at the end of the switch frame";
    Key(VK_ESCAPE, false);
    Key(VK_F2, false);
    int wipe = systemTickCount;
    RunFramesUntil(wipe + 47);
    EXPECT_TRUE(TracedAt(wipe + 47, "mode MenuMode load"));
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

TEST_F(SnackTest, WeaponKeysSelectInEveryFrameAndBothMeanPlasma) {
    struct Case {
        bool f1, f2;
        int weapon;
    } cases[] = {{true, false, 1}, {false, true, 2}, {true, true, 2}};
    Boot();
    RunFramesUntil(3);
    for (const Case& c : cases) {
        weapon = c.weapon == 1 ? 2 : 1;
        if (c.f1) Key(VK_F1, true);
        if (c.f2) Key(VK_F2, true);
        for (int i = 0; i < 3; i++) {
            RunFrame();
            EXPECT_EQ(weapon, c.weapon) << c.f1 << c.f2;
            weapon = 0;
        }
        Key(VK_F1, false);
        Key(VK_F2, false);
        RunFrame();
    }
}

// A chip hit by a shot-sized box: a big one leaves three medium chips, a medium one two small
// ones, a small one a pickup (the first of the script); 500 points each.
TEST_F(SnackTest, ChipsSplitBySizeAndSmallOnesLeavePickups) {
    Boot();
    RunFramesUntil(300); // the first chip is well on the screen
    auto chips = [] {
        std::vector<TaskRegs*> list;
        for (int i = 0; i < TASKS_PER_LAYER; i++) {
            TaskRegs* t = LayerTask(&layerMain, i);
            if (t && t->func == ChipTask) list.push_back(t);
        }
        return list;
    };
    auto sizes = [&] {
        std::vector<int> list;
        for (TaskRegs* t : chips())
            list.push_back(*static_cast<int*>(t->extra));
        std::sort(list.begin(), list.end());
        return list;
    };
    auto shoot = [&](TaskRegs* target) {
        StartBoxOnly(target->x, target->y, 4, 30, 0);
        RunFrame(); // the box is registered
        RunFrame(); // the chip sees it
    };
    ASSERT_EQ(sizes(), std::vector<int>{1});
    shoot(chips()[0]);
    EXPECT_EQ(sizes(), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(score, 500);
    EXPECT_EQ(shotHits, 1);
    EXPECT_EQ(CountTasks(&layerShots, BoxOnlyTask), 0) << "the shot is used up";
    EXPECT_EQ(enemyCount, 3);
    RunFramesUntil(systemTickCount + 60); // the fragments drift apart
    shoot(chips()[0]);
    EXPECT_EQ(sizes(), (std::vector<int>{2, 2, 3, 3}));
    EXPECT_EQ(score, 1000);
    RunFramesUntil(systemTickCount + 60);
    TaskRegs* small = nullptr;
    for (TaskRegs* t : chips())
        if (*static_cast<int*>(t->extra) == 3) small = t;
    ASSERT_NE(small, nullptr);
    // The pickup appears where the chip was after its two moves.
    float x = small->x + 2 * small->dx, y = small->y + 2 * small->dy;
    shoot(small);
    EXPECT_EQ(sizes(), (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(score, 1500);
    EXPECT_EQ(enemyCount, 3);
    TaskRegs* pickup = FindTask(&layerShots, PickupTask);
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->data1, PICKUP_FIRE);
    EXPECT_EQ(pickupsDropped, 1);
    EXPECT_NEAR(pickup->x, x, 0.01f);
    EXPECT_NEAR(pickup->y, y, 25.0f);
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

// With a box that destroys everything it touches, the whole wave comes apart at once: the
// script gives its 14 kinds in order and then coins; the saucer comes in the frame in which
// the wave clock first exceeds 900, the clock jumps to 1000, and the statistics follow 1600
// frames later once no cheese puff is left.
TEST_F(SnackTest, WaveWithEveryEnemyDestroyedRunsToTheStatistics) {
    Boot();
    StartBoxOnly(320.0f, 240.0f, 4000, 100, 1); // never used up
    std::vector<int> kinds;
    auto collectNewPickups = [&](int before) {
        for (int i = 0; i < TASKS_PER_LAYER; i++) {
            TaskRegs* t = LayerTask(&layerShots, i);
            if (t && t->func == PickupTask && t->data2 == 0) {
                kinds.push_back(t->data1);
                t->data2 = 1; // seen (pickups do not use data2)
            }
        }
        return (int)kinds.size() - before;
    };
    // Chips 1, 2 and 3 come at clock 0, 700 and 800 and fall apart in their first frame.
    const int chipTicks[] = {3, 702, 802};
    for (int tick : chipTicks) {
        RunFramesUntil(tick);
        EXPECT_EQ(collectNewPickups((int)kinds.size()), 6) << "tick " << tick;
        EXPECT_EQ(enemyCount, 0);
        EXPECT_EQ(CountTasks(&layerMain, ChipTask), 0);
    }
    EXPECT_EQ(kinds, (std::vector<int>{3, 1, 1, 1, 2, 1, 1, 1, 3, 1, 1, 1, 4, 2, 1, 1, 1, 1}));
    EXPECT_EQ(score, 30 * 500);
    EXPECT_EQ(pickupsDropped, 18);

    RunFramesUntil(901);
    EXPECT_EQ(ufoLaunched, 0);
    EXPECT_EQ(WaveClock(), 901);
    RunFrame();
    EXPECT_EQ(ufoLaunched, 1);
    EXPECT_NE(FindTask(&layerBack, UfoTask), nullptr);
    EXPECT_TRUE(TracedPrefixAt(902, "sample alarm "));
    EXPECT_EQ(WaveClock(), 1001);

    int cheeses = 0, statsTick = -1;
    while (systemTickCount < 2600 && statsTick < 0 && !AppHalted()) {
        RunFrame();
        cheeses = std::max(cheeses, CountTasks(&layerMain, CheeseTask));
        if (FindTask(&layerTop, StatsTask)) statsTick = systemTickCount;
    }
    EXPECT_GT(cheeses, 0) << "the saucer dropped cheese puffs";
    EXPECT_EQ(statsTick, 902 + 1601) << "clock 2601 is the first above 2600";
    EXPECT_EQ(waveDone, 1);
    EXPECT_EQ(enemyCount, 0);
    // A wave without a shot: 0 shots, 0 % hits; the title signs come in the statistics' frame.
    EXPECT_EQ(hitPercent, 0);
    EXPECT_EQ(pickupPercent, 0);
    std::vector<int> signs;
    for (int i = 0; i < TASKS_PER_LAYER; i++) {
        TaskRegs* t = LayerTask(&layerTop, i);
        if (t && t->func == SignTask) signs.push_back(t->frame);
    }
    EXPECT_EQ(signs, (std::vector<int>{136, 141}));
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

TEST_F(SnackTest, NeitherSaucerNorStatisticsWhileAnEnemyLives) {
    // Chips alive: no saucer and no statistics, however long the game runs.
    Boot();
    RunFramesUntil(3000);
    EXPECT_EQ(ufoLaunched, 0);
    EXPECT_EQ(FindTask(&layerBack, UfoTask), nullptr);
    EXPECT_EQ(waveDone, 0);
    EXPECT_GT(enemyCount, 0);

    // Every chip destroyed, then the destroyer taken away: the cheese puffs stay.
    Reboot();
    TaskRegs* destroyer = StartBoxOnly(320.0f, 240.0f, 4000, 100, 1);
    while (ufoLaunched == 0 && systemTickCount < 1000)
        RunFrame();
    ASSERT_EQ(ufoLaunched, 1);
    KillTask(destroyer);
    while (CountTasks(&layerMain, CheeseTask) == 0 && systemTickCount < 3000)
        RunFrame();
    ASSERT_GT(enemyCount, 0);
    RunFramesUntil(4000);
    EXPECT_EQ(waveDone, 0);
    EXPECT_EQ(FindTask(&layerTop, StatsTask), nullptr);
    EXPECT_GT(enemyCount, 0);
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

TEST_F(SnackTest, ASecondGameStartsAfreshButTheFrameCountersRunOn) {
    Boot();
    RunFramesUntil(30);
    score = 1234;
    lives = 1;
    bombs = 0;
    energy = 2;
    weapon = 2;
    fireLevel = 3;
    plasmaLevel = 3;
    bombActive = 1;
    ufoLaunched = 1;
    waveDone = 1;
    shotsFired = 9;
    shotHits = 4;
    pickupsDropped = 5;
    pickupsTaken = 2;
    NextPickupKind();
    NextPickupKind();
    Key(VK_ESCAPE, true);
    RunFrame();
    Key(VK_ESCAPE, false);
    RunFrame();
    ASSERT_EQ(CurrentGameMode(), MenuMode);
    RunFramesUntil(systemTickCount + 60); // the wipe, then the menu for a while
    SetGameMode(SnackGameMode);
    const std::vector<int> counters = {tick2, tick3, tick4, tick5};
    ASSERT_NE(counters, (std::vector<int>{0, 0, 0, 0}));
    RunFrame(); // load
    RunFrame(); // set-up
    EXPECT_TRUE(TracedPrefixAt(systemTickCount, "mode SnackGameMode setup"));
    EXPECT_EQ((std::vector<int>{tick2, tick3, tick4, tick5}), counters);
    const std::vector<int> state = {score,      lives,       bombs,          energy,
                                    weapon,     fireLevel,   plasmaLevel,    autoFire,
                                    bombActive, ufoLaunched, waveDone,       exitRequested,
                                    shotsFired, shotHits,    pickupsDropped, pickupsTaken};
    EXPECT_EQ(state, (std::vector<int>{0, 3, 3, 5, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pickupScript, PICKUP_SCRIPT_KINDS);
    EXPECT_EQ(respawnTimer, 199);
    EXPECT_EQ(enemyCount, 1);
    EXPECT_EQ(WaveClock(), 1);
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

} // namespace
