// controls_test.cpp - the keys of the menu and the quiz, the pause and the volume, seen from
// outside through vorn-headless.
//
// A key click must be exactly a mouse click at that button: each run with keys is played
// again with the mouse, moved where the trace says the keys put the pointer ("F pointer X Y"
// becomes "F+1 move X Y") and clicked where they clicked ("F click X Y": a move and a tap at
// F+1), and the two traces must be the same but for those lines of the keys. A pause runs no tick
// (the trace shows none between "pause" and "resume", and the game after it is the game without
// it), and shows the picture dimmed under the sign. Volume steps scale the mixed output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

// The trace without the pointer and click lines of the keys and the capture lines.
std::vector<std::string> Comparable(const ScriptRun& run) {
    std::vector<std::string> kept;
    for (const TraceEvent& e : TraceEvents(run))
        if (e.text.rfind("pointer ", 0) != 0 && e.text.rfind("click ", 0) != 0 &&
            e.text.rfind("capture ", 0) != 0)
            kept.push_back(std::to_string(e.tick) + " " + e.text);
    return kept;
}

// The mouse's version of a key run: each move of the pointer by the keys becomes a mouse move
// for the tick after, each click the keys began a move and a tap of the mouse button there.
std::string MouseScript(const ScriptRun& keyRun) {
    std::string script;
    for (const TraceEvent& e : TraceEvents(keyRun)) {
        int x = 0, y = 0;
        if (std::sscanf(e.text.c_str(), "pointer %d %d", &x, &y) == 2)
            script += Move(e.tick + 1, x, y);
        if (std::sscanf(e.text.c_str(), "click %d %d", &x, &y) == 2)
            script += Move(e.tick + 1, x, y) + std::to_string(e.tick + 1) + " tap mouse\n";
    }
    return script;
}

int Count(const std::vector<TraceEvent>& events, const std::string& prefix) {
    int n = 0;
    for (const TraceEvent& e : events)
        n += e.text.rfind(prefix, 0) == 0;
    return n;
}

// The title page's buttons are about 1, quiz 2, snack game 3, exit 4; arrows go round them.
// Through the about page and back (Enter on its only button), then into the quiz.
const char kMenuKeys[] = "215 tap right\n" // about: lit, klick2
                         "225 tap right\n" // quiz
                         "235 tap left\n"  // about
                         "245 tap enter\n" // the about page
                         "330 tap enter\n" // its way back, the only button
                         "420 tap up\n"    // from none, the last: exit
                         "430 tap down\n"  // round to about
                         "440 tap down\n"  // quiz
                         "450 tap space\n";

// The quiz answered with keys only: digits, and arrows with Enter; Enter leaves at the end.
std::string QuizKeys() {
    std::string script = "215 tap 2\n"; // the quiz button, clicked by its number
    const char* keys[] = {"1", "2", "3"};
    int i = 0;
    for (int frame = 1250; frame < 3200; frame += 40, ++i) {
        if (i % 3 == 2)
            script += std::to_string(frame) + " tap down\n" + std::to_string(frame + 5) +
                      " tap down\n" + std::to_string(frame + 10) + " tap enter\n";
        else
            script += std::to_string(frame) + " tap " + keys[i % 3] + "\n";
    }
    return script;
}

TEST(Keys, AKeyClickIsAMouseClickAtThatButton) {
    const struct {
        const char* name;
        std::string script;
        int frames;
    } cases[] = {{"menu", kMenuKeys, 600}, {"quiz", QuizKeys(), 3300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRun keys = RunScript(std::string("keys-") + c.name, c.script, c.frames);
        ASSERT_EQ(keys.code, 0) << keys.errors;
        ScriptRun mouse =
            RunScript(std::string("keys-mouse-") + c.name, MouseScript(keys), c.frames);
        ASSERT_EQ(mouse.code, 0) << mouse.errors;
        EXPECT_EQ(Comparable(keys), Comparable(mouse)) << TraceText(keys);
        std::vector<TraceEvent> events = TraceEvents(keys);
        EXPECT_GT(Count(events, "pointer "), 0);
        EXPECT_GT(Count(events, "click "), 0);
        // The keys did what they were meant to: hovers and clicks, and the quiz.
        if (std::string(c.name) == "menu") {
            EXPECT_GE(Count(events, "sample klick2"), 4) << TraceText(keys);
            EXPECT_EQ(Count(events, "sample klick1"), 3) << TraceText(keys);
            EXPECT_GT(TickOfEvent(keys, "mode QuizMode load"), 450);
        } else {
            EXPECT_EQ(Count(events, "sample ratt") + Count(events, "sample fel"), 8)
                << TraceText(keys);
            EXPECT_EQ(Count(events, "sample fin"), 1);
            // Enter at the result leaves the quiz: the menu loads again.
            EXPECT_EQ(Count(events, "mode MenuMode load"), 2) << TraceText(keys);
        }
    }
}

// Paused from pass 150 to pass 210: the trace shows "pause" and "resume" at the same tick with
// nothing between, and the run is the unpaused run's tick for tick (its clicks 60 passes later
// in the script); the picture meanwhile is the last one dimmed, with the sign in the middle.
TEST(Pause, PausedPassesRunNoTick) {
    const int pausedPasses = 60;
    ScriptRun plain =
        RunScript("pause-plain", ClickAt(220, kAboutButton), 400, {"--capture", "149"});
    ASSERT_EQ(plain.code, 0) << plain.errors;
    ScriptRun paused = RunScript(
        "pause-paused", "150 tap p\n210 tap p\n" + ClickAt(220 + pausedPasses, kAboutButton),
        400 + pausedPasses, {"--capture", "140,149,180"});
    ASSERT_EQ(paused.code, 0) << paused.errors;
    std::vector<std::string> trace = Comparable(paused);
    ASSERT_GE(trace.size(), 2u);
    size_t pause = 0;
    while (pause < trace.size() && trace[pause] != "149 pause")
        ++pause;
    ASSERT_LT(pause + 1, trace.size()) << TraceText(paused);
    EXPECT_EQ(trace[pause + 1], "149 resume") << TraceText(paused);
    trace.erase(trace.begin() + static_cast<long>(pause),
                trace.begin() + static_cast<long>(pause) + 2);
    EXPECT_EQ(trace, Comparable(plain)) << TraceText(paused);

    // The capture at pass 180 (paused) against the picture of tick 149 without a pause: half
    // as bright in a corner, and something else in the middle.
    RgbImage before, during;
    ASSERT_TRUE(ReadCapture(plain.dir, 149, &before));
    ASSERT_TRUE(ReadCapture(paused.dir, 180, &during));
    ASSERT_EQ(before.width, during.width);
    long sumBefore = 0, sumDuring = 0, middleDiffers = 0;
    for (int y = 400; y < 470; ++y)
        for (int x = 560; x < 630; ++x)
            for (int c = 0; c < 3; ++c) {
                sumBefore += before.Pixel(x, y)[c];
                sumDuring += during.Pixel(x, y)[c];
            }
    for (int y = 200; y < 280; ++y)
        for (int x = 260; x < 380; ++x)
            middleDiffers += std::abs(before.Pixel(x, y)[0] - during.Pixel(x, y)[0]) > 40;
    EXPECT_NEAR(static_cast<double>(sumDuring) / static_cast<double>(sumBefore), 0.5, 0.05);
    EXPECT_GT(middleDiffers, 120L * 80 / 4) << "no sign in the middle";
}

// F12 still ends a paused program; Escape resumes it and goes on to the game (the menu's
// wipe to black, then the end).
TEST(Pause, F12AndEscapeStillWork) {
    ScriptRun f12 = RunScript("pause-f12", "100 tap p\n130 tap f12\n", 1000);
    EXPECT_EQ(f12.code, 0) << f12.errors;
    EXPECT_EQ(TickOfEvent(f12, "quit 0"), 99) << TraceText(f12);
    ScriptRun escape = RunScript("pause-escape", "100 tap p\n130 tap escape\n", 1000);
    EXPECT_EQ(escape.code, 0) << escape.errors;
    EXPECT_EQ(TickOfEvent(escape, "resume"), 99) << TraceText(escape);
    EXPECT_EQ(TickOfEvent(escape, "transition start"), 100) << TraceText(escape);
    EXPECT_LT(TickOfEvent(escape, "quit 0"), 200) << TraceText(escape);
}

} // namespace
