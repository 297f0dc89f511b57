// quiz_e2e_test.cpp - a whole visit of the banana quiz seen from outside: vorn-headless runs
// from the build folder (which holds data/) with a scripted mouse, and its trace gives the
// modes, the samples and the wipes by tick.
//
// The script enters the quiz from the title page's banana button, then holds the left button
// down and moves the pointer every frame along x = 320 over the five places where a first
// answer can stand (one to five question lines), so every question gets answered as soon as an
// answer arrives under the pointer; the button is still held when the result arrives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/harness.h"
#include "games/quiz/quiz_assets.h"

namespace {

// The samples whose name starts with prefix, in order, with their ticks.
std::vector<TraceEvent> Samples(const std::vector<TraceEvent>& events, const std::string& prefix) {
    std::vector<TraceEvent> found;
    for (const TraceEvent& e : events)
        if (e.text.rfind("sample " + prefix, 0) == 0)
            found.push_back({e.tick, e.text.substr(7, e.text.find(' ', 7) - 7)});
    return found;
}

int TickOf(const std::vector<TraceEvent>& events, const std::string& text, int from = 0) {
    for (const TraceEvent& e : events)
        if (e.tick >= from && e.text == text) return e.tick;
    return -1;
}

class QuizVisit : public ::testing::TestWithParam<int> {};

TEST_P(QuizVisit, FromTheMenuThroughEightQuestionsAndBack) {
    const int depth = GetParam();
    std::string script = ClickAt(250, kQuizButton);
    const int firstAnswerY[5] = {155, 189, 223, 257, 291};
    script += "1200 down mouse\n";
    for (int frame = 1200; frame < 3400; frame++)
        script += Move(frame, 320, firstAnswerY[frame % 5]);
    ScriptRun run = RunScript("quiz-visit-" + std::to_string(depth), script, 3500,
                              {"--depth", std::to_string(depth)});
    ASSERT_EQ(run.code, 0) << run.errors;
    std::vector<TraceEvent> events = TraceEvents(run);
    for (const TraceEvent& e : events)
        EXPECT_EQ(e.text.rfind("error ", 0), std::string::npos) << e.text;

    const int load = TickOf(events, "mode QuizMode load");
    ASSERT_GT(load, 250);
    // Back on the title page the held button would enter the quiz again: keep to one visit.
    const int back = TickOf(events, "mode MenuMode load", load);
    ASSERT_GT(back, load);
    std::erase_if(events, [back](const TraceEvent& e) { return e.tick > back; });
    // The load traces the eight questions to be asked: distinct table numbers 1..10.
    std::vector<TraceEvent> orders;
    for (const TraceEvent& e : events)
        if (e.text.rfind("quiz order ", 0) == 0) orders.push_back(e);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].tick, load);
    std::set<int> asked;
    for (size_t at = 11; at < orders[0].text.size(); at = orders[0].text.find(',', at) + 1) {
        int number = std::atoi(orders[0].text.c_str() + at);
        EXPECT_TRUE(number >= 1 && number <= 10) << orders[0].text;
        asked.insert(number);
        if (orders[0].text.find(',', at) == std::string::npos) break;
    }
    EXPECT_EQ(asked.size(), 8u) << orders[0].text;
    const int setup = TickOf(events, "mode QuizMode setup");
    EXPECT_EQ(setup, load + 1);
    ASSERT_EQ(Samples(events, "welcome").size(), 1u);
    EXPECT_EQ(Samples(events, "welcome")[0].tick, setup);

    // Eight comments, none before the welcome's twelve seconds (923 frames of 13 ms), the right
    // ones and the wrong ones each going round their four samples.
    std::vector<TraceEvent> right = Samples(events, "ratt"), wrong = Samples(events, "fel");
    ASSERT_EQ(right.size() + wrong.size(), 8u);
    for (const std::vector<TraceEvent>* list : {&right, &wrong})
        for (size_t i = 0; i < list->size(); i++) {
            EXPECT_GE((*list)[i].tick, setup + 923);
            if (i == 0) continue;
            const std::string& a = (*list)[i - 1].text;
            const std::string& b = (*list)[i].text;
            EXPECT_EQ(b.back() - '1', (a.back() - '1' + 1) % 4) << a << " then " << b;
        }

    // The closing speech fits the score; the held button leaves in the next frame, behind a
    // wipe to black, and the menu loads after it.
    std::vector<TraceEvent> fin = Samples(events, "fin");
    ASSERT_EQ(fin.size(), 1u);
    const int score = (int)right.size();
    EXPECT_EQ(fin[0].text, ClosingSpeechFor(score));
    const int wipe = TickOf(events, "transition start", fin[0].tick);
    EXPECT_EQ(wipe, fin[0].tick + 2);
    EXPECT_EQ(TickOf(events, "mode MenuMode load", fin[0].tick), wipe + 47);
}

INSTANTIATE_TEST_SUITE_P(Depths, QuizVisit, ::testing::Values(16, 15));

} // namespace
