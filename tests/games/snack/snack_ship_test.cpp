// snack_ship_test.cpp - the player's ship on the real engine: turning on the 4-frame pulse,
// collisions that cost energy once per 10 frames, destruction, the respawn timeline, the
// weapon level left behind, game over, pickups collected, firing and the single bomb.
#include "games/snack/snack_fixture.h"

#include <cmath>
#include <vector>

namespace {

// Parks the first chip on the ship (both still), so that they touch in every frame.
TaskRegs* ParkChipOnShip() {
    TaskRegs* chip = SnackTest::FindTask(&layerMain, ChipTask);
    TaskRegs* ship = SnackTest::Ship();
    if (!chip || !ship) return nullptr;
    chip->x = ship->x;
    chip->y = ship->y;
    chip->dx = chip->dy = 0.0f;
    return chip;
}

TEST_F(SnackTest, TurnsOnlyOnTheFourFramePulseAndBothArrowsCancel) {
    Boot();
    RunFramesUntil(5);
    TaskRegs* ship = Ship();
    ASSERT_NE(ship, nullptr);
    ship->frame = 0;
    Key(VK_LEFT, true);
    int turns = 0;
    for (int i = 0; i < 12; i++) {
        int frame = ship->frame;
        RunFrame();
        int step = (ship->frame - frame) & 31;
        EXPECT_EQ(step, tick4 == 0 ? 1 : 0) << "tick4 " << tick4;
        turns += step;
    }
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(shipDir, 3);
    Key(VK_RIGHT, true);
    for (int i = 0; i < 8; i++) {
        RunFrame();
        EXPECT_EQ(ship->frame, 3);
    }
    Key(VK_LEFT, false);
    RunFramesUntil(systemTickCount + 16);
    EXPECT_EQ(ship->frame, 31) << "four steps back from 3 wrap to 31";
    Key(VK_RIGHT, false);
}

// energy 5 with a chip sitting on the ship: one energy every 10 frames, destroyed at 0; gone
// for 199 frames, back at the centre with energy 5 and a bomb when the timer reaches 200,
// blinking and untouchable for 200 frames, then hurt again.
TEST_F(SnackTest, CollisionsRespawnAndTheSafeBlinkingTime) {
    Boot();
    RunFramesUntil(3);
    respawnTimer = 0;
    bombs = 1;
    ASSERT_NE(ParkChipOnShip(), nullptr);
    std::vector<int> losses; // ticks at which energy dropped
    int energyBefore = energy;
    while (lives == 3 && systemTickCount < 200) {
        RunFrame();
        if (energy < energyBefore) losses.push_back(systemTickCount);
        energyBefore = energy;
    }
    ASSERT_EQ(losses.size(), 5u);
    for (size_t i = 1; i < losses.size(); i++)
        EXPECT_EQ(losses[i] - losses[i - 1], 10);
    int lost = losses.back();
    EXPECT_EQ(energy, 0);
    EXPECT_EQ(lives, 2);
    EXPECT_EQ(respawnTimer, 400);
    EXPECT_EQ(CountTasks(&layerMain, ParticleTask), 12 + 5 * 4)
        << "the debris and the sparks of all five hits";
    EXPECT_TRUE(TracedPrefixAt(lost, "sample explo "));
    EXPECT_TRUE(TracedPrefixAt(lost, "stop ")) << "the thrust voice stops";

    TaskRegs* ship = Ship();
    ASSERT_NE(ship, nullptr);
    for (int i = 1; i < 200; i++) {
        RunFrame();
        ASSERT_EQ(ship->drawMode, DRAWMODE_NONE) << "absent " << i;
        ASSERT_EQ(respawnTimer, 400 - i);
    }
    EXPECT_EQ(bombs, 1);
    RunFrame(); // the timer reads 201 at entry: set up again
    EXPECT_EQ(respawnTimer, 200);
    EXPECT_EQ(energy, 5);
    EXPECT_EQ(bombs, 2);
    EXPECT_EQ(ship->drawMode, DRAWMODE_DRAW_AND_BOX);
    EXPECT_FLOAT_EQ(ship->x, 320.0f);
    EXPECT_FLOAT_EQ(ship->y, 240.0f);
    EXPECT_TRUE(TracedPrefixAt(systemTickCount, "sample thrust "));

    ParkChipOnShip();
    for (int i = 0; i < 199; i++) { // with the respawn frame, 200 safe frames
        RunFrame();
        ASSERT_EQ(energy, 5) << "safe while blinking";
        if (respawnTimer > 0) {
            ASSERT_EQ(ship->drawMode, respawnTimer % 4 <= 1 ? 1 : 0) << respawnTimer;
        }
    }
    EXPECT_EQ(respawnTimer, 1);
    RunFrame();
    EXPECT_EQ(respawnTimer, 0);
    EXPECT_EQ(ship->drawMode, DRAWMODE_DRAW_AND_BOX);
    EXPECT_EQ(energy, 4) << "hurt again in the frame the timer runs out";
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

// A collision throws the ship away from the enemy at speed 2 on top of the enemy's velocity,
// the direction divided by a length taken from the offset's whole pixels (|dx| and |dy|
// truncated), and by 1 when that length is 0.
TEST_F(SnackTest, CollisionBounceUsesTheTruncatedOffset) {
    struct Case {
        float offX, offY; // ship minus chip when the ship tests
        float chipVX, chipVY;
        float len; // from the truncated offset
    } cases[] = {
        {30.7f, 0.0f, 0.0f, 0.0f, 30.0f},
        {3.5f, -4.9f, 0.0f, 0.0f, 5.0f},
        {-0.4f, 0.9f, 0.0f, 0.0f, 1.0f},
        {20.0f, 10.0f, 0.5f, -0.25f, std::sqrt(500.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offX);
        Reboot();
        RunFramesUntil(3);
        TaskRegs* ship = Ship();
        ASSERT_NE(ship, nullptr);
        parmX = parmY = 100.0f;
        parmVX = parmVY = 0.0f;
        parmSize = 2;
        Start(ChipTask, &layerMain);
        TaskRegs* chip = nullptr;
        for (int i = 0; i < TASKS_PER_LAYER; i++) {
            TaskRegs* t = LayerTask(&layerMain, i);
            if (t && t->func == ChipTask && t->x == 100.0f) chip = t;
        }
        ASSERT_NE(chip, nullptr);
        // The wave's chip out of the way; the test's chip moves once more before the ship
        // meets it.
        TaskRegs* waveChip = FindTask(&layerMain, ChipTask);
        if (waveChip != chip) {
            waveChip->x = waveChip->y = -1000.0f;
            waveChip->dx = waveChip->dy = 0.0f;
        }
        ship->x = 320.0f;
        ship->y = 240.0f;
        ship->dx = ship->dy = 0.0f;
        chip->dx = c.chipVX;
        chip->dy = c.chipVY;
        chip->x = 320.0f - c.offX - c.chipVX;
        chip->y = 240.0f - c.offY - c.chipVY;
        respawnTimer = 2; // safe in the next frame, in which the chip's box is registered
        int energyBefore = energy;
        RunFramesUntil(systemTickCount + 2);
        ASSERT_EQ(energy, energyBefore - 1) << "the collision happened";
        ASSERT_TRUE(TracedPrefixAt(systemTickCount, "sample krock "));
        EXPECT_NEAR(ship->dx, c.offX / c.len * 2 + c.chipVX, 1e-4f);
        EXPECT_NEAR(ship->dy, c.offY / c.len * 2 + c.chipVY, 1e-4f);
        EXPECT_FALSE(AppHalted()) << errorMessage;
    }
}

// The last hit of a ship: the weapon in hand loses a level and leaves it as a pickup there;
// the last ship ends the game with the game-over sign.
TEST_F(SnackTest, LosingAShipCostsTheWeaponLevelAndTheLastOneEndsTheGame) {
    struct Case {
        const char* name;
        int weapon, fireLevel, plasmaLevel, lives;
        int pickupKind; // 0: none
        int fireAfter, plasmaAfter;
    } cases[] = {
        {"fire level 3", 1, 3, 2, 3, PICKUP_FIRE, 2, 2},
        {"fire level 1", 1, 1, 3, 3, 0, 1, 3},
        {"plasma level 2", 2, 3, 2, 3, PICKUP_PLASMA, 3, 1},
        {"plasma level 1", 2, 2, 1, 3, 0, 2, 1},
        {"last ship", 1, 3, 1, 1, 0, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reboot();
        RunFramesUntil(3);
        respawnTimer = 0;
        energy = 1;
        weapon = c.weapon;
        fireLevel = c.fireLevel;
        plasmaLevel = c.plasmaLevel;
        lives = c.lives;
        ParkChipOnShip();
        int start = systemTickCount;
        while (lives == c.lives && systemTickCount < start + 10)
            RunFrame();
        EXPECT_EQ(lives, c.lives - 1);
        EXPECT_EQ(fireLevel, c.fireAfter);
        EXPECT_EQ(plasmaLevel, c.plasmaAfter);
        TaskRegs* pickup = FindTask(&layerShots, PickupTask);
        if (c.pickupKind) {
            ASSERT_NE(pickup, nullptr);
            EXPECT_EQ(pickup->data1, c.pickupKind);
            EXPECT_NEAR(pickup->x, 320.0f, 1.0f);
        } else {
            EXPECT_EQ(pickup, nullptr);
        }
        if (c.lives == 1) {
            EXPECT_EQ(Ship(), nullptr) << "the ship ends at game over";
            TaskRegs* sign = FindTask(&layerTop, SignTask);
            ASSERT_NE(sign, nullptr);
            EXPECT_EQ(sign->frame, SHAPE_GAME_OVER);
            EXPECT_TRUE(TracedPrefixAt(systemTickCount, "sample spkslut "));
            RunFramesUntil(systemTickCount + 100);
            EXPECT_FLOAT_EQ(sign->x, 320.0f);
            EXPECT_FLOAT_EQ(sign->y, 240.0f);
        } else {
            EXPECT_NE(Ship(), nullptr);
        }
        EXPECT_FALSE(AppHalted()) << errorMessage;
    }
}

// Pickups dropped on the ship, collected even while it blinks.
TEST_F(SnackTest, PickupEffectsByKind) {
    struct Case {
        const char* name;
        int kind, weapon, fireLevel, plasmaLevel;
        int weaponAfter, fireAfter, plasmaAfter, scoreAfter, energyAfter;
    } cases[] = {
        {"coin", PICKUP_COIN, 1, 1, 1, 1, 1, 1, 100, 2},
        {"heart", PICKUP_HEART, 1, 1, 1, 1, 1, 1, 0, 5},
        {"fire in hand", PICKUP_FIRE, 1, 1, 1, 1, 2, 1, 0, 2},
        {"fire at 3", PICKUP_FIRE, 1, 3, 1, 1, 3, 1, 0, 2},
        {"plasma switches", PICKUP_PLASMA, 1, 2, 1, 2, 2, 1, 0, 2},
        {"plasma in hand", PICKUP_PLASMA, 2, 1, 2, 2, 1, 3, 0, 2},
        {"plasma at 3", PICKUP_PLASMA, 2, 1, 3, 2, 1, 3, 0, 2},
    };
    Boot();
    RunFramesUntil(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(respawnTimer, 0);
        weapon = c.weapon;
        fireLevel = c.fireLevel;
        plasmaLevel = c.plasmaLevel;
        score = 0;
        energy = 2;
        int taken = pickupsTaken;
        parmX = shipX;
        parmY = shipY;
        parmKind = c.kind;
        Start(PickupTask, &layerShots);
        RunFramesUntil(systemTickCount + 2);
        EXPECT_EQ(FindTask(&layerShots, PickupTask), nullptr);
        EXPECT_EQ(pickupsTaken, taken + 1);
        EXPECT_EQ(weapon, c.weaponAfter);
        EXPECT_EQ(fireLevel, c.fireAfter);
        EXPECT_EQ(plasmaLevel, c.plasmaAfter);
        EXPECT_EQ(score, c.scoreAfter);
        EXPECT_EQ(energy, c.energyAfter);
    }
}

// Holding Shift fires every 8 frames with the fire weapon and 15 - 3 * level with plasma;
// with the wave done it fires nothing and bombs stay.
TEST_F(SnackTest, FiringRatesAndNoWeaponsOnceTheWaveIsDone) {
    struct Case {
        int weapon, plasmaLevel, wave, interval; // interval 0: no shot at all
    } cases[] = {{1, 1, 0, 8}, {2, 1, 0, 12}, {2, 3, 0, 6}, {1, 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon * 10 + c.plasmaLevel);
        Reboot();
        RunFramesUntil(3);
        weapon = c.weapon;
        plasmaLevel = c.plasmaLevel;
        waveDone = c.wave;
        Key(VK_SHIFT, true);
        std::vector<int> shots;
        int fired = shotsFired;
        for (int i = 0; i < 40; i++) {
            RunFrame();
            if (shotsFired != fired) shots.push_back(systemTickCount);
            fired = shotsFired;
        }
        Key(VK_SHIFT, false);
        if (c.interval == 0) {
            EXPECT_TRUE(shots.empty());
        } else {
            ASSERT_GE(shots.size(), 3u);
            for (size_t i = 1; i < shots.size(); i++)
                EXPECT_EQ(shots[i] - shots[i - 1], c.interval);
        }
        TaskFunc shot = c.weapon == 1 ? FireShotTask : PlasmaShotTask;
        EXPECT_EQ(c.interval ? 1 : 0, CountTasks(&layerShots, shot) > 0 ? 1 : 0);
        Key(VK_SPACE, true);
        RunFrame();
        Key(VK_SPACE, false);
        EXPECT_EQ(bombs, c.wave ? 3 : 2);
        EXPECT_EQ(bombActive, c.wave ? 0 : 1);
    }
}

// Shots leave the two muzzles in turn, 30 pixels ahead of the ship and 10 to either side of
// its heading (the first, odd one on the left of the heading as the table turns it), and fly
// at 4 (fire) or 7 (plasma) pixels a frame along the heading on top of the ship's own drift.
// Each shot is looked at after the frame that made it: it has moved once, unwoven (phase 0).
TEST_F(SnackTest, ShotsLeaveAlternateMuzzlesWithTheShipsDrift) {
    struct Case {
        int weapon, dir;
        float shipDX, shipDY;
        float speed;
    } cases[] = {
        {1, 0, 0.0f, 0.0f, 4.0f},
        {1, 5, 1.0f, -0.5f, 4.0f},
        {2, 20, -0.75f, 0.25f, 7.0f},
        {2, 31, 0.0f, 1.0f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon * 100 + c.dir);
        Reboot();
        RunFramesUntil(3);
        TaskRegs* ship = Ship();
        ASSERT_NE(ship, nullptr);
        weapon = c.weapon;
        TaskFunc func = c.weapon == 1 ? FireShotTask : PlasmaShotTask;
        Key(VK_SHIFT, true);
        for (int n = 1; n <= 2; n++) {
            ship->frame = c.dir;
            ship->dx = c.shipDX;
            ship->dy = c.shipDY;
            int fired = shotsFired;
            while (shotsFired == fired && systemTickCount < 40)
                RunFrame();
            ASSERT_EQ(shotsFired, n);
            TaskRegs* shot = nullptr; // the newest shot: the one in the highest entry
            for (int i = 0; i < TASKS_PER_LAYER; i++) {
                TaskRegs* t = LayerTask(&layerShots, i);
                if (t && t->func == func) shot = t;
            }
            ASSERT_NE(shot, nullptr);
            float hx = sin32[(c.dir + 17) & 31], hy = cos32[(c.dir + 17) & 31];
            float side = n == 1 ? 1.0f : -1.0f;
            float vx = c.speed * hx + shipVX, vy = c.speed * hy + shipVY;
            EXPECT_NEAR(shot->dx, vx, 1e-4f);
            EXPECT_NEAR(shot->dy, vy, 1e-4f);
            EXPECT_NEAR(shot->x, shipX + 30 * hx + side * 10 * hy + vx, 1e-3f) << "shot " << n;
            EXPECT_NEAR(shot->y, shipY + 30 * hy - side * 10 * hx + vy, 1e-3f) << "shot " << n;
            EXPECT_EQ(shot->boxKey, SNACK_KEY_SHOTS);
            EXPECT_EQ(shot->data2, 0) << "used up on a hit";
            if (c.weapon == 1) {
                EXPECT_FLOAT_EQ(*static_cast<float*>(shot->extra), n == 1 ? -0.3f : 0.3f)
                    << "the weave's amplitude";
                EXPECT_EQ(shot->data1, fireLevel + 2);
            } else {
                EXPECT_EQ(shot->frame, 104 + c.dir) << "the bolt points along the heading";
                EXPECT_EQ(shot->data1, 10);
            }
        }
        Key(VK_SHIFT, false);
        EXPECT_FALSE(AppHalted()) << errorMessage;
    }
}

// A fire shot grows to shape 39, 37 or 35 by the fire level within its first 19 calls, flies
// 20 frames longer per level, then shrinks a shape every 3 frames until it is gone; a plasma
// bolt lives 51 calls at every level.
TEST_F(SnackTest, ShotSizeAndRangeByLevel) {
    struct Case {
        int weapon, level;
        int smallestFrame; // fire: the biggest shape
        int minCalls, maxCalls;
    } cases[] = {
        {1, 1, 39, 21 + 26, 23 + 26},
        {1, 2, 37, 21 + 52, 23 + 52},
        {1, 3, 35, 21 + 78, 23 + 78},
        {2, 1, 0, 51, 51},
        {2, 3, 0, 51, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon * 10 + c.level);
        Reboot();
        RunFramesUntil(3);
        TaskRegs* waveChip = FindTask(&layerMain, ChipTask);
        ASSERT_NE(waveChip, nullptr);
        waveChip->x = waveChip->y = -1000.0f; // out of the way of the shot
        waveChip->dx = waveChip->dy = 0.0f;
        weapon = c.weapon;
        fireLevel = plasmaLevel = c.level;
        TaskFunc func = c.weapon == 1 ? FireShotTask : PlasmaShotTask;
        Key(VK_SHIFT, true);
        RunFrame();
        Key(VK_SHIFT, false);
        TaskRegs* shot = FindTask(&layerShots, func);
        ASSERT_NE(shot, nullptr);
        int calls = 1, smallest = shot->frame, grownAt = 1; // the first call inside Start
        while (FindTask(&layerShots, func) == shot && calls < 200) {
            if (shot->frame < smallest) {
                smallest = shot->frame;
                grownAt = calls;
            }
            RunFrame();
            calls++;
        }
        if (c.weapon == 1) {
            EXPECT_EQ(smallest, c.smallestFrame);
            EXPECT_LE(grownAt, 19);
        }
        EXPECT_GE(calls, c.minCalls);
        EXPECT_LE(calls, c.maxCalls);
        EXPECT_EQ(shotHits, 0);
    }
}

// A bomb runs 209 frames; space during it launches nothing, after it the next one goes.
TEST_F(SnackTest, OneBombAtATime) {
    Boot();
    RunFramesUntil(3);
    Key(VK_SPACE, true);
    RunFrame();
    Key(VK_SPACE, false);
    int launched = systemTickCount;
    EXPECT_EQ(bombs, 2);
    EXPECT_EQ(CountTasks(&layerShots, BombTask), 1);
    RunFramesUntil(launched + 100);
    Key(VK_SPACE, true);
    RunFramesUntil(launched + 104);
    Key(VK_SPACE, false);
    EXPECT_EQ(bombs, 2) << "no second bomb while one runs";
    while (bombActive && systemTickCount < launched + 300)
        RunFrame();
    EXPECT_EQ(systemTickCount - launched, 208) << "209 calls, the first inside Start";
    EXPECT_EQ(CountTasks(&layerShots, BombTask), 0);
    Key(VK_SPACE, true);
    RunFrame();
    Key(VK_SPACE, false);
    EXPECT_EQ(bombs, 1);
    EXPECT_EQ(bombActive, 1);
}

} // namespace
