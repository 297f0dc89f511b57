// keystreams_test.cpp - when the key streams make a rectangle's stream: at its second copy,
// also when many rectangles are copied in turn (the glyphs of a page of text).
#include <gtest/gtest.h>

#include <vector>

#include "app/services/keystreams.h"

namespace {

constexpr int W = 640, H = 480;
constexpr uint16_t KEY = 0xF81F;

TEST(KeyStreamsTest, EveryRectangleCopiedInTurnGetsItsStreamAtTheSecondRound) {
    std::vector<uint16_t> sheet(size_t(W) * H, KEY);
    for (size_t i = 0; i < sheet.size(); i += 3)
        sheet[i] = uint16_t(i);
    KeyStreams streams{};
    ASSERT_TRUE(OpenKeyStreams(&streams, sheet.size() / 3, sheet.size() / 3, W, H));
    // 200 glyph-sized rectangles, copied in turn: several pairs of them meet in one place of the
    // table of rectangles copied once, and neither may push the other out before its second copy.
    struct Rect {
        int x, y;
    };
    std::vector<Rect> rects;
    for (int i = 0; i < 200; i++)
        rects.push_back({(i % 40) * 16, (i / 40) * 20});
    for (const Rect& r : rects)
        EXPECT_EQ(FindKeyStream(&streams, sheet.data(), W, KEY, r.x, r.y, 16, 20), nullptr)
            << "first copy of " << r.x << "," << r.y;
    for (const Rect& r : rects)
        EXPECT_NE(FindKeyStream(&streams, sheet.data(), W, KEY, r.x, r.y, 16, 20), nullptr)
            << "second copy of " << r.x << "," << r.y;
    CloseKeyStreams(&streams);
}

} // namespace
