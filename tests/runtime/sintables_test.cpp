// sintables_test.cpp - sine and cosine tables, and the frame counters.
#include <cmath>

#include "runtime/shared.h"
#include "runtime/sintables.h"
#include "runtime_fixture.h"

namespace {

using SinTablesTest = RuntimeTest;

TEST_F(SinTablesTest, EntriesAtQuarterTurns) {
    struct Case {
        bool cosine;
        float n;
        int index;
        double expected, tolerance;
    } cases[] = {
        {false, 32, 0, 0.0, 0.0},       {false, 32, 8, 1.0, 1e-5},     {false, 32, 16, 0.0, 1e-5},
        {false, 32, 24, -1.0, 1e-5},    {true, 512, 0, 1.0, 0.0},      {true, 512, 256, -1.0, 1e-5},
        {false, 4096, 1024, 1.0, 1e-6}, {true, 4096, 1024, 0.0, 1e-5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.cosine ? "cos" : "sin") << c.n << "[" << c.index << "]");
        float* table = c.cosine ? MakeCosTable(c.n) : MakeSinTable(c.n);
        ASSERT_NE(table, nullptr);
        EXPECT_NEAR(table[c.index], c.expected, c.tolerance);
    }
}

TEST_F(SinTablesTest, TablesAreNamedBanksOfFourBytesAnEntry) {
    float* s = MakeSinTable(512);
    float* c = MakeCosTable(32);
    ASSERT_TRUE(s && c);
    EXPECT_STREQ(NameBank(s), "sintable");
    EXPECT_STREQ(NameBank(c), "costable");
    EXPECT_EQ(SizeBank(s), 2048);
    EXPECT_EQ(SizeBank(c), 128);
}

// The turn is 6.28318, a little short of 2 pi (by d = 5.3072e-6), as the game data was made
// with. With the true 2 pi, sin32[16] would be 0 (1.2e-16) and sin32[31] -0.1950903.
TEST_F(SinTablesTest, TheTurnIsSixPointTwoEightThreeOneEight) {
    float* s = MakeSinTable(32);
    ASSERT_NE(s, nullptr);
    // sin(3.14159) = pi - 3.14159 to eight digits.
    EXPECT_NEAR(s[16], 2.6535898e-6, 1e-12);
    // sin(2 pi 31/32 - 31 d / 32) = -sin(pi / 16) - 31 d / 32 cos(pi / 16) to first order.
    EXPECT_NEAR(s[31], -0.19509032 - 5.1413e-6 * 0.98078528, 1e-7);
}

TEST_F(SinTablesTest, FractionalSizeStaysInsideItsBank) {
    // 2.5 entries: a 10-byte bank; the float index would reach 2.0 < 2.5, a third entry.
    float* s = MakeSinTable(2.5f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SizeBank(s), 10);
    EXPECT_FALSE(AppHalted());
}

TEST(SharedTest, FrameCountersCycleWithTheirPeriods) {
    tick2 = tick3 = tick4 = tick5 = 0;
    for (int frame = 1; frame <= 61; frame++) {
        AdvanceTicks();
        ASSERT_EQ(tick2, frame % 2);
        ASSERT_EQ(tick3, frame % 3);
        ASSERT_EQ(tick4, frame % 4);
        ASSERT_EQ(tick5, frame % 5);
    }
}

} // namespace
