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

TEST_F(SinTablesTest, TheTurnIsSixPointTwoEightThreeOneEight) {
    // The last entries show the constant: with the full 2 pi, sin32[16] would be about -9e-8.
    float* s = MakeSinTable(32);
    ASSERT_NE(s, nullptr);
    for (int i : {1, 16, 31})
        EXPECT_EQ(s[i], (float)std::sin(6.28318 / 32 * i)) << i;
    EXPECT_GT(s[16], 2e-6f);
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
