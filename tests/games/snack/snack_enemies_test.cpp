// snack_enemies_test.cpp - the enemies and effects on the real engine: what a shot and a bomb
// piece do to a chip and a cheese puff, a big chip entering before it wraps, a puff cannot be
// hit before it has its box, the saucer's drops and its beat fading in and out, particles
// waiting out their delay, a pickup's life ending in a ring.
#include "games/snack/snack_fixture.h"

#include "app/services/sound.h"

#include <algorithm>
#include <vector>

namespace {

// A still chip or cheese puff at (200, 200); the puff is waited for until it has its box.
TaskRegs* StartStillEnemy(bool cheese) {
    parmX = 200.0f;
    parmY = 200.0f;
    parmVX = 0.0f;
    parmVY = 0.0f;
    parmSize = 2;
    Start(cheese ? CheeseTask : ChipTask, &layerMain);
    TaskRegs* enemy = SnackTest::FindTask(&layerMain, cheese ? CheeseTask : ChipTask);
    while (enemy && enemy->boxKey < 0 && systemTickCount < 200)
        RunFrame();
    return enemy;
}

// A shot is used up by the first enemy it hits: the chip crunches, the puff plays "chip", both
// flash and count a hit. A bomb piece is never used up and takes 2 hit points in every frame
// of contact: silently and without a flash on a chip, with "chip" and a flash on a puff.
TEST_F(SnackTest, ShotsAndBombPiecesOnChipsAndCheesePuffs) {
    struct Case {
        const char* name;
        bool cheese;
        int damage, keep;
        const char* sample; // played at every hit, or null
        bool flash;
    } cases[] = {
        {"shot on a chip", false, 5, 0, "sample crunch3 ", true},
        {"bomb piece on a chip", false, 2, 1, nullptr, false},
        {"shot on a puff", true, 5, 0, "sample chip ", true},
        {"bomb piece on a puff", true, 2, 1, "sample chip ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reboot();
        RunFramesUntil(3);
        TaskRegs* enemy = StartStillEnemy(c.cheese);
        ASSERT_NE(enemy, nullptr);
        ASSERT_EQ(enemy->boxKey, SNACK_KEY_ENEMIES);
        int points = enemy->data1;
        TaskRegs* hitter = StartBoxOnly(enemy->x, enemy->y, 4, c.damage, c.keep);
        RunFrame(); // the hitter's box is registered
        int hits = 0;
        for (int i = 0; i < 4; i++) {
            RunFrame();
            bool present = FindTask(&layerShots, BoxOnlyTask) != nullptr;
            if (c.keep == 0 && i > 0) {
                EXPECT_FALSE(present) << "used up by the first hit";
                EXPECT_EQ(enemy->data1, points - c.damage);
                continue;
            }
            hits++;
            EXPECT_TRUE(!present == (c.keep == 0)) << "frame " << i;
            EXPECT_EQ(enemy->data1, points - hits * c.damage) << "frame " << i;
            if (c.sample) {
                EXPECT_TRUE(TracedPrefixAt(systemTickCount, c.sample)) << "frame " << i;
            } else {
                EXPECT_FALSE(TracedPrefixAt(systemTickCount, "sample crunch3 ")) << "silent";
                EXPECT_FALSE(TracedPrefixAt(systemTickCount, "sample chip ")) << "silent";
            }
        }
        EXPECT_EQ(shotHits, c.keep ? 0 : 1);
        EXPECT_EQ(CountTasks(&layerHits, ParticleTask), c.flash ? hits : 0) << "hit flashes";
        if (c.keep) {
            EXPECT_EQ(hitter->data1, c.damage) << "the bomb piece is still there";
        }
        EXPECT_FALSE(AppHalted()) << errorMessage;
    }
}

// One shot over a chip and a puff at once hurts only the one whose entry comes first on the
// layer; the other never sees the used-up shot.
TEST_F(SnackTest, OneShotHurtsOnlyTheFirstOfTwoEnemies) {
    Boot();
    RunFramesUntil(3);
    TaskRegs* cheese = StartStillEnemy(true);
    ASSERT_NE(cheese, nullptr);
    TaskRegs* chip = nullptr;
    parmX = cheese->x;
    parmY = cheese->y;
    parmVX = parmVY = 0.0f;
    parmSize = 2;
    Start(ChipTask, &layerMain);
    for (int i = 0; i < TASKS_PER_LAYER && !chip; i++) {
        TaskRegs* t = LayerTask(&layerMain, i);
        if (t && t->func == ChipTask && t->x == cheese->x) chip = t;
    }
    ASSERT_NE(chip, nullptr);
    int chipEntry = -1, cheeseEntry = -1;
    for (int i = 0; i < TASKS_PER_LAYER; i++) {
        if (LayerTask(&layerMain, i) == chip) chipEntry = i;
        if (LayerTask(&layerMain, i) == cheese) cheeseEntry = i;
    }
    StartBoxOnly(cheese->x, cheese->y, 4, 5, 0);
    RunFramesUntil(systemTickCount + 3);
    TaskRegs* first = chipEntry < cheeseEntry ? chip : cheese;
    TaskRegs* second = first == chip ? cheese : chip;
    EXPECT_EQ(first->data1, (first == chip ? 30 : 20) - 5);
    EXPECT_EQ(second->data1, second == chip ? 30 : 20) << "the shot was already used up";
    EXPECT_EQ(shotHits, 1);
    EXPECT_EQ(CountTasks(&layerHits, ParticleTask), 1);
}

// A big chip started outside moves freely until it has once been wholly on the screen and
// wraps from then on; a medium or small chip wraps from its first move.
TEST_F(SnackTest, BigChipsWrapOnlyOnceWhollyOnTheScreen) {
    struct Case {
        int size;
        float x, vx; // y 240, vy 0
        bool wrapsAtOnce;
    } cases[] = {{1, -100.0f, 2.0f, false}, {2, -10.0f, -1.0f, true}, {3, 645.0f, 1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Reboot();
        RunFramesUntil(3);
        parmX = c.x;
        parmY = 240.0f;
        parmVX = c.vx;
        parmVY = 0.0f;
        parmSize = c.size;
        Start(ChipTask, &layerMain);
        TaskRegs* chip = nullptr;
        for (int i = 0; i < TASKS_PER_LAYER; i++) {
            TaskRegs* t = LayerTask(&layerMain, i);
            if (t && t->func == ChipTask && t->y == 240.0f) chip = t;
        }
        ASSERT_NE(chip, nullptr);
        float step = chip->dx;
        if (c.wrapsAtOnce) {
            EXPECT_TRUE(chip->x >= 0.0f && chip->x < 640.0f) << chip->x;
            EXPECT_NEAR(chip->x, c.x + step + (step < 0 ? 640.0f : -640.0f), 1e-3f);
            continue;
        }
        EXPECT_FLOAT_EQ(chip->x, c.x + step) << "no wrap outside the screen";
        int calls = 1;
        while (!chip->wrap && calls < 400) {
            RunFrame();
            calls++;
            ASSERT_NEAR(chip->x, c.x + step * calls, 1e-3f) << "call " << calls;
        }
        ASSERT_TRUE(chip->wrap);
        EXPECT_GT(chip->x, (float)chip->hotX);
        EXPECT_LE(chip->x - step, (float)chip->hotX) << "wraps from the first call wholly inside";
        // It leaves on the right and comes back on the left.
        float lowest = 640.0f;
        for (int i = 0; i < 400; i++) {
            RunFrame();
            lowest = std::min(lowest, chip->x);
        }
        EXPECT_LT(lowest, 5.0f);
        EXPECT_FALSE(AppHalted()) << errorMessage;
    }
}

// A particle stays invisible and still while its delay runs, then drifts and shows each of
// its shapes for 4 frames: it lives about delay + 4 x its shapes.
TEST_F(SnackTest, ParticlesWaitOutTheirDelayThenShowEachShapeFourFrames) {
    struct Case {
        int kind, delay, shapes;
    } cases[] = {{PARTICLE_FLASH, 0, 9}, {PARTICLE_SPARK, 5, 14}, {PARTICLE_DEBRIS, 55, 14}};
    Boot();
    RunFramesUntil(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        parmX = 100.0f;
        parmY = 100.0f;
        parmVX = 1.0f;
        parmVY = 0.5f;
        parmKind = c.kind;
        parmDelay = c.delay;
        Start(ParticleTask, &layerHits);
        TaskRegs* particle = FindTask(&layerHits, ParticleTask);
        ASSERT_NE(particle, nullptr);
        int calls = 1; // the first inside Start
        for (; calls <= c.delay; calls++) {
            ASSERT_EQ(particle->drawMode, DRAWMODE_NONE) << "call " << calls;
            ASSERT_FLOAT_EQ(particle->x, 100.0f) << "call " << calls;
            RunFrame();
        }
        EXPECT_EQ(particle->drawMode, DRAWMODE_DRAW_AND_BOX);
        EXPECT_FLOAT_EQ(particle->x, 101.0f) << "the first move after the delay";
        while (FindTask(&layerHits, ParticleTask) && calls < 200) {
            RunFrame();
            calls++;
        }
        EXPECT_GT(calls, c.delay + 4 * (c.shapes - 1));
        EXPECT_LE(calls, c.delay + 4 * c.shapes);
    }
}

// A pickup nobody takes bobs 25 pixels up and down for 513 calls, then vanishes with "bonus"
// in a sparkle ring that lasts about 65 frames.
TEST_F(SnackTest, AnUntouchedPickupEndsInASparkleRing) {
    Boot();
    RunFramesUntil(3);
    parmX = 100.0f;
    parmY = 100.0f;
    parmKind = PICKUP_HEART;
    Start(PickupTask, &layerShots);
    TaskRegs* pickup = FindTask(&layerShots, PickupTask);
    ASSERT_NE(pickup, nullptr);
    int start = systemTickCount;
    float low = 1000.0f, high = -1000.0f;
    while (FindTask(&layerShots, PickupTask) && systemTickCount < start + 600) {
        low = std::min(low, pickup->y);
        high = std::max(high, pickup->y);
        EXPECT_FLOAT_EQ(pickup->x, 100.0f);
        RunFrame();
    }
    EXPECT_EQ(systemTickCount - start, 512) << "513 calls, the first inside Start";
    EXPECT_NEAR(low, 75.0f, 0.01f);
    EXPECT_NEAR(high, 125.0f, 0.01f);
    EXPECT_TRUE(TracedPrefixAt(systemTickCount, "sample bonus "));
    EXPECT_EQ(pickupsTaken, 0);
    int ringStart = systemTickCount;
    ASSERT_NE(FindTask(&layerMain, RingTask), nullptr);
    while (FindTask(&layerMain, RingTask) && systemTickCount < ringStart + 200)
        RunFrame();
    EXPECT_NEAR(systemTickCount - ringStart, 65, 3);
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

// The saucer drops its puffs in pairs every 80 frames once it is slower than 0.4, at the
// places k and k + 4 around it, k turning by one each drop; a pair flies apart along the
// directions 4k and 4k + 16 on top of the saucer's own speed.
TEST_F(SnackTest, SaucerDropsPairsEveryEightyFramesWhileSlow) {
    const int offsets[8][2] = {{90, -30},  {80, 21},   {16, 40},  {-48, 30},
                               {-85, -10}, {-71, -59}, {-8, -83}, {53, -67}};
    Boot();
    RunFramesUntil(3);
    Start(UfoTask, &layerBack);
    TaskRegs* ufo = FindTask(&layerBack, UfoTask);
    ASSERT_NE(ufo, nullptr);
    std::vector<int> drops;
    while (FindTask(&layerBack, UfoTask) && systemTickCount < 3000) {
        RunFrame();
        std::vector<TaskRegs*> fresh;
        for (int i = 0; i < TASKS_PER_LAYER; i++) {
            TaskRegs* t = LayerTask(&layerMain, i);
            if (t && t->func == CheeseTask && t->data2 == 0) {
                fresh.push_back(t);
                t->data2 = 1; // seen (puffs do not use data2)
            }
        }
        if (fresh.empty()) continue;
        ASSERT_EQ(fresh.size(), 2u) << "tick " << systemTickCount;
        EXPECT_GT(ufo->dx, -0.4f) << "drops only while slow";
        int k = (int)drops.size() % 8;
        drops.push_back(systemTickCount);
        for (int j = 0; j < 2; j++) {
            int index = (k + 4 * j) % 8;
            TaskRegs* puff = fresh[j];
            // Placed at the offset, then moved twice: inside Start and on its later layer.
            EXPECT_NEAR(puff->x - 2 * puff->dx - ufo->x, offsets[index][0], 1e-2f) << "k " << index;
            EXPECT_NEAR(puff->y - 2 * puff->dy - ufo->y, offsets[index][1], 1e-2f) << "k " << index;
            EXPECT_NEAR(puff->dx - ufo->dx, cos32[4 * index], 1e-5f) << "k " << index;
        }
    }
    ASSERT_GE(drops.size(), 5u);
    for (size_t i = 1; i < drops.size(); i++)
        EXPECT_EQ(drops[i] - drops[i - 1], 80);
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

TEST_F(SnackTest, CheesePuffCannotBeHitBeforeItHasItsBox) {
    Boot();
    RunFramesUntil(3);
    parmX = 200.0f;
    parmY = 200.0f;
    parmVX = 0.0f;
    parmVY = 0.0f;
    int enemies = enemyCount;
    Start(CheeseTask, &layerMain);
    TaskRegs* cheese = FindTask(&layerMain, CheeseTask);
    ASSERT_NE(cheese, nullptr);
    EXPECT_EQ(enemyCount, enemies + 1);
    // A shot box over the corner point of the puff's picture, where an empty box would touch.
    TaskRegs* shot =
        StartBoxOnly(cheese->x - (float)cheese->hotX, cheese->y - (float)cheese->hotY, 2, 5, 0);
    ASSERT_NE(shot, nullptr);
    while (cheese->frame < 16 && systemTickCount < 100) {
        RunFrame();
        ASSERT_EQ(cheese->data1, 20) << "hit at frame " << cheese->frame;
    }
    EXPECT_NEAR(systemTickCount - 3, 47, 2) << "16 animation steps of 3 frames";
    EXPECT_EQ(shotHits, 0);
    EXPECT_EQ(cheese->boxKey, SNACK_KEY_ENEMIES);
    shot->x = cheese->x; // now onto its box
    shot->y = cheese->y;
    RunFramesUntil(systemTickCount + 2);
    EXPECT_EQ(cheese->data1, 15);
    EXPECT_EQ(shotHits, 1);
    EXPECT_EQ(FindTask(&layerShots, BoxOnlyTask), nullptr) << "the shot is used up";
    EXPECT_TRUE(TracedPrefixAt(systemTickCount, "sample chip "));
    EXPECT_NE(FindTask(&layerHits, ParticleTask), nullptr) << "a hit flash";
}

TEST_F(SnackTest, SaucerBeatFadesInAndDiesAwayAfterTheSaucerHasGone) {
    Boot();
    RunFramesUntil(3);
    Start(UfoTask, &layerBack);
    TaskRegs* ufo = FindTask(&layerBack, UfoTask);
    ASSERT_NE(ufo, nullptr);
    int voice = static_cast<int*>(ufo->extra)[0];
    ASSERT_GE(voice, 0);
    EXPECT_EQ(VoiceVolume(voice), -10000) << "silent at first";
    RunFramesUntil(3 + 100); // 101 calls of 0.5
    EXPECT_EQ(VoiceVolume(voice), -5000);
    RunFramesUntil(3 + 250);
    EXPECT_EQ(VoiceVolume(voice), 0);
    EXPECT_EQ(FindTask(&layerMain, FadeInTask), nullptr);
    while (FindTask(&layerBack, UfoTask) && systemTickCount < 5000)
        RunFrame();
    ASSERT_LT(systemTickCount, 5000);
    int gone = systemTickCount;
    EXPECT_GT(gone - 3, 1000) << "a pass takes well over a thousand frames";
    EXPECT_NE(FindTask(&layerMain, FadeOutTask), nullptr);
    EXPECT_TRUE(VoicePlaying(voice));
    RunFramesUntil(gone + 500);
    EXPECT_NEAR(VoiceVolume(voice), -5000, 300);
    while (FindTask(&layerMain, FadeOutTask) && systemTickCount < gone + 1100)
        RunFrame();
    // 100 / 0.1 calls, two of them in the saucer's last frame (inside Start and then on the
    // later layer); the summed float steps decide whether the 1000th or 1001st goes below 0.
    EXPECT_NEAR(systemTickCount - gone, 999, 1);
    EXPECT_FALSE(VoicePlaying(voice));
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

} // namespace
