// quiz_test.cpp - the banana quiz run in-process on the real engine, the headless platform and
// the generated data tree: the welcome's timing, leaving, the layout of questions and answers,
// the answer hit areas, judging, the sample sequences, the summary and closing speech, the
// score marks on the page, and the question table itself.
//
// The engine boots straight into QuizMode (tick 0 its load call, tick 1 its set-up call); the
// headless clock moves 13 ms per frame. Mouse and button changes made between two frames reach
// the game mode and the tasks one frame later (the input is polled at the end of a frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/services/display.h"
#include "app/services/input.h"
#include "platform/engine.h"
#include "backends/headless/headless.h"
#include "platform/platform.h"
#include "core/banks.h"
#include "core/report.h"
#include "datagen/speech_texts.h"
#include "games/menu/menu.h"
#include "games/quiz/quiz.h"
#include "games/quiz/quiz_assets.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "runtime/envs.h"
#include "runtime/shared.h"
#include "runtime/shell.h"
#include "runtime/tasks.h"
#include "support/engine.h"

namespace {

struct Event {
    int tick;
    std::string text; // the trace line without its tick
};

struct LineTask {
    TaskRegs* regs;
    TextLineBlock* block;
};

class QuizTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnterBuildDir();
        ResetEngine();
        events.clear();
        seenTrace = 0;
        HeadlessSetTicks(1000);
        BootEngine(QuizMode);
        if (HasFatalFailure()) return;
        Tick(); // the set-up call
        ASSERT_FALSE(AppHalted()) << errorMessage;
    }
    void TearDown() override {
        StopEngine();
        LeaveBuildDir();
    }

    // One frame as soon as the pacing lets it run; new trace lines are collected.
    void Tick() {
        RunFrame();
        int count = HeadlessTraceCount();
        int kept = count < HEADLESS_TRACE_LINES ? count : HEADLESS_TRACE_LINES;
        int fresh = count - seenTrace;
        ASSERT_LE(fresh, kept) << "trace lines lost";
        for (int i = kept - fresh; i < kept; i++) {
            std::string line = HeadlessTraceLine(i);
            size_t space = line.find(' ');
            events.push_back({std::atoi(line.c_str()), line.substr(space + 1)});
        }
        seenTrace = count;
    }
    void Ticks(int n) {
        for (int i = 0; i < n && !AppHalted(); i++)
            Tick();
    }
    // Ticks until done() holds (checked before each frame); false after limit frames.
    bool RunUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; i++) {
            if (done()) return true;
            if (AppHalted()) return false;
            Tick();
        }
        return done();
    }

    // The samples played so far, in order, optionally only those whose name starts with prefix.
    std::vector<std::string> Samples(const std::string& prefix = "") const {
        std::vector<std::string> names;
        for (const Event& e : events)
            if (e.text.rfind("sample " + prefix, 0) == 0)
                names.push_back(e.text.substr(7, e.text.find(' ', 7) - 7));
        return names;
    }
    int TickOf(const std::string& text) const {
        for (const Event& e : events)
            if (e.text == text) return e.tick;
        return -1;
    }

    // The live text lines on layerMain, in task order.
    static std::vector<LineTask> Lines() {
        std::vector<LineTask> lines;
        for (int i = 0; i <= LayerHighWater(&layerMain); i++) {
            TaskRegs* regs = LayerTask(&layerMain, i);
            if (regs && regs->func == TextLineTask)
                lines.push_back({regs, static_cast<TextLineBlock*>(regs->extra)});
        }
        return lines;
    }
    static LineTask Answer(int number) {
        for (const LineTask& line : Lines())
            if (line.block->answer == number) return line;
        return {nullptr, nullptr};
    }
    static bool Arrived(const LineTask& line) {
        return line.block && line.block->delay == 0 && line.block->phase > 1024;
    }
    static bool AllArrived() {
        std::vector<LineTask> lines = Lines();
        if (lines.empty()) return false;
        for (const LineTask& line : lines)
            if (!Arrived(line)) return false;
        return true;
    }

    // Replaces the question table (before the welcome ends, so these are asked in order).
    static void UseQuestions(const std::vector<std::pair<const char*, const char*>>& questions) {
        questionCount = 0;
        for (const auto& q : questions)
            AddQuestion(q.first, q.second);
    }
    bool RunPastWelcome() {
        return RunUntil([] { return welcomeTalk == 0; });
    }
    // Waits for the question on screen to arrive whole.
    bool WaitForQuestion() {
        return RunUntil([] { return quizState == QUIZSTATE_ASKING && AllArrived(); });
    }
    // Places the pointer inside answer `number` (one pixel in from its top-left corner) and
    // taps the left button; two frames later the tasks have seen it.
    void ClickAnswer(int number, bool release = true) {
        LineTask line = Answer(number);
        ASSERT_NE(line.regs, nullptr);
        HeadlessSetCursor((int)line.regs->x + 1, (int)line.regs->y + 1);
        HeadlessKeyEvent(VK_LBUTTON, true);
        if (release) HeadlessKeyEvent(VK_LBUTTON, false);
        Ticks(2);
    }
    // Copies the visible page's rows y0..y1 - 1, columns 0..x1 - 1.
    static std::vector<uint16_t> PageRegion(int x1, int y0, int y1) {
        std::vector<uint16_t> region;
        const uint16_t* page = VisiblePage();
        if (!page) return region;
        for (int y = y0; y < y1; y++)
            for (int x = 0; x < x1; x++)
                region.push_back(page[y * displayWidth + x]);
        return region;
    }

    std::vector<Event> events;
    int seenTrace = 0;
};

const char* const THREE_ANSWERS = "Ett svar|Ett annat svar|Ett tredje#2";

// ---- the welcome and leaving ----

TEST_F(QuizTest, WelcomeLastsTwelveWholeSecondsAndEndsWhenTheTalkLoopStartsOver) {
    EXPECT_EQ(Samples(), std::vector<std::string>{"welcome"});
    EXPECT_EQ(TickOf("sample welcome 0 once"), 1);
    const uint32_t start = talkStart;
    bool endedAtFirstChance = true;
    int frames = 0;
    while (welcomeTalk && frames < 3000) {
        int faceBefore = faceFrame;
        EXPECT_EQ(lineCount, 0) << "a question during the welcome";
        Tick();
        frames++;
        // The tick count the mode read in this frame.
        uint32_t seen = PlatTicks() - start;
        if (welcomeTalk) {
            if (seen >= 12000 && (faceBefore == 0 || faceBefore == 32)) endedAtFirstChance = false;
        } else {
            EXPECT_GE(seen, 12000u) << "ended before 12 whole seconds";
            EXPECT_TRUE(faceBefore == 0 || faceBefore == 32) << faceBefore;
        }
    }
    ASSERT_EQ(welcomeTalk, 0);
    EXPECT_TRUE(endedAtFirstChance);
    EXPECT_GE(frames, 923); // 12 s at 13 ms a frame
    EXPECT_LT(frames, 923 + 3 * 32 + 1);
    // The first question starts in the frame the welcome ends.
    EXPECT_GT(lineCount, 0);
    EXPECT_EQ(questionIndex, 1);
    EXPECT_EQ(quizState, QUIZSTATE_ASKING);
}

TEST_F(QuizTest, TheSpeechClockCountsAcrossTheWrapOfTheTickCount) {
    // The welcome began ten seconds ago, before the 32-bit millisecond count wrapped to 0.
    Ticks(3);
    HeadlessSetTicks(5000);
    previousFrameTime = 5000;
    talkStart = 0xFFFFFFFFu - 4999;
    Tick();
    EXPECT_EQ(welcomeTalk, 1) << "the welcome ended at once";
    int frames = 0;
    ASSERT_TRUE(RunUntil([&frames] {
        frames++;
        return welcomeTalk == 0;
    }));
    EXPECT_GE(PlatTicks() - talkStart, 12000u);
    EXPECT_LT(frames * 13, 2000 + 3 * 32 * 13 + 13);
}

TEST_F(QuizTest, EscapeDuringTheWelcomeLeavesAtOnceAClickDoesNothing) {
    Ticks(10);
    HeadlessSetCursor(320, 240);
    HeadlessKeyEvent(VK_LBUTTON, true);
    Ticks(30);
    HeadlessKeyEvent(VK_LBUTTON, false);
    Ticks(2);
    EXPECT_EQ(quizExitRequested, 0);
    EXPECT_EQ(TickOf("transition start"), -1);
    EXPECT_EQ(CurrentGameMode(), QuizMode);
    EXPECT_EQ(welcomeTalk, 1);

    int tap = systemTickCount;
    HeadlessKeyEvent(VK_ESCAPE, true);
    HeadlessKeyEvent(VK_ESCAPE, false);
    Tick();
    EXPECT_EQ(quizExitRequested, 1);
    ASSERT_TRUE(RunUntil([this] { return TickOf("mode MenuMode load") != -1; }, 100));
    EXPECT_EQ(TickOf("transition start"), tap + 2);
    EXPECT_EQ(TickOf("mode MenuMode load"), tap + 2 + 47);
    EXPECT_EQ(CurrentGameMode(), MenuMode);
}

// ---- a question on the screen ----

TEST_F(QuizTest, AnswersStandBelowTheQuestionLinesCentredByTheirHighlightedWidth) {
    struct Case {
        const char* question;
        int lines;
        int answerY[3];
    };
    const Case cases[] = {
        {"EN ENDA RAD...", 1, {154, 182, 210}},
        {"RAD ETT|RAD TV\x8F|RAD TRE", 3, {222, 250, 278}},
        {"ETT|TV\x8F|TRE|FYRA|FEM...", 5, {290, 318, 346}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        TearDown();
        SetUp();
        UseQuestions({{c.question, THREE_ANSWERS}});
        ASSERT_TRUE(RunPastWelcome());
        ASSERT_TRUE(WaitForQuestion());
        std::vector<LineTask> lines = Lines();
        ASSERT_EQ((int)lines.size(), c.lines + 3);
        EXPECT_EQ(lineCount, c.lines + 3);
        for (int k = 0; k < c.lines; k++) {
            const LineTask& line = lines[k];
            EXPECT_EQ(line.block->answer, 0);
            EXPECT_EQ(line.regs->shapes, quizFont30);
            EXPECT_EQ(line.regs->y, 80.0f + 34 * k);
            EXPECT_EQ(line.regs->x,
                      (float)(320 - ShapeStringWidth(quizFont30, questionLines[k]) / 2));
        }
        for (int j = 0; j < 3; j++) {
            const LineTask& line = lines[c.lines + j];
            EXPECT_EQ(line.block->answer, j + 1);
            EXPECT_EQ(line.block->text, answerLines[j]);
            EXPECT_EQ(line.regs->shapes, quizFont22b);
            EXPECT_EQ((int)line.regs->y, c.answerY[j]);
            EXPECT_EQ(line.regs->x,
                      (float)(320 - ShapeStringWidth(quizFont22a, answerLines[j]) / 2));
        }
        EXPECT_STREQ(answerLines[1], "Ett annat svar");
        EXPECT_EQ(correctAnswer, 2);
    }
}

TEST_F(QuizTest, LinesSlideInWithTheirDelaysAndOnlyArrivedAnswersReact) {
    UseQuestions({{"RAD ETT|RAD TV\x8F", THREE_ANSWERS}});
    ASSERT_TRUE(RunPastWelcome());
    // Lines start two frames apart and glide for 65 steps, the first two in their start frame.
    const int start = systemTickCount;
    std::vector<LineTask> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    // Hold the button where answer 1 will stop while it is still on its way, let go before it
    // arrives: nothing is chosen, then or later.
    LineTask first = Answer(1);
    HeadlessSetCursor((int)first.block->endX + 1, (int)first.block->endY + 1);
    HeadlessKeyEvent(VK_LBUTTON, true);
    bool held = true;
    int arrival[5] = {0, 0, 0, 0, 0};
    for (int frame = 0; frame < 200 && !AllArrived(); frame++) {
        if (held && first.block->phase >= 960) {
            EXPECT_FALSE(Arrived(first));
            HeadlessKeyEvent(VK_LBUTTON, false);
            held = false;
        }
        Tick();
        for (int n = 0; n < 5; n++)
            if (!arrival[n] && Arrived(lines[n])) arrival[n] = systemTickCount;
    }
    ASSERT_TRUE(AllArrived());
    EXPECT_EQ(arrival[0] - start, 63);
    for (int n = 1; n < 5; n++)
        EXPECT_EQ(arrival[n] - arrival[n - 1], 2) << "line " << n;
    Ticks(5);
    EXPECT_EQ(quizState, QUIZSTATE_ASKING);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(happyShown + sadShown, 0);
    EXPECT_TRUE(Samples("ratt").empty() && Samples("fel").empty());
    // The same place once the line is there: highlighted, and a tap chooses it.
    EXPECT_EQ(Answer(1).regs->shapes, quizFont22a);
    HeadlessKeyEvent(VK_LBUTTON, true);
    HeadlessKeyEvent(VK_LBUTTON, false);
    Ticks(2);
    EXPECT_EQ(quizState, QUIZSTATE_ANSWERED);
    EXPECT_EQ(sadShown, 1);
    Tick();
    EXPECT_EQ(quizState, QUIZSTATE_LEAVING)
        << "the answered question's lines leave in the next frame";
}

TEST_F(QuizTest, AnAnswerIsUnderThePointerStrictlyInsideItsLine) {
    UseQuestions({{"EN RAD...", THREE_ANSWERS}});
    ASSERT_TRUE(RunPastWelcome());
    ASSERT_TRUE(WaitForQuestion());
    LineTask two = Answer(2);
    ASSERT_EQ(two.regs->x, (float)(int)two.regs->x);
    const int x = (int)two.regs->x, y = (int)two.regs->y;
    const int w = ShapeStringWidth(quizFont22a, two.block->text);
    struct Case {
        int dx, dy;
        int highlighted; // answer under the pointer, 0 none
    } cases[] = {
        {1, 1, 2},  {0, 1, 0},  {w - 1, 1, 2},  {w, 1, 0},      {1, 0, 0},      {1, 21, 2},
        {1, 22, 0}, {1, 25, 0}, {w / 2, 10, 2}, {w / 2, -7, 1}, {w / 2, -6, 0}, {w / 2, 29, 3},
    };
    for (const Case& c : cases) {
        HeadlessSetCursor(x + c.dx, y + c.dy);
        Ticks(2);
        for (int a = 1; a <= 3; a++)
            EXPECT_EQ(Answer(a).regs->shapes == quizFont22a, a == c.highlighted)
                << "pointer at +" << c.dx << ",+" << c.dy << " answer " << a;
    }
    // A click held in the gap between answers 2 and 3 chooses nothing.
    HeadlessSetCursor(x + 1, y + 25);
    HeadlessKeyEvent(VK_LBUTTON, true);
    Ticks(10);
    HeadlessKeyEvent(VK_LBUTTON, false);
    Ticks(2);
    EXPECT_EQ(quizState, QUIZSTATE_ASKING);
    EXPECT_EQ(happyShown + sadShown, 0);
    ClickAnswer(2);
    EXPECT_EQ(score, 1);
    EXPECT_EQ(happyShown, 1);
}

// ---- a whole visit ----

TEST_F(QuizTest, AVisitJudgesByNumberPlaysCommentsInTurnAndLeavesOnAHeldButton) {
    // Every answer reads the same: only the number decides.
    const int right[8] = {2, 1, 3, 2, 3, 1, 1, 2};
    const int click[8] = {2, 2, 3, 1, 3, 1, 3, 2}; // five right, three wrong
    static char answers[8][32];
    std::vector<std::pair<const char*, const char*>> questions;
    for (int i = 0; i < 8; i++) {
        std::snprintf(answers[i], sizeof answers[i], "Samma|Samma|Samma#%d", right[i]);
        questions.push_back({"VILKET SVAR \x8E"
                             "R R\x8E"
                             "TT...",
                             answers[i]});
    }
    UseQuestions(questions);
    const int firstRight = nextRight, firstWrong = nextWrong;
    ASSERT_TRUE(RunPastWelcome());
    int expectedScore = 0;
    for (int i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(WaitForQuestion());
        EXPECT_EQ(questionIndex, i + 1);
        EXPECT_EQ(correctAnswer, right[i]);
        ClickAnswer(click[i], i < 7); // the last click is held down
        if (click[i] == right[i]) expectedScore++;
        EXPECT_EQ(score, expectedScore);
        EXPECT_EQ(happyShown, click[i] == right[i] ? 1 : 0);
        EXPECT_EQ(sadShown, click[i] == right[i] ? 0 : 1);
    }
    // The comments: right ones and wrong ones each in turn from their own random start.
    std::vector<std::string> expectRight, expectWrong;
    for (int k = 0; k < 5; k++)
        expectRight.push_back("ratt" + std::to_string((firstRight + k) % 4 + 1));
    for (int k = 0; k < 3; k++)
        expectWrong.push_back("fel" + std::to_string((firstWrong + k) % 4 + 1));
    EXPECT_EQ(Samples("ratt"), expectRight);
    EXPECT_EQ(Samples("fel"), expectWrong);

    // The summary comes after a pause of 140 frames; it never leaves, and it reacts to nothing
    // until the result line has arrived.
    ASSERT_TRUE(RunUntil([] { return questionIndex == 9; }, 400));
    EXPECT_STREQ(resultText, "Du har klarat 5 av 8 fr\x86gor");
    std::vector<LineTask> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].block->text, ALL_ANSWERED_TEXT);
    EXPECT_EQ(lines[0].regs->shapes, quizFont30);
    EXPECT_EQ(lines[1].block->text, resultText);
    EXPECT_EQ(lines[1].regs->shapes, quizFont22b);
    int summaryTick = systemTickCount;
    ASSERT_TRUE(RunUntil([] { return finalReached == 1; }, 400));
    EXPECT_EQ(systemTickCount - summaryTick, 140 + 65 - 1);
    EXPECT_EQ(finalTalk, 1);
    EXPECT_EQ(Samples("fin"), std::vector<std::string>{"fin3"});
    EXPECT_EQ(lines[0].regs->y, 150.0f);
    EXPECT_EQ(lines[1].regs->y, 210.0f);
    EXPECT_EQ(lines[1].regs->x, (float)(320 - ShapeStringWidth(quizFont22b, resultText) / 2));
    EXPECT_EQ(quizExitRequested, 0);
    // The button is still held from the last answer: the next frame leaves.
    Tick();
    EXPECT_EQ(quizExitRequested, 1);
    ASSERT_TRUE(RunUntil([this] { return TickOf("mode MenuMode load") != -1; }, 100));
}

TEST_F(QuizTest, TheClosingSpeechFollowsTheScore) {
    const struct {
        int score;
        const char* speech;
    } cases[] = {{0, "fin1"}, {1, "fin1"}, {2, "fin2"}, {4, "fin2"},
                 {5, "fin3"}, {6, "fin3"}, {7, "fin4"}, {8, "fin5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        TearDown();
        SetUp();
        ASSERT_TRUE(RunPastWelcome());
        // Straight to the summary once the first question has gone.
        ASSERT_TRUE(WaitForQuestion());
        questionIndex = questionsPerGame;
        score = c.score;
        ClickAnswer(1);
        score = c.score;
        ASSERT_TRUE(RunUntil([] { return finalReached == 1; }, 600));
        EXPECT_EQ(Samples("fin"), std::vector<std::string>{c.speech});
        char expected[64];
        std::snprintf(expected, sizeof expected, "Du har klarat %d av 8 fr\x86gor", c.score);
        EXPECT_STREQ(resultText, expected);
        // The closing speech: the talking face for at least three whole seconds.
        uint32_t start = talkStart;
        ASSERT_TRUE(RunUntil([] { return finalTalk == 0; }, 600));
        EXPECT_GE(PlatTicks() - start, 3000u);
        Ticks(200);
        EXPECT_EQ(Samples("fin").size(), 1u);
        EXPECT_EQ(Lines().size(), 2u);
    }
}

// ---- the character's face ----

TEST_F(QuizTest, TheFaceRulesOverrideInOrderAndEndWhenTheirLoopsStartOver) {
    struct State {
        int welcome, final, happy, sad, frame;
        bool operator==(const State&) const = default;
    };
    const struct {
        State before;
        float t; // whole seconds since the speech began
        const char* face;
        State after;
    } cases[] = {
        // The welcome: idle up to two whole seconds, then talking; from 12 s on it ends in the
        // first frame whose talk loop is at its start.
        {{1, 0, 0, 0, 5}, 1, "normal", {1, 0, 0, 0, 5}},
        {{1, 0, 0, 0, 32}, 1, "normal", {1, 0, 0, 0, 0}},
        {{1, 0, 0, 0, 5}, 2, "talk", {1, 0, 0, 0, 5}},
        {{1, 0, 0, 0, 32}, 2, "talk", {1, 0, 0, 0, 0}},
        {{1, 0, 0, 0, 0}, 11, "talk", {1, 0, 0, 0, 0}},
        {{1, 0, 0, 0, 31}, 12, "talk", {1, 0, 0, 0, 31}},
        {{1, 0, 0, 0, 32}, 12, "normal", {0, 0, 0, 0, 0}},
        {{1, 0, 0, 0, 0}, 40, "normal", {0, 0, 0, 0, 0}},
        // The closing speech talks at once and ends from 3 whole seconds on.
        {{0, 1, 0, 0, 7}, 0, "talk", {0, 1, 0, 0, 7}},
        {{0, 1, 0, 0, 0}, 2, "talk", {0, 1, 0, 0, 0}},
        {{0, 1, 0, 0, 32}, 3, "normal", {0, 0, 0, 0, 0}},
        // Happy for 40 face frames and sad for 36, over a talking face; sad over happy, and
        // when sad ends first the idle face shows for that frame while happy runs on.
        {{0, 0, 1, 0, 39}, 0, "happy", {0, 0, 1, 0, 39}},
        {{0, 0, 1, 0, 40}, 0, "normal", {0, 0, 0, 0, 0}},
        {{0, 0, 0, 1, 35}, 0, "sad", {0, 0, 0, 1, 35}},
        {{0, 0, 0, 1, 36}, 0, "normal", {0, 0, 0, 0, 0}},
        {{0, 1, 1, 0, 10}, 0, "happy", {0, 1, 1, 0, 10}},
        {{1, 0, 0, 1, 10}, 5, "sad", {1, 0, 0, 1, 10}},
        {{0, 0, 1, 1, 20}, 0, "sad", {0, 0, 1, 1, 20}},
        {{0, 0, 1, 1, 36}, 0, "normal", {0, 0, 1, 0, 0}},
        // Idle: a loop of 32 frames.
        {{0, 0, 0, 0, 31}, 0, "normal", {0, 0, 0, 0, 31}},
        {{0, 0, 0, 0, 32}, 0, "normal", {0, 0, 0, 0, 0}},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i++);
        welcomeTalk = c.before.welcome;
        finalTalk = c.before.final;
        happyShown = c.before.happy;
        sadShown = c.before.sad;
        faceFrame = c.before.frame;
        Screen* face = ChooseFace(c.t);
        ASSERT_NE(FindScreen(c.face), nullptr);
        EXPECT_EQ(face, FindScreen(c.face)) << "expected " << c.face;
        State after{welcomeTalk, finalTalk, happyShown, sadShown, faceFrame};
        EXPECT_TRUE(after == c.after)
            << after.welcome << after.final << after.happy << after.sad << " frame " << after.frame;
    }
}

// A happy or sad face shows at least ShortestFaceMs of its frames from the frame its comment
// starts in, whichever of the three game frames of a face frame the click falls on, and exactly
// that long in one of them: the generator fits the comments to that time.
TEST_F(QuizTest, AHappyOrSadFaceLastsItsShortestTimeFromItsComment) {
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "happy" : "sad");
        const int frames = right ? HAPPY_FACE_FRAMES : SAD_FACE_FRAMES;
        int shortest = 1 << 30;
        for (int phase = 0; phase < 3; phase++) {
            SCOPED_TRACE(phase);
            TearDown();
            SetUp();
            UseQuestions({{"EN RAD...", THREE_ANSWERS}});
            ASSERT_TRUE(RunPastWelcome());
            ASSERT_TRUE(WaitForQuestion());
            Ticks(phase);
            ClickAnswer(right ? 2 : 1);
            const std::string comment = right ? "ratt" : "fel";
            ASSERT_EQ(Samples(comment).size(), 1u);
            int start = -1;
            for (const Event& e : events)
                if (e.text.rfind("sample " + comment, 0) == 0) start = e.tick;
            // Up to the first frame that draws the idle face again, in frames of the shortest
            // length (the headless clock's 13 ms).
            ASSERT_TRUE(RunUntil([right] { return (right ? happyShown : sadShown) == 0; }, 300));
            const int shownMs = (systemTickCount - start) * SHORTEST_FRAME_MS;
            EXPECT_GE(shownMs, ShortestFaceMs(frames));
            shortest = std::min(shortest, shownMs);
        }
        EXPECT_EQ(shortest, ShortestFaceMs(frames));
    }
}

// ---- the marks ----

TEST_F(QuizTest, EightMarksFillTheRowFromTheLeftEdge) {
    Ticks(5);
    const int rowTop = MARKS_Y, rowBottom = MARKS_Y + 32, right = 520; // the face starts at 530
    std::vector<uint16_t> empty = PageRegion(right, rowTop, rowBottom);
    ASSERT_FALSE(empty.empty());
    score = 8;
    Ticks(3);
    std::vector<uint16_t> marked = PageRegion(right, rowTop, rowBottom);
    for (int block = 0; block * 32 < right; block++) {
        int changed = 0;
        for (int y = 0; y < rowBottom - rowTop; y++)
            for (int x = block * 32; x < block * 32 + 32 && x < right; x++)
                changed += marked[y * right + x] != empty[y * right + x];
        if (block < 8)
            EXPECT_GT(changed, 20) << "no mark at x = " << block * 32;
        else
            EXPECT_EQ(changed, 0) << "a mark at x = " << block * 32;
    }
    score = 0;
    Ticks(3);
    EXPECT_EQ(PageRegion(right, rowTop, rowBottom), empty) << "the marks were not erased";
}

// ---- the question table ----

// Counts the '|'-separated parts of text up to its end or to stop.
int Parts(const char* text, char stop = 0) {
    int n = 1;
    for (const char* p = text; *p && *p != stop; p++)
        n += *p == '|';
    return n;
}

// The questions in the fonts' glyph codes, byte by byte: the UTF-8 texts must convert to
// exactly these.
const char* const QUESTION_BYTES[QUIZ_QUESTIONS][2] = {
    {"BANANPLANTANS SL\x8E"
     "KTE|HAR ETT LATINSKT NAMN.|DET HETER...",
     "Malus|Musa|Citrus#2"},
    {"ORDET BANANREPUBLIK|HITTADES P\x8F"
     " AV EN|F\x99"
     "RFATTARE FR\x8F"
     "N...",
     "USA|Sverige|Japan#1"},
    {"EN BANANKONTAKT HAR|FJ\x8E"
     "DRANDE BLECK|RUNT STIFTET OCH|ANV\x8E"
     "NDS F\x99"
     "R ATT KOPPLA IHOP...",
     "Elektriska sladdar|Vattenslangar|Cykelkedjor#1"},
    {"\x8F"
     "R 2012 SATTES ETT REKORD I ATT|\x8E"
     "TA S\x8F"
     " M\x8F"
     "NGA BANANER SOM M\x99"
     "JLIGT|P\x8F"
     " EN MINUT. DET VAR...",
     "3 bananer|8 bananer|25 bananer#2"},
    {"TURAKOR \x8E"
     "R F\x8F"
     "GLAR VARS|LATINSKA NAMN BETYDER|BANAN\x8E"
     "TARE. DE LEVER VILT I...",
     "Sydamerika|Afrika|Australien#2"},
    {"BANANER \x8E"
     "R MOGNA|N\x8E"
     "R SKALET \x8E"
     "R...",
     "Gr\x94"
     "nt|Gult|Brunt#2"},
    {"BANANER SKEPPAS \x99"
     "VER|HAVET I KYLDA LASTRUM.|N\x8E"
     "R DE LASTAS \x8E"
     "R DE...",
     "Bruna|Gr\x94"
     "na|Frysta#2"},
    {"BANANSKAL KAN ANV\x8E"
     "NDAS SOM...",
     "F\x94"
     "nsterglas|G\x94"
     "dning|Tegelstenar#2"},
    {"BANANER V\x8E"
     "XER D\x8E"
     "R DET \x8E"
     "R VARMT.|INDIEN ODLAR FLEST BANANER I V\x8E"
     "RLDEN|OCH ECUADOR EXPORTERAR MEST.|I SVERIGE \x8E"
     "R DET F\x99"
     "R KALLT,|MEN H\x8E"
     "R KAN DE V\x8E"
     "XA...",
     "I skogen|P\x86"
     " fj\x84"
     "llet|I ett v\x84"
     "xthus#3"},
    {"BANANFLUGAN ANV\x8E"
     "NDS|MYCKET INOM FORSKNINGEN.|DEN HAR VISAT OSS...",
     "Hur gener \x84"
     "rvs|Hur vulkaner bildas|Hur planeter r\x94"
     "r sig#1"},
};

TEST(QuizTexts, TheUtf8TextsConvertToTheFontsGlyphBytes) {
    for (int i = 0; i < QUIZ_QUESTIONS; i++)
        for (int part = 0; part < 2; part++)
            EXPECT_STREQ(QUIZ_QUESTION_TEXTS[i][part], QUESTION_BYTES[i][part])
                << i + 1 << "/" << part;
    EXPECT_STREQ(ALL_ANSWERED_TEXT, "ALLA FR\x8F"
                                    "GOR BESVARADE");
}

TEST(QuizTexts, ConversionRefusesWhatTheFontsCannotShow) {
    const struct {
        const char* utf8;
        bool ok;
        const char* bytes;
    } cases[] = {
        {"åäöÅÄÖ~", true, "\x86\x84\x94\x8F\x8E\x99~"},
        {"", true, ""},
        {"café", false, "caf"},         // a letter without a glyph
        {"tab\there", false, "tab"},    // a control character
        {"\xC3", false, ""},            // a sequence cut short
        {"abcdefgh", false, "abcdefg"}, // one byte more than fits with its NUL
        {"abcdefg", true, "abcdefg"},
    };
    for (const auto& c : cases) {
        GlyphString<8> text = ToGlyphs<8>(c.utf8);
        EXPECT_EQ(text.ok, c.ok) << c.utf8;
        EXPECT_STREQ(text.bytes, c.bytes) << c.utf8;
    }
}

bool KnownGlyph(unsigned char c) {
    return (c >= 32 && c <= 126) || c == 0x84 || c == 0x86 || c == 0x8E || c == 0x8F || c == 0x94 ||
           c == 0x99;
}

// Every question of the game's table has the lines the page has room for, leads into its
// answers with "...", offers ANSWER_LINES answers with one of them right, and fits the panel in
// the fonts it is drawn in; over the table each place is the right answer at least once.
TEST_F(QuizTest, TheQuestionsHaveTheirShapeAndFitThePanel) {
    // The widest line the panel holds inside its frame.
    const int panelRoom = QUIZ_PANEL.width - 8;
    int rightAt[ANSWER_LINES] = {};
    for (int i = 0; i < QUIZ_QUESTIONS; i++) {
        SCOPED_TRACE(i + 1);
        const char* question = QUIZ_QUESTION_TEXTS[i][0];
        const char* answers = QUIZ_QUESTION_TEXTS[i][1];
        EXPECT_GE(Parts(question), 1);
        EXPECT_LE(Parts(question), QUESTION_LINES);
        const std::string asked = question;
        EXPECT_EQ(asked.rfind("..."), asked.size() - 3) << "the answers finish the question";
        EXPECT_EQ(Parts(answers, '#'), ANSWER_LINES);
        const char* hash = std::strchr(answers, '#');
        ASSERT_NE(hash, nullptr);
        const int right = std::atoi(hash + 1);
        ASSERT_GE(right, 1);
        ASSERT_LE(right, ANSWER_LINES);
        rightAt[right - 1]++;
        for (const char* text : {question, answers})
            for (const char* p = text; *p; p++)
                EXPECT_TRUE(KnownGlyph((unsigned char)*p)) << "byte " << (int)(unsigned char)*p;
        for (const char* p = question; *p; p++)
            EXPECT_FALSE(*p >= 'a' && *p <= 'z') << "question lines are capitals";
        // Each line within its buffer and within the screen in the font it is drawn in.
        auto checkLines = [panelRoom](const char* text, char stop, Screen* fonts[2]) {
            std::string rest(text, stop ? std::strchr(text, stop) - text : std::strlen(text));
            size_t start = 0;
            for (;;) {
                size_t bar = rest.find('|', start);
                std::string line = rest.substr(start, bar - start);
                EXPECT_LT(line.size(), size_t(LINE_BUFFER_SIZE)) << line;
                for (int f = 0; f < 2; f++)
                    EXPECT_LE(ShapeStringWidth(fonts[f], line.c_str()), panelRoom) << line;
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
        };
        Screen* questionFonts[2] = {quizFont30, quizFont30};
        Screen* answerFonts[2] = {quizFont22a, quizFont22b};
        checkLines(question, 0, questionFonts);
        checkLines(answers, '#', answerFonts);
    }
    for (int place = 0; place < ANSWER_LINES; place++)
        EXPECT_GT(rightAt[place], 0) << "answer " << place + 1 << " is never the right one";
    char line[RESULT_TEXT_SIZE];
    std::snprintf(line, sizeof line, "Du har klarat %d av %d fr\x86gor", 8, 8);
    EXPECT_LE(ShapeStringWidth(quizFont22b, line), panelRoom);
    EXPECT_LE(ShapeStringWidth(quizFont30, ALL_ANSWERED_TEXT), panelRoom);
}

// Wordings that once told a fact wrongly, and a line break that read badly (a line ending in
// "DEN"): no question of the game's table holds one again.
TEST_F(QuizTest, NoQuestionTellsAFactAsItOnceWasToldWrongly) {
    static constexpr GlyphString<32> WRONG[] = {
        ToGlyphs<32>("UNGEFÄR"), ToGlyphs<32>("HAR FÅ"), ToGlyphs<32>("NAMNET BANAN"),
        ToGlyphs<32>("VILDA"),   ToGlyphs<32>("SÄLJER"), ToGlyphs<32>(" DEN|")};
    for (const GlyphString<32>& wrong : WRONG) {
        ASSERT_TRUE(wrong.ok);
        for (int i = 0; i < QUIZ_QUESTIONS; i++) {
            const std::string text = QUIZ_QUESTION_TEXTS[i][0];
            EXPECT_EQ(text.find(wrong.bytes), std::string::npos) << i + 1 << ": " << text;
        }
    }
}

TEST_F(QuizTest, BuildingShufflesTheTenQuestionsIntoTheTable) {
    const char* untouched = "OR\x99RD PLATS";
    for (int i = QUIZ_QUESTIONS; i < QUESTION_SLOTS; i++)
        std::snprintf(questionTable[i].question, QUESTION_TEXT_SIZE, "%s", untouched);
    std::multiset<std::string> original, built;
    for (const auto& q : QUIZ_QUESTION_TEXTS)
        original.insert(std::string(q[0]) + "/" + q[1]);
    bool moved = false;
    for (int round = 0; round < 3; round++) {
        HeadlessAdvanceTicks(7);
        BuildQuestions();
        ASSERT_EQ(questionCount, QUIZ_QUESTIONS);
        built.clear();
        for (int i = 0; i < QUIZ_QUESTIONS; i++) {
            built.insert(std::string(questionTable[i].question) + "/" + questionTable[i].answers);
            moved = moved || std::strcmp(questionTable[i].question, QUIZ_QUESTION_TEXTS[i][0]) != 0;
        }
        EXPECT_EQ(built, original);
        for (int i = QUIZ_QUESTIONS; i < QUESTION_SLOTS; i++)
            EXPECT_STREQ(questionTable[i].question, untouched);
    }
    EXPECT_TRUE(moved);
    // A clock that stands still on a count that keeps the low bits of every draw at 12: the
    // shuffle still ends, and keeps every question.
    ResetInput();
    HeadlessSetTicks(9); // seed := 9 + 0x4F74EC13, low bits 12
    Random();
    HeadlessSetTicks(4093); // each draw adds 4093 + 0x4F74EC13, a multiple of 16
    ShuffleQuestions();
    built.clear();
    for (int i = 0; i < QUIZ_QUESTIONS; i++)
        built.insert(std::string(questionTable[i].question) + "/" + questionTable[i].answers);
    EXPECT_EQ(built, original);
    // One question: every draw is slot 0. None: nothing to shuffle.
    questionCount = 1;
    ShuffleQuestions();
    questionCount = 0;
    ShuffleQuestions();
}

TEST_F(QuizTest, TheShuffleSpreadsEveryQuestionOverEveryPlace) {
    // First visits at 2000 successive milliseconds: each question is asked in about eight of
    // ten visits and turns up at every one of the eight places, and nearly every visit asks its
    // own order. The trace names the asked questions by their table numbers.
    const int visits = 2000;
    int asked[QUIZ_QUESTIONS] = {};
    int placed[QUIZ_QUESTIONS][8] = {};
    std::set<std::string> orders;
    for (int v = 0; v < visits; v++) {
        ResetInput();
        HeadlessSetTicks(5000 + (uint32_t)v);
        BuildQuestions();
        ASSERT_EQ(questionCount, QUIZ_QUESTIONS);
        std::string order;
        for (int place = 0; place < 8; place++) {
            int number = questionTable[place].number;
            ASSERT_GE(number, 1);
            ASSERT_LE(number, QUIZ_QUESTIONS);
            ASSERT_STREQ(questionTable[place].question, QUIZ_QUESTION_TEXTS[number - 1][0]);
            asked[number - 1]++;
            placed[number - 1][place]++;
            order += (place ? "," : "") + std::to_string(number);
        }
        orders.insert(order);
        int kept = std::min(HeadlessTraceCount(), HEADLESS_TRACE_LINES);
        ASSERT_EQ(std::string(HeadlessTraceLine(kept - 1)),
                  std::to_string(systemTickCount) + " quiz order " + order);
    }
    for (int q = 0; q < QUIZ_QUESTIONS; q++) {
        SCOPED_TRACE(q + 1);
        EXPECT_GT(asked[q], visits * 7 / 10);
        EXPECT_LT(asked[q], visits * 9 / 10);
        for (int place = 0; place < 8; place++)
            EXPECT_GT(placed[q][place], visits / 20) << "place " << place + 1;
    }
    EXPECT_GT(orders.size(), (size_t)visits * 95 / 100);
}

TEST_F(QuizTest, OversizedTextsStayInsideTheTableAndTheLineBuffers) {
    // A full table takes no seventeenth question; long texts are cut to the slot.
    std::string longText(300, 'A');
    questionCount = 0;
    for (int i = 0; i < QUESTION_SLOTS + 1; i++)
        AddQuestion(longText.c_str(), "a|b|c#1");
    EXPECT_EQ(questionCount, QUESTION_SLOTS);
    EXPECT_EQ(std::strlen(questionTable[0].question), (size_t)QUESTION_TEXT_SIZE - 1);

    // Six question lines, the first of 70 characters, and four answers without a right one:
    // five lines (the first cut to 63 characters) and three answers are shown, none right.
    std::string question = std::string(70, 'B') + "|C|D|E|F|SEX";
    questionCount = 0;
    AddQuestion(question.c_str(), "Ett|Tv\x86|Tre|Fyra");
    ASSERT_TRUE(RunPastWelcome());
    std::vector<LineTask> lines = Lines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(std::string(questionLines[0]), std::string(63, 'B'));
    EXPECT_STREQ(questionLines[4], "F");
    EXPECT_STREQ(answerLines[2], "Tre");
    EXPECT_EQ(correctAnswer, 0);
}

} // namespace
