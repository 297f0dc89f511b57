// The application shell: frame pacing, the error report, quitting and shut-down.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/program/app.h"
#include "app/services/input.h"
#include "backends/headless/headless.h"
#include "core/banks.h"
#include "core/report.h"

namespace {

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        ResetAppState();
        ResetInput();
        HeadlessReset();
        FreeAllBanks();
        systemTickCount = 0;
        previousFrameTime = 0.0f;
    }
};

// Both times are 32-bit floats, so far up the clock the rule works on rounded values:
// above 2^24 floats step by 2 ms, above 2^27 by 16 ms.
TEST_F(AppTest, FrameIsDueAt13MillisecondsAsFloatsRoundThem) {
    struct Case {
        uint32_t previous, now;
        bool due;
    } cases[] = {
        {1000, 1000, false},
        {1000, 1012, false}, // 12 ms: 0.75 < 0.8
        {1000, 1013, true},  // 13 ms: 0.8125
        {1000, 5000, true},  // long after (for instance after being inactive)
        {5000, 1000, false}, // a clock behind the previous frame
        {0, 13, true},
        {16777216, 16777228, false}, // 2^24: 16777229 would round down to ...228
        {16777216, 16777229, false},
        {16777216, 16777230, true},
        {134217728, 134217736, false}, // 2^27 + 8 rounds (to even) back to 2^27
        {134217728, 134217737, true},  // 2^27 + 9 rounds up to + 16
        {134217728, 134217741, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppFrameDue(static_cast<float>(c.previous), c.now), c.due)
            << c.previous << " -> " << c.now;
}

// The wait both backends and the tests take before a frame: the first millisecond the pacing
// rule allows, however unevenly large tick counts round, and bounded when the clock wrapped.
TEST_F(AppTest, FrameWaitEndsAtTheFirstDueMillisecond) {
    struct Case {
        uint32_t previous, now, wait;
    } cases[] = {
        {1000, 1000, 13},
        {1000, 1005, 8},
        {1000, 1013, 0},                         // due now
        {1000, 5000, 0},                         // long overdue
        {5000, 1000, 4013},                      // a clock behind the previous frame
        {16777216, 16777216, 14},                // 2^24: odd ticks round to even ones
        {134217728, 134217728, 9},               // 2^27: + 9 rounds up to + 16
        {4294967295u, 100, FRAME_WAIT_LIMIT_MS}, // the clock wrapped: never due
    };
    for (const Case& c : cases) {
        const float previous = static_cast<float>(c.previous);
        const uint32_t wait = AppFrameWait(previous, c.now);
        EXPECT_EQ(wait, c.wait) << c.previous << " -> " << c.now;
        if (wait == FRAME_WAIT_LIMIT_MS) continue;
        EXPECT_TRUE(AppFrameDue(previous, c.now + wait)) << c.previous << " -> " << c.now;
        if (wait > 0) {
            EXPECT_FALSE(AppFrameDue(previous, c.now + wait - 1));
        }
    }
}

TEST_F(AppTest, OverlongErrorMessageIsCutNotOverrun) {
    std::string longName(1000, 'x');
    testing::internal::CaptureStderr();
    ReportErrorf("OpenFile() - Couldn't open file '%s'\n", longName.c_str());
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::strlen(errorMessage), static_cast<size_t>(ERROR_MESSAGE_SIZE - 1));
    EXPECT_EQ(std::strncmp(errorMessage, "OpenFile() - Couldn't open file 'xxx", 36), 0);
    EXPECT_NE(errors.find("Error: OpenFile()"), std::string::npos);

    FormatError("%s", longName.c_str());
    EXPECT_EQ(std::strlen(errorMessage), static_cast<size_t>(ERROR_MESSAGE_SIZE - 1));
}

TEST_F(AppTest, ReportErrorHaltsTracesAndPostsExitCode1) {
    systemTickCount = 7;
    testing::internal::CaptureStderr();
    ReportErrorf("OpenEnv() - Out of envs");
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Error: OpenEnv() - Out of envs\n");
    EXPECT_TRUE(AppHalted());
    int code = -1;
    ASSERT_TRUE(AppQuitPosted(&code));
    EXPECT_EQ(code, EXIT_FATAL);
    EXPECT_TRUE(HeadlessTraced("7 error OpenEnv() - Out of envs"));
}

// Messages quote names read from damaged files: bytes outside printable ASCII reach the trace
// and stderr as \xNN, both for the first report and for the ones after it.
TEST_F(AppTest, ErrorTextBytesOutsidePrintableAsciiAreEscaped) {
    systemTickCount = 3;
    const char* shown = "ReadChunk() - chunk '\\x01\\x1B[2J\\xFF\\x7F\\x09\\x0A!' has no size";
    for (int report = 0; report < 2; report++) {
        testing::internal::CaptureStderr();
        ReportErrorf("ReadChunk() - chunk '%s' has no size\n", "\x01\x1b[2J\xff\x7f\t\n!");
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors, std::string("Error: ") + shown + "\n") << report;
        EXPECT_TRUE(HeadlessTraced((std::string("3 error ") + shown).c_str())) << report;
    }
    // A message of nothing but odd bytes is shown whole.
    std::string odd(ERROR_MESSAGE_SIZE - 1, '\x80');
    testing::internal::CaptureStderr();
    ReportErrorf("%s", odd.c_str());
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.size(), std::string("Error: \n").size() + 4 * odd.size());
}

// Which exit code wins when several ways of ending meet in one frame: an error always does.
TEST_F(AppTest, ExitCodeOfTheQuit) {
    struct Case {
        const char* name;
        void (*first)();
        void (*second)();
        int code;
    } cases[] = {
        {"quit", RequestQuit, nullptr, EXIT_NORMAL},
        {"window closed", AppWindowDestroyed, nullptr, EXIT_NORMAL},
        {"quit, then error", RequestQuit, [] { ReportErrorf("late"); }, EXIT_FATAL},
        {"error, then quit", [] { ReportErrorf("first"); }, RequestQuit, EXIT_FATAL},
        {"error, then window closed", [] { ReportErrorf("first"); }, AppWindowDestroyed,
         EXIT_FATAL},
    };
    for (const Case& c : cases) {
        ResetAppState();
        int code = -1;
        EXPECT_FALSE(AppQuitPosted(&code));
        testing::internal::CaptureStderr();
        c.first();
        if (c.second) c.second();
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(AppQuitPosted(&code)) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_TRUE(AppHalted()) << c.name;
    }
}

// After the program halts, the rest of the loop does nothing: no tick, no new frame time.
TEST_F(AppTest, NoFrameRunsAfterHalting) {
    previousFrameTime = 1000.0f;
    RequestQuit();
    AppFrame(2000);
    EXPECT_EQ(systemTickCount, 0);
    EXPECT_EQ(previousFrameTime, 1000.0f);
}

// Shut-down frees everything once; a second call (the window destroyed after a quit) does
// nothing at all.
TEST_F(AppTest, ShutdownRunsOnce) {
    ASSERT_NE(AllocBank("first", 64), nullptr);
    ShutdownServices();
    for (int i = 0; i < BANK_SLOTS; ++i)
        EXPECT_EQ(BankSlot(i)->name[0], '\0') << i;
    ASSERT_NE(AllocBank("second", 64), nullptr);
    ShutdownServices();
    bool kept = false;
    for (int i = 0; i < BANK_SLOTS; ++i)
        if (std::strcmp(BankSlot(i)->name, "second") == 0) kept = true;
    EXPECT_TRUE(kept);
}

TEST_F(AppTest, TraceLinesCarryTheTickAndStopAtALineFeed) {
    systemTickCount = 12;
    Trace("sample %s %d %s", "zap", 3, "once");
    Trace("error %s", "two\nlines");
    EXPECT_TRUE(HeadlessTraced("12 sample zap 3 once"));
    EXPECT_TRUE(HeadlessTraced("12 error two"));
}

} // namespace
