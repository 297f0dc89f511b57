// Keyboard, mouse and the random sequence.
#include <gtest/gtest.h>

#include <vector>

#include "app/services/input.h"
#include "backends/headless/headless.h"

namespace {

// As an int16_t, 0x8000 is -32768. The low bit is added separately, so a key that is held and
// newly pressed answers DOWN | 1, or -32767.
constexpr int DOWN = -32768; // sign-extended 0x8000

// Keys, mouse and the random sequence live in globals, so service and platform are both reset
// around each test.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetInput();
        HeadlessReset();
    }
    void TearDown() override {
        ResetInput();
        HeadlessReset();
    }
};

// Key events between queries, and what the next queries of that key say.
TEST_F(InputTest, KeyDownHasBothMeanings) {
    struct Event {
        int key;
        bool down;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<int> answers; // successive KeyDown(VK_SHIFT)
    } cases[] = {
        {"nothing", {}, {0, 0}},
        {"pressed and held", {{VK_SHIFT, true}}, {DOWN | 1, DOWN, DOWN}},
        {"tapped between queries", {{VK_SHIFT, true}, {VK_SHIFT, false}}, {1, 0}},
        {"tapped twice",
         {{VK_SHIFT, true}, {VK_SHIFT, false}, {VK_SHIFT, true}, {VK_SHIFT, false}},
         {1, 0}},
        {"repeated down events", {{VK_SHIFT, true}, {VK_SHIFT, true}}, {DOWN | 1, DOWN}},
        {"another key", {{VK_SPACE, true}, {VK_SPACE, false}}, {0}},
    };
    for (const Case& c : cases) {
        // Without this, the shift key held in the second row would still be down in the third,
        // which expects 1 and then 0.
        ResetInput();
        for (const Event& e : c.events)
            HeadlessKeyEvent(e.key, e.down);
        // The order of queries matters, because each one clears the pressed-since-last-query bit.
        // That bit is a flag and not a count: two taps still answer 1, then 0.
        for (size_t i = 0; i < c.answers.size(); ++i)
            EXPECT_EQ(KeyDown(VK_SHIFT), c.answers[i]) << c.name << ", query " << i;
    }
}

TEST_F(InputTest, QueryClearsOnlyItsOwnKey) {
    HeadlessKeyEvent(VK_F1, true);
    HeadlessKeyEvent(VK_F1, false);
    HeadlessKeyEvent(VK_F2, true);
    HeadlessKeyEvent(VK_F2, false);
    EXPECT_EQ(KeyDown(VK_F1), 1);
    EXPECT_EQ(KeyDown(VK_F2), 1);
    EXPECT_EQ(KeyDown(VK_F1), 0);
}

TEST_F(InputTest, FlushKeysForgetsTapsButNotHeldKeys) {
    HeadlessKeyEvent(VK_SPACE, true);
    HeadlessKeyEvent(VK_SPACE, false);
    HeadlessKeyEvent(VK_LEFT, true);
    HeadlessKeyEvent(254, true);
    HeadlessKeyEvent(254, false);
    FlushKeys();
    EXPECT_EQ(KeyDown(VK_SPACE), 0);
    // The held key keeps its down state but loses the low bit, so the answer is DOWN and not DOWN
    // | 1.
    EXPECT_EQ(KeyDown(VK_LEFT), DOWN);
    EXPECT_EQ(KeyDown(254), 0);
}

TEST_F(InputTest, KeyCodesOutsideTheTableAreNeverDown) {
    // Events with codes just outside either end must be dropped; KEY_CODES itself is the first
    // code past the table.
    HeadlessKeyEvent(-1, true);
    HeadlessKeyEvent(KEY_CODES, true);
    EXPECT_EQ(KeyDown(-1), 0);
    EXPECT_EQ(KeyDown(KEY_CODES), 0);
    EXPECT_EQ(KeyDown(100000), 0);
}

TEST_F(InputTest, PollInputSamplesTheMouse) {
    HeadlessSetCursor(100, 200);
    HeadlessKeyEvent(VK_LBUTTON, true);
    PollInput();
    EXPECT_EQ(mouseX, 100);
    EXPECT_EQ(mouseY, 200);
    EXPECT_EQ(mouseLeft, 1);
    // mouseLeft is reduced to 0 or 1: a held button gives 1 on every poll, not the raw DOWN value.
    PollInput(); // still held
    EXPECT_EQ(mouseLeft, 1);
    HeadlessKeyEvent(VK_LBUTTON, false);
    PollInput();
    EXPECT_EQ(mouseLeft, 0);
    // A click between two polls is seen by the next one, once.
    HeadlessKeyEvent(VK_LBUTTON, true);
    HeadlessKeyEvent(VK_LBUTTON, false);
    PollInput();
    EXPECT_EQ(mouseLeft, 1);
    PollInput();
    EXPECT_EQ(mouseLeft, 0);
}

TEST_F(InputTest, PollInputKeepsThePositionWhenItCannotBeRead) {
    HeadlessSetCursor(320, 240);
    PollInput();
    // The false marks the position as unreadable, so 5 and 6 must not reach mouseX and mouseY.
    HeadlessSetCursor(5, 6, false);
    PollInput();
    EXPECT_EQ(mouseX, 320);
    EXPECT_EQ(mouseY, 240);
    HeadlessSetCursor(7, 8);
    PollInput();
    EXPECT_EQ(mouseX, 7);
    EXPECT_EQ(mouseY, 8);
}

TEST_F(InputTest, RandomFromSeedZero) {
    HeadlessSetTicks(1000);
    uint32_t first = Random();
    EXPECT_EQ(first, 1000u + 0x4F74EC13u);
    // Each call adds the tick count and a constant to the running value, so two calls in one
    // millisecond still differ.
    uint32_t second = Random(); // same millisecond
    EXPECT_EQ(second, first + 1000u + 0x4F74EC13u);
    // Wrap-around in unsigned 32-bit arithmetic.
    ResetInput();
    // The reset put the running value back to 0, so the sum is 0xFFFFFFFF + 0x4F74EC13, which
    // wraps to one less than the constant.
    HeadlessSetTicks(0xFFFFFFFFu);
    EXPECT_EQ(Random(), 0x4F74EC12u);
}

} // namespace
