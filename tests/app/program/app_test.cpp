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
        previousFrameTime = 0;
    }
};

// The rule as it held when both tick counts were 32-bit floats: exact below 2^24 ms, where
// every frame of the first hours must stay on the tick it had.
bool FloatTicksDue(uint32_t previous, uint32_t now) {
    const float elapsed = (static_cast<float>(now) - static_cast<float>(previous)) * 0.0625f;
    return elapsed >= 0.8;
}

// A frame is due 13 ms after the previous one at any uptime: after 1 h, 5 h, 10 h, 3 days, and
// across the wrap of the 32-bit millisecond clock after 49.7 days.
TEST_F(AppTest, FrameIsDueAfter13MillisecondsAtEveryUptime) {
    const uint32_t starts[] = {
        0,         1000,      3600000,     16777216,         18000000,        36000000,
        134217728, 259200000, 2147483648u, 4294967295u - 12, 4294967295u - 5, 4294967295u};
    for (uint32_t start : starts) {
        for (uint32_t elapsed = 0; elapsed <= 40; elapsed++)
            EXPECT_EQ(AppFrameDue(start, start + elapsed), elapsed >= 13)
                << start << " + " << elapsed;
        EXPECT_EQ(AppFrameWait(start, start), 13u) << start;
        EXPECT_EQ(AppFrameWait(start, start + 5), 8u) << start;
        EXPECT_EQ(AppFrameWait(start, start + 13), 0u) << start;
        EXPECT_EQ(AppFrameWait(start, start + 4000), 0u) << start; // long after (inactive)
    }
}

// Below 2^24 ms (4.6 h) the rule decides exactly as the float rule did, so the first hours'
// frames keep their ticks: at every tick count up to there, a previous frame 12 and 13 ms back
// (the edge), 0 and 40 ms back.
TEST_F(AppTest, FrameRuleOfTheFirstHoursIsUnchanged) {
    constexpr uint32_t FLOAT_EXACT = 1u << 24;
    for (uint32_t now = 0; now < FLOAT_EXACT; now++)
        for (uint32_t back : {0u, 12u, 13u, 40u})
            if (back <= now && AppFrameDue(now - back, now) != FloatTicksDue(now - back, now))
                FAIL() << now - back << " -> " << now;
}

// The wait never passes the limit given, and a frame is due once the limit is 13 ms or more.
TEST_F(AppTest, FrameWaitStopsAtItsLimit) {
    EXPECT_EQ(AppFrameWait(1000, 1000, 5), 5u);
    EXPECT_EQ(AppFrameWait(1000, 1000, 13), 13u);
    EXPECT_EQ(AppFrameWait(1000, 1000, 1000), 13u);
}

TEST_F(AppTest, OverlongErrorMessageIsCutNotOverrun) {
    std::string longName(ERROR_MESSAGE_SIZE, 'x');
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

// While a file is read, a report from below (a bank, a table) names it once, after the message
// and before its line feed, also when the path is as long as the system allows.
TEST_F(AppTest, AReportWhileAFileIsReadNamesTheFile) {
    const std::string longPath = "/" + std::string(ERROR_FILE_SIZE - 2, 'p');
    struct Case {
        std::string file; // the file being read ("" for none)
        std::string message, reported;
    } cases[] = {
        {"/d/x", "AllocBank() - Out of alloc table",
         "AllocBank() - Out of alloc table while reading '/d/x'"},
        {"/d/x", "AllocBank() - Couldn't alloc bank 'buffer' size -5\n",
         "AllocBank() - Couldn't alloc bank 'buffer' size -5 while reading '/d/x'"},
        // A message that names the file already stays as it is.
        {"/d/x", "OpenFile() - Couldn't open file '/d/x'\n",
         "OpenFile() - Couldn't open file '/d/x'\n"},
        {"", "CreateSoundBuffer Failed", "CreateSoundBuffer Failed"},
        {longPath, std::string(ERROR_TEXT_SIZE - 1, 'm'),
         std::string(ERROR_TEXT_SIZE - 1, 'm') + " while reading '" + longPath + "'"},
    };
    for (const Case& c : cases) {
        ResetAppState();
        if (!c.file.empty()) SetErrorFile(c.file.c_str());
        testing::internal::CaptureStderr();
        ReportErrorf("%s", c.message.c_str());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string(errorMessage), c.reported);
    }
    ResetAppState();
    SetErrorFile("/d/x");
    ClearErrorFile();
    testing::internal::CaptureStderr();
    ReportErrorf("AllocBank() - Out of alloc table");
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(errorMessage, "AllocBank() - Out of alloc table");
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
    previousFrameTime = 1000;
    RequestQuit();
    AppFrame(2000);
    EXPECT_EQ(systemTickCount, 0);
    EXPECT_EQ(previousFrameTime, 1000u);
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
