// wipe_test.cpp - the staircase wipe end to end: Escape on the title page wipes the display to
// black in 46 ticks, captured page by page from vorn-headless at both display depths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace {

// Whether every pixel of line y is black.
bool LineBlack(const RgbImage& image, int y) {
    for (int x = 0; x < image.width; x++) {
        const uint8_t* p = image.Pixel(x, y);
        if (p[0] || p[1] || p[2]) return false;
    }
    return true;
}

// The tick of the first trace line that ends with text, or -1.
int TickOfLine(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.size() > text.size() &&
            line.compare(line.size() - text.size(), std::string::npos, text) == 0)
            return std::atoi(line.c_str());
    return -1;
}

TEST(Wipe, EscapeOnTheTitlePageWipesToBlackInAStaircase) {
    for (const char* depth : {"16", "15"}) {
        SCOPED_TRACE(std::string("depth ") + depth);
        std::string dir = MakeWorkDir(std::string("wipe") + depth);
        ASSERT_TRUE(WriteTextFile(dir + "/in.txt", "30 tap escape\n"));
        // The wipe starts in the tick that sees Escape (30); captured: the freezing tick, wipe
        // frames 0, 10 and 30, and the last tick of the wipe.
        const int start = 30;
        const std::vector<int> frames = {0, 10, 30}; // wipe frame s is shown after tick start+2+s
        std::string captures = std::to_string(start + 1);
        for (int s : frames)
            captures += "," + std::to_string(start + 2 + s);
        captures += "," + std::to_string(start + 46);
        ASSERT_EQ(
            RunHeadless({"--frames", "200", "--depth", depth, "--input", dir + "/in.txt", "--trace",
                         dir + "/t.txt", "--capture", captures, "--capture-dir", dir},
                        BuildDir()),
            0);
        std::vector<std::string> trace = ReadTrace(dir + "/t.txt");
        ASSERT_EQ(TickOfLine(trace, " transition start"), start);
        EXPECT_EQ(TickOfLine(trace, " transition end"), start + 46);
        EXPECT_EQ(TickOfLine(trace, " quit 0"), start + 47);

        auto load = [&](int tick, RgbImage* image) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06d.png", tick);
            return ReadPng(dir + name, image) && image->width == 640 && image->height == 480;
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
