// wipe_test.cpp - the staircase wipe end to end: Escape on the title page wipes the display to
// black in 46 ticks, captured page by page from vorn-headless at both display depths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

// Whether every pixel of line y is black.
bool LineBlack(const RgbImage& image, int y) {
    for (int x = 0; x < image.width; x++) {
        const uint8_t* p = image.Pixel(x, y);
        if (p[0] || p[1] || p[2]) return false;
    }
    return true;
}

TEST(Wipe, EscapeOnTheTitlePageWipesToBlackInAStaircase) {
    for (const char* depth : {"16", "15"}) {
        SCOPED_TRACE(std::string("depth ") + depth);
        // The wipe starts in the tick that sees Escape (30); captured: the freezing tick, wipe
        // frames 0, 10 and 30, and the last tick of the wipe.
        const int start = 30;
        const std::vector<int> frames = {0, 10, 30}; // wipe frame s is shown after tick start+2+s
        std::string captures = std::to_string(start + 1);
        for (int s : frames)
            captures += "," + std::to_string(start + 2 + s);
        captures += "," + std::to_string(start + 46);
        ScriptRun run = RunScript(std::string("wipe") + depth, "30 tap escape\n", 200,
                                  {"--depth", depth, "--capture", captures});
        ASSERT_EQ(run.code, 0) << run.errors;
        ASSERT_EQ(TickOfEvent(run, "transition start"), start);
        EXPECT_EQ(TickOfEvent(run, "transition end"), start + 46);
        EXPECT_EQ(TickOfEvent(run, "quit 0"), start + 47);

        auto load = [&](int tick, RgbImage* image) {
            return ReadCapture(run.dir, tick, image) && image->width == 640 && image->height == 480;
        };
        RgbImage image;
        ASSERT_TRUE(load(start + 1, &image));
        int black = 0;
        for (int y = 0; y < 480; y++)
            black += LineBlack(image, y);
        EXPECT_LT(black, 240) << "the frozen title page is on view while freezing";

        for (int s : frames) {
            ASSERT_TRUE(load(start + 2 + s, &image)) << s;
            for (int band = 0; band < 20; band++) {
                const int last = s - band; // lines 0..last of the band are black
                for (int line = 0; line < 24; line++) {
                    const int y = band * 24 + line;
                    if (line <= last) {
                        ASSERT_TRUE(LineBlack(image, y)) << "wipe frame " << s << " line " << y;
                    }
                }
                // The line below the staircase still shows the title page somewhere in the
                // band (a single line might happen to be black in the picture).
                if (last + 1 < 24) {
                    bool shown = false;
                    for (int line = std::max(last + 1, 0); line < 24 && !shown; line++)
                        shown = !LineBlack(image, band * 24 + line);
                    EXPECT_TRUE(shown) << "wipe frame " << s << " band " << band;
                }
            }
        }
        ASSERT_TRUE(load(start + 46, &image));
        for (int y = 0; y < 480; y++)
            ASSERT_TRUE(LineBlack(image, y)) << y;
    }
}

} // namespace
