// snack_enemies_test.cpp - the saucer and the cheese puffs on the real engine: a puff cannot
// be hit before it has its box, the saucer's beat fades in and, after the saucer has gone,
// out until it stops.
#include "games/snack_fixture.h"

#include "app/sound.h"

namespace {

TEST_F(SnackTest, CheesePuffCannotBeHitBeforeItHasItsBox) {
    Boot();
    TickUntil(3);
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
        Tick();
        ASSERT_EQ(cheese->data1, 20) << "hit at frame " << cheese->frame;
    }
    EXPECT_NEAR(systemTickCount - 3, 47, 2) << "16 animation steps of 3 frames";
    EXPECT_EQ(shotHits, 0);
    EXPECT_EQ(cheese->boxKey, SNACK_KEY_ENEMIES);
    shot->x = cheese->x; // now onto its box
    shot->y = cheese->y;
    TickUntil(systemTickCount + 2);
    EXPECT_EQ(cheese->data1, 15);
    EXPECT_EQ(shotHits, 1);
    EXPECT_EQ(FindTask(&layerShots, BoxOnlyTask), nullptr) << "the shot is used up";
    EXPECT_TRUE(TracedPrefixAt(systemTickCount, "sample chip "));
    EXPECT_NE(FindTask(&layerHits, ParticleTask), nullptr) << "a hit flash";
}

TEST_F(SnackTest, SaucerBeatFadesInAndDiesAwayAfterTheSaucerHasGone) {
    Boot();
    TickUntil(3);
    Start(UfoTask, &layerBack);
    TaskRegs* ufo = FindTask(&layerBack, UfoTask);
    ASSERT_NE(ufo, nullptr);
    int voice = static_cast<int*>(ufo->extra)[0];
    ASSERT_GE(voice, 0);
    EXPECT_EQ(VoiceVolume(voice), -10000) << "silent at first";
    TickUntil(3 + 100); // 101 calls of 0.5
    EXPECT_EQ(VoiceVolume(voice), -5000);
    TickUntil(3 + 250);
    EXPECT_EQ(VoiceVolume(voice), 0);
    EXPECT_EQ(FindTask(&layerMain, FadeInTask), nullptr);
    while (FindTask(&layerBack, UfoTask) && systemTickCount < 5000)
        Tick();
    ASSERT_LT(systemTickCount, 5000);
    int gone = systemTickCount;
    EXPECT_GT(gone - 3, 1000) << "a pass takes well over a thousand frames";
    EXPECT_NE(FindTask(&layerMain, FadeOutTask), nullptr);
    EXPECT_TRUE(VoicePlaying(voice));
    TickUntil(gone + 500);
    EXPECT_NEAR(VoiceVolume(voice), -5000, 300);
    while (FindTask(&layerMain, FadeOutTask) && systemTickCount < gone + 1100)
        Tick();
    // 100 / 0.1 calls, two of them in the saucer's last frame (inside Start and then on the
    // later layer); the summed float steps decide whether the 1000th or 1001st goes below 0.
    EXPECT_NEAR(systemTickCount - gone, 999, 1);
    EXPECT_FALSE(VoicePlaying(voice));
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

} // namespace
