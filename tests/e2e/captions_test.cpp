// captions_test.cpp - the captions of the spoken lines, as the trace shows them.
//
// In the engine: every spoken sample the generator speaks (the welcome and speech_texts.h's
// table) shows its own text as its caption when played, no other sound shows one, and a caption
// ends with its voice, but not before CAPTION_SHORTEST_TICKS. Through vorn-headless: the quiz's
// welcome and an answer's comment are captioned with --captions, a mode switch ends a caption at
// once, C switches them and muting (M) turns them on; without them the trace has no caption line
// and, with or without, the captured pages are the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/program/captions.h"
#include "app/services/sound.h"
#include "backends/headless/headless.h"
#include "core/report.h"
#include "datagen/speech_texts.h"
#include "games/quiz/quiz.h"
#include "games/snack/snack.h"
#include "support/engine.h"
#include "support/harness.h"

namespace {

std::string CaptionLine(int tick, const std::string& sample, const std::string& text) {
    return std::to_string(tick) + " caption " + sample + " " + text;
}

class CaptionsInEngine : public WholeProgramTest {
  protected:
    void TearDown() override {
        WholeProgramTest::TearDown();
        SetNoSoundDevice(false);
    }
};

TEST_F(CaptionsInEngine, EverySpokenSampleShowsItsOwnTextAndNoOtherSoundShowsOne) {
    struct Spoken {
        const char* mode;
        const char* sample;
        const char* text;
    };
    std::vector<Spoken> spoken = {{QUIZ_DATA_FOLDER, QUIZ_WELCOME_SAMPLE, WELCOME_TEXT}};
    for (const SpokenText& t : SPOKEN_TEXTS)
        spoken.push_back({t.mode, t.name, t.text});
    const struct {
        GameMode mode;
        const char* folder;
        const char* unspoken; // a sound of the mode that is no speech
    } modes[] = {{QuizMode, QUIZ_DATA_FOLDER, nullptr}, {SnackGameMode, SNACK_DATA_FOLDER, "coin"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.folder);
        BootEngine(m.mode);
        RunFramesUntil(3);
        SetCaptionsWanted(true);
        if (m.unspoken) {
            HeadlessClearTrace();
            ASSERT_NE(PlaySample(m.unspoken, 0), NO_VOICE);
            EXPECT_EQ(ShownCaption(), NO_CAPTION);
            EXPECT_EQ(HeadlessTraceCount(), 1) << HeadlessTraceLine(1);
        }
        int played = 0;
        for (const Spoken& s : spoken) {
            if (std::string(s.mode) != m.folder) continue;
            ASSERT_NE(PlaySample(s.sample, 0), NO_VOICE) << s.sample;
            EXPECT_TRUE(HeadlessTraced(CaptionLine(systemTickCount, s.sample, s.text).c_str()))
                << s.sample;
            EXPECT_STREQ(CaptionTextOf(ShownCaption()), s.text);
            ++played;
        }
        EXPECT_GE(played, 4);
        StopEngine();
    }
}

TEST_F(CaptionsInEngine, ACaptionEndsWithItsVoiceButNotBeforeItCanBeRead) {
    // Without a device the voices follow the clock (and the captions are on by themselves).
    SetNoSoundDevice(true);
    BootEngine(SnackGameMode);
    RunFramesUntil(3);
    EXPECT_TRUE(CaptionsOn());
    const struct {
        const char* sample;
        int shortest; // ticks
    } cases[] = {{"spkkraft", CAPTION_SHORTEST_TICKS}, {"spkklar", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const int start = systemTickCount;
        const int voice = PlaySample(c.sample, 0);
        ASSERT_NE(voice, NO_VOICE);
        int voiceEnd = -1;
        while (ShownCaption() != NO_CAPTION && systemTickCount < start + 2000) {
            RunFrame();
            if (voiceEnd < 0 && !VoicePlaying(voice)) voiceEnd = systemTickCount;
        }
        ASSERT_EQ(ShownCaption(), NO_CAPTION);
        EXPECT_TRUE(HeadlessTraced((std::to_string(systemTickCount) + " caption none").c_str()));
        EXPECT_GE(systemTickCount, voiceEnd);
        EXPECT_GE(systemTickCount - start, c.shortest);
        EXPECT_LE(systemTickCount, std::max(voiceEnd, start + CAPTION_SHORTEST_TICKS) + 1);
    }
}

// The quiz's first question (the click of dist/screenshots/quiz.txt), then an answer by key.
const char kQuiz[] = "250 move 350 226\n252 down mouse\n254 up mouse\n600 move 1000 1000\n";
// A tick of the welcome, and one after the welcome when the first question has arrived.
constexpr int kDuringWelcome = 500;
constexpr int kAnswer = 1400;

std::vector<std::string> WithoutCaptionLines(const ScriptRun& run) {
    std::vector<std::string> kept;
    for (const TraceEvent& e : TraceEvents(run))
        if (e.text.rfind("caption ", 0) != 0 && e.text.rfind("capture ", 0) != 0)
            kept.push_back(std::to_string(e.tick) + " " + e.text);
    return kept;
}

TEST(Captions, TheQuizIsCaptionedWithoutChangingItsTraceOrItsPages) {
    const std::string script = std::string(kQuiz) + std::to_string(kAnswer) + " tap 1\n";
    const std::string capture = std::to_string(kDuringWelcome);
    ScriptRun plain = RunScript("captions-off", script, kAnswer + 200, {"--capture", capture});
    ScriptRun captioned =
        RunScript("captions-on", script, kAnswer + 200, {"--captions", "--capture", capture});
    ASSERT_EQ(plain.code, 0) << plain.errors;
    ASSERT_EQ(captioned.code, 0) << captioned.errors;
    EXPECT_TRUE(TicksOf(plain, "caption ").empty()) << TraceText(plain);

    const int welcome = TickOfEvent(captioned, "sample welcome 0 once");
    ASSERT_GT(welcome, 0) << TraceText(captioned);
    EXPECT_EQ(TickOfEvent(captioned, "caption welcome " + std::string(WELCOME_TEXT)), welcome);
    // The comment on the answer: one of the quiz's right or wrong ones, from its sample's tick.
    int comment = -1;
    std::string said;
    for (const TraceEvent& e : TraceEvents(captioned))
        if (e.tick >= kAnswer &&
            (e.text.rfind("sample ratt", 0) == 0 || e.text.rfind("sample fel", 0) == 0)) {
            comment = e.tick;
            said = e.text.substr(7, e.text.find(' ', 7) - 7);
            break;
        }
    ASSERT_GT(comment, 0) << TraceText(captioned);
    std::string text;
    for (const SpokenText& t : SPOKEN_TEXTS)
        if (said == t.name) text = t.text;
    EXPECT_EQ(TickOfEvent(captioned, "caption " + said + " " + text), comment);
    const std::vector<int> ends = TicksOf(captioned, "caption none");
    ASSERT_FALSE(ends.empty());
    EXPECT_GT(ends[0], welcome + CAPTION_SHORTEST_TICKS);
    EXPECT_LT(ends[0], comment);

    EXPECT_EQ(WithoutCaptionLines(captioned), WithoutCaptionLines(plain));
    RgbImage a, b;
    ASSERT_TRUE(ReadCapture(plain.dir, kDuringWelcome, &a));
    ASSERT_TRUE(ReadCapture(captioned.dir, kDuringWelcome, &b));
    EXPECT_TRUE(a.rgb == b.rgb) << "the captured page changed with the captions";
}

TEST(Captions, CSwitchesThemMutingTurnsThemOnAndLeavingEndsThem) {
    const struct {
        const char* name;
        const char* keys; // after the quiz's click
        std::vector<std::string> extra;
        std::vector<std::string> lines; // the caption lines of the run, without ticks and texts
        int changed;                    // the tick the second line is at, 0: any
    } cases[] = {
        // Muted before the welcome: its caption shows, as long as it plays (past the run's end).
        {"muted", "200 tap m\n", {}, {"caption welcome"}, 0},
        // On before the welcome, off while it plays.
        {"c-twice", "200 tap c\n400 tap c\n", {}, {"caption welcome", "caption none"}, 400},
        {"c-ends-it", "400 tap c\n", {"--captions"}, {"caption welcome", "caption none"}, 400},
        // Escape during the welcome: the caption ends with the switch to the menu.
        {"escape", "400 tap escape\n", {"--captions"}, {"caption welcome", "caption none"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRun run =
            RunScript(std::string("captions-") + c.name, std::string(kQuiz) + c.keys, 600, c.extra);
        ASSERT_EQ(run.code, 0) << run.errors;
        std::vector<std::string> lines;
        std::vector<int> ticks;
        for (const TraceEvent& e : TraceEvents(run))
            if (e.text.rfind("caption ", 0) == 0) {
                lines.push_back(e.text.substr(0, e.text.find(' ', 8)));
                ticks.push_back(e.tick);
            }
        EXPECT_EQ(lines, c.lines) << TraceText(run);
        if (lines.size() < 2) continue;
        EXPECT_EQ(ticks[0], TickOfEvent(run, "sample welcome 0 once"));
        if (c.changed > 0) {
            EXPECT_NEAR(ticks[1], c.changed, 1);
        } else if (c.changed < 0) {
            EXPECT_EQ(ticks[1], TicksOf(run, "mode MenuMode load").back());
        }
    }
}

} // namespace
