// The generated data tree (build/data): every screen file loads with the game's own loader at
// both depths and holds every shape the games draw, with sound rectangles; sheets keep their
// key colour out of drawn pixels; the menu's opaque pictures match the finished title page; the
// title frames cover each other; the fonts hold the quiz's characters, spaced by the font's
// advances; the quiz's score marks lie on its panel; every sound is a WAV the sound service
// accepts; speech ends with its voice and in time before the face that goes with it, and every
// word is said as intended, each pronunciation the generator marks as espeak-ng says it; and the
// generator gives the same bytes on a second run.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "app/services/display.h"
#include "backends/headless/headless.h"
#include "app/services/sound.h"
#include "core/banks.h"
#include "core/files.h"
#include "core/report.h"
#include "datagen/speech_texts.h"
#include "games/menu/menu_assets.h"
#include "games/quiz/quiz_assets.h"
#include "games/snack/snack_assets.h"
#include "gfx/restore.h"
#include "gfx/screenfile.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "image/texts.h"
#include "runtime/envs.h"
#include "support/engine.h"
#include "data/generated_screens.h"
#include "data/generated_sounds.h"

extern char** environ;

namespace {

const std::string kData = std::string(VORN_BUILD_DIR) + "/data/";

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A run of shape numbers that must exist, with the frame size they must have (0: any).
struct ShapeRun {
    int first, last;
    int frameWidth, frameHeight;
};

struct SheetCase {
    const char* mode;
    const char* name;
    std::vector<ShapeRun> runs;
};

// Every screen file of a mode: its backdrop, then the sheets the game loads.
std::vector<const char*> ModeScreens(const char* const* sheets, int count) {
    std::vector<const char*> names = {"backdrop"};
    names.insert(names.end(), sheets, sheets + count);
    return names;
}
const std::vector<const char*> kMenuScreens =
    ModeScreens(MENU_SHAPE_SCREENS, MENU_SHAPE_SCREEN_COUNT);
const std::vector<const char*> kSnackScreens =
    ModeScreens(SNACK_SHAPE_SCREENS, SNACK_SHAPE_SCREEN_COUNT);
const std::vector<const char*> kQuizScreens =
    ModeScreens(QUIZ_SHAPE_SCREENS, QUIZ_SHAPE_SCREEN_COUNT);

// The pictures the games open as full-screen backdrops or wipe targets.
const char* kFullScreens[][2] = {{"meny", "backdrop"},  {"meny", "bdmain"}, {"meny", "bdabout"},
                                 {"meny", "bananas"},   {"meny", "snacks"}, {"snacks", "backdrop"},
                                 {"banana", "backdrop"}};

const SheetCase kSheets[] = {
    {"meny",
     "bdshapes",
     {{SHAPE_PICNIC, SHAPE_SUN, 0, 0}, {SHAPE_TITLE_OPENING, SHAPE_TITLE, 0, 0}}},
    {"meny",
     "buttons",
     {{SHAPE_BUTTON, SHAPE_BUTTON_LIT + 2, MENU_BUTTON_WIDTH, MENU_BUTTON_HEIGHT},
      {SHAPE_EXIT, SHAPE_EXIT_LIT, MENU_EXIT_SIZE, MENU_EXIT_SIZE},
      {8, SHAPE_POINTER, 0, 0}}},
    {"snacks",
     "basic",
     {{0, BASIC_SHAPES - 1, 0, 0},
      {SHAPE_DIGIT_0, SHAPE_DIGIT_0 + 9, 13, 0},
      {SHAPE_FIRE_SHOT_BIGGEST, SHAPE_FIRE_SHOT_SMALLEST, 12, 12},
      {SHAPE_BOMB_PIECE, SHAPE_BOMB_PIECE + BOMB_PIECE_FRAMES - 1, 12, 12},
      {SHAPE_PLASMA_BOLT, SHAPE_PLASMA_BOLT + 31, 23, 23}}},
    {"snacks", "gchipb", {{0, 31, 120, 120}}},
    {"snacks", "gchipc", {{0, 31, 120, 120}}},
    {"snacks", "gchipd", {{0, 31, 120, 120}}},
    {"snacks", "ship", {{0, 63, 82, 78}}},
    {"snacks", "ufo", {{0, 15, 0, 0}}},
    {"snacks", "bfire", {{0, 15, 40, 40}}},
    {"snacks", "bplasma", {{0, 15, 40, 40}}},
    {"snacks", "heart", {{0, 15, 40, 40}}},
    {"snacks", "coin", {{0, 15, 40, 40}}},
    {"snacks", "cheez", {{0, 47, 64, 64}}},
    {"banana", "normal", {{0, 31, 110, 140}}},
    {"banana", "talk", {{0, 31, 110, 140}}},
    {"banana", "happy", {{0, 39, 110, 140}}},
    {"banana", "sad", {{0, 35, 110, 140}}},
    {"banana", "small", {{0, 49, 32, 32}}},
    {"banana", "water", {{0, 0, 0, 0}}},
};

// Every sample the games load: mode folder and name.
std::vector<std::array<const char*, 2>> AllSounds() {
    std::vector<std::array<const char*, 2>> sounds = {{"meny", MENU_CLICK_SAMPLE},
                                                      {"meny", MENU_HOVER_SAMPLE}};
    for (const char* name : SNACK_SAMPLES)
        sounds.push_back({"snacks", name});
    sounds.push_back({"banana", QUIZ_WELCOME_SAMPLE});
    for (const char* name : QUIZ_RIGHT_SAMPLES)
        sounds.push_back({"banana", name});
    for (const char* name : QUIZ_WRONG_SAMPLES)
        sounds.push_back({"banana", name});
    for (const ClosingBand& band : QUIZ_CLOSING_SPEECHES)
        sounds.push_back({"banana", band.sample});
    return sounds;
}
const std::vector<std::array<const char*, 2>> kSounds = AllSounds();

TEST_F(GeneratedData, EveryScreenFileLoadsAtBothDepths) {
    struct Mode {
        const char* name;
        const char* const* files;
        size_t count;
    };
    const Mode modes[] = {{"meny", kMenuScreens.data(), kMenuScreens.size()},
                          {"snacks", kSnackScreens.data(), kSnackScreens.size()},
                          {"banana", kQuizScreens.data(), kQuizScreens.size()}};
    for (const Mode& m : modes)
        for (int depth : {16, 15})
            for (size_t i = 0; i < m.count; i++) {
                Screen* s = Load(m.name, depth, m.files[i]);
                if (!s) continue;
                EXPECT_EQ(s->depth, depth) << m.name << "/" << m.files[i];
                EXPECT_GT(s->width, 0);
                CloseScreen(s);
            }
    for (const auto& f : kFullScreens) {
        Screen* s = Load(f[0], 16, f[1]);
        if (!s) continue;
        EXPECT_EQ(s->width, 640) << f[0] << "/" << f[1];
        EXPECT_EQ(s->height, 480) << f[0] << "/" << f[1];
        CloseScreen(s);
    }
}

TEST_F(GeneratedData, SheetsHoldEveryShapeTheGamesDrawWithTightRectangles) {
    for (const SheetCase& c : kSheets) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.name);
        Screen* s = Load(c.mode, 16, c.name);
        if (!s) continue;
        for (const ShapeRun& run : c.runs) {
            ASSERT_GT(s->shapeCount, run.last);
            for (int n = run.first; n <= run.last; n++) {
                const ShapeRecord& r = s->shapeTable[n];
                SCOPED_TRACE("shape " + std::to_string(n));
                EXPECT_GT(r.width, 0);
                EXPECT_GT(r.height, 0);
                EXPECT_GE(r.x, 0);
                EXPECT_GE(r.y, 0);
                EXPECT_LE(r.x + r.width, s->width);
                EXPECT_LE(r.y + r.height, s->height);
                EXPECT_GE(r.offsetX, 0);
                EXPECT_GE(r.offsetY, 0);
                EXPECT_LE(r.offsetX + r.width, r.frameWidth);
                EXPECT_LE(r.offsetY + r.height, r.frameHeight);
                if (run.frameWidth) {
                    EXPECT_EQ(r.frameWidth, run.frameWidth);
                }
                if (run.frameHeight) {
                    EXPECT_EQ(r.frameHeight, run.frameHeight);
                }
            }
        }
        CloseScreen(s);
    }
}

// A keyed shape's rectangle is its frame without fully transparent border rows and columns:
// every edge of the rectangle has a drawn pixel (a lone key pixel stands for an empty frame).
TEST_F(GeneratedData, KeyedShapesAreTrimmedToTheirDrawnPixels) {
    for (const SheetCase& c : kSheets) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.name);
        Screen* s = Load(c.mode, 16, c.name);
        if (!s) continue;
        for (int n = 0; n < s->shapeCount; n++) {
            const ShapeRecord& r = s->shapeTable[n];
            if (r.width <= 1 && r.height <= 1) continue;
            bool top = false, bottom = false, left = false, right = false;
            for (int x = 0; x < r.width; x++) {
                top |= Pixel(s, r.x + x, r.y) != Key(s);
                bottom |= Pixel(s, r.x + x, r.y + r.height - 1) != Key(s);
            }
            for (int y = 0; y < r.height; y++) {
                left |= Pixel(s, r.x, r.y + y) != Key(s);
                right |= Pixel(s, r.x + r.width - 1, r.y + y) != Key(s);
            }
            EXPECT_TRUE(top && bottom && left && right) << "shape " << n;
        }
        CloseScreen(s);
    }
}

// The key is the top-left pixel of each depth's file. A drawn colour that became the key in
// only one of the depths would vanish there, so both files must agree on which pixels are key.
TEST_F(GeneratedData, KeyPixelsAreTheSameAtDepth16And15) {
    for (const SheetCase& c : kSheets) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.name);
        Screen* a = Load(c.mode, 16, c.name);
        Screen* b = Load(c.mode, 15, c.name);
        if (!a || !b) continue;
        ASSERT_EQ(a->width, b->width);
        ASSERT_EQ(a->height, b->height);
        int differ = 0;
        for (int y = 0; y < a->height; y++)
            for (int x = 0; x < a->width; x++)
                differ += (Pixel(a, x, y) == Key(a)) != (Pixel(b, x, y) == Key(b));
        EXPECT_EQ(differ, 0);
        CloseScreen(a);
        CloseScreen(b);
    }
}

// The corner pictures and the final title are copied opaque without offsets; they carry the
// title page's pixels of the places where they end, which "bdmain" shows as finished.
TEST_F(GeneratedData, MenuOpaquePicturesMatchTheFinishedTitlePage) {
    for (int depth : {16, 15}) {
        Screen* shapes = Load("meny", depth, "bdshapes");
        Screen* main = Load("meny", depth, "bdmain");
        if (!shapes || !main) return;
        for (int n : {SHAPE_PICNIC, SHAPE_SUN, SHAPE_TITLE}) {
            const ShapeRecord& r = shapes->shapeTable[n];
            EXPECT_EQ(r.offsetX, 0);
            EXPECT_EQ(r.offsetY, 0);
            EXPECT_EQ(r.width, r.frameWidth);
            EXPECT_EQ(r.height, r.frameHeight);
            // The picnic rests in the lower-left corner, the sun in the upper-right one.
            int px = n == SHAPE_PICNIC ? 0 : n == SHAPE_SUN ? 640 - r.width : MENU_TITLE_AT.x;
            int py = n == SHAPE_PICNIC ? 480 - r.height : n == SHAPE_SUN ? 0 : MENU_TITLE_AT.y;
            int differ = 0;
            for (int y = 0; y < r.height; y++)
                for (int x = 0; x < r.width; x++)
                    differ += Pixel(shapes, r.x + x, r.y + y) != Pixel(main, px + x, py + y);
            EXPECT_EQ(differ, 0) << "depth " << depth << " shape " << n;
        }
        // The title stays above the about button and clear of the sun in the corner.
        EXPECT_LE(MENU_TITLE_AT.y + shapes->shapeTable[SHAPE_TITLE].height, MENU_BUTTON_REST[0].y);
        EXPECT_LE(shapes->shapeTable[SHAPE_TITLE].width, 640 - shapes->shapeTable[SHAPE_SUN].width);
        CloseScreen(shapes);
        CloseScreen(main);
    }
}

// The corner pictures slide in as opaque copies inside their final rectangles, carrying the
// ground of their final place: where that ground changes in the direction of the slide, a seam
// shows during the intro. The lower-left one moves diagonally (ground must be one colour), the
// upper-right one horizontally (each row of ground one colour).
TEST_F(GeneratedData, CornerPicturesSlideOverGroundThatLooksTheSameEverywhere) {
    Screen* shapes = Load("meny", 16, "bdshapes");
    Screen* back = Load("meny", 16, "backdrop");
    if (!shapes || !back) return;
    const ShapeRecord& left = shapes->shapeTable[SHAPE_PICNIC];
    int changes = 0;
    for (int y = 480 - left.height; y < 480; y++)
        for (int x = 0; x < left.width; x++)
            changes += Pixel(back, x, y) != Pixel(back, 0, 479);
    EXPECT_EQ(changes, 0) << "lower-left ground";
    const ShapeRecord& right = shapes->shapeTable[SHAPE_SUN];
    changes = 0;
    for (int y = 0; y < right.height; y++)
        for (int x = 640 - right.width; x < 640; x++)
            changes += Pixel(back, x, y) != Pixel(back, 639, y);
    EXPECT_EQ(changes, 0) << "upper-right ground";
}

// The title's opening frames are drawn over each other without erasing at MENU_TITLE_AT: each
// must cover every drawn pixel of the one before.
TEST_F(GeneratedData, TitleFramesEachCoverTheOneBefore) {
    Screen* s = Load("meny", 16, "bdshapes");
    if (!s) return;
    for (int n = SHAPE_TITLE_OPENING + 1; n < SHAPE_TITLE_OPENING + TITLE_OPENING_FRAMES; n++) {
        const ShapeRecord& prev = s->shapeTable[n - 1];
        int uncovered = 0;
        for (int y = 0; y < prev.frameHeight; y++)
            for (int x = 0; x < prev.frameWidth; x++)
                if (Drawn(s, n - 1, x, y) && !Drawn(s, n, x, y)) uncovered++;
        EXPECT_EQ(uncovered, 0) << "frame " << n << " leaves pixels of frame " << n - 1;
    }
}

TEST_F(GeneratedData, FontsHoldTheQuizCharactersWithEqualAdvances) {
    struct Font {
        const char* name;
        int height;
    };
    const Font fonts[] = {{"font30", 30}, {"font22a", 22}, {"font22b", 22}};
    Screen* loaded[3] = {};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(fonts[i].name);
        Screen* s = loaded[i] = Load("banana", 16, fonts[i].name);
        if (!s) return;
        ASSERT_GE(s->shapeCount, 0x9A);
        std::vector<int> glyphs;
        for (int c = 32; c <= 126; c++)
            glyphs.push_back(c);
        for (const SwedishGlyph& g : QUIZ_SWEDISH_GLYPHS)
            glyphs.push_back(g.code);
        for (int c : glyphs) {
            const ShapeRecord& r = s->shapeTable[c];
            EXPECT_GT(r.frameWidth, 0) << "code " << c;
            EXPECT_EQ(r.frameHeight, fonts[i].height) << "code " << c;
            if (c != ' ') {
                EXPECT_TRUE(r.width > 1 || r.height > 1) << "code " << c << " is empty";
            }
        }
        // Numbers that are no character advance by nothing.
        for (int c : {0, 1, 10, 127, 0x80, 0x85, 0x98})
            EXPECT_EQ(s->shapeTable[c].frameWidth, 0) << "code " << c;
    }
    // The pointer of the quiz lives at 31 of the highlighted font.
    const ShapeRecord& pointer = loaded[1]->shapeTable[31];
    EXPECT_GT(pointer.width, 4);
    EXPECT_GT(pointer.height, 4);
    // An answer is hit-tested by its width in font22a but drawn in font22b.
    const char* texts[] = {"Gr\x94nt", "Du har klarat 8 av 8 fr\x86gor", "Bananer \x84r gula!",
                           "\x8F\x8E\x99 Xy, 123?", "P\x86 fj\x84llet"};
    for (const char* t : texts)
        EXPECT_EQ(ShapeStringWidth(loaded[1], t), ShapeStringWidth(loaded[2], t)) << t;
    // The longest fixed lines fit the screen.
    EXPECT_LT(ShapeStringWidth(loaded[0], "ALLA FR\x8FGOR BESVARADE"), 600);
    EXPECT_LT(ShapeStringWidth(loaded[2], "Du har klarat 8 av 8 fr\x86gor"), 600);
}

TEST_F(GeneratedData, EverySoundIsAWaveTheSoundServiceAccepts) {
    for (const auto& entry : kSounds) {
        std::string path = kData + entry[0] + "/audio/" + entry[1];
        SCOPED_TRACE(path);
        std::vector<uint8_t> image = ReadAll(path);
        ASSERT_FALSE(image.empty());
        WaveInfo info{};
        ASSERT_EQ(ParseWave(image.data(), (uint32_t)image.size(), &info), 1);
        ASSERT_GE(info.formatSize, 16u);
        auto u16 = [&](int at) { return info.format[at] | info.format[at + 1] << 8; };
        EXPECT_EQ(u16(0), 1) << "PCM";
        EXPECT_EQ(u16(2), 1) << "mono";
        EXPECT_EQ(u16(4) | u16(6) << 16, 22050);
        EXPECT_EQ(u16(14), 16) << "bits";
        ASSERT_GT(info.dataSize, 400u);
        const int16_t* pcm = reinterpret_cast<const int16_t*>(info.data);
        size_t n = info.dataSize / 2;
        int peak = 0;
        for (size_t i = 0; i < n; i++)
            peak = std::max(peak, std::abs((int)pcm[i]));
        EXPECT_GT(peak, 3000) << "too quiet";
        std::string name = entry[1];
        if (name == "backloop" || name == "thrust" || name == "beat") {
            // A loop joins its end to its start without a jump.
            EXPECT_LT(std::abs(pcm[n - 1] - pcm[0]), 2500) << name;
        }
    }
}

// The first inked column of glyph c at or above the row where the ink of "i" ends (the
// baseline), measured from the pen position: the left side of the stem of "i" or "j" without
// the hook of "j" below the line.
int StemLeft(const Screen* s, int c, int baselineRow) {
    const ShapeRecord& r = s->shapeTable[c];
    int left = 1 << 20;
    for (int y = 0; y < r.height && r.offsetY + y <= baselineRow; y++)
        for (int x = 0; x < r.width; x++)
            if (static_cast<const uint16_t*>(s->bufferA)[(r.y + y) * s->width + r.x + x] !=
                static_cast<const uint16_t*>(s->bufferA)[0]) {
                left = std::min(left, r.offsetX + x);
                break;
            }
    return left;
}

// A glyph moves the pen by the font's advance whatever its ink does: the hook of "j" reaches
// under the letter before it instead of pushing the "j" away ("fj" spaced like "fi").
TEST_F(GeneratedData, TheHookOfJDoesNotWidenItsAdvance) {
    // (The highlighted font's band fills its cells, so its ink is not told apart here; it has
    // the same advances as "font22b", which another test checks.)
    for (const char* name : {"font30", "font22b"}) {
        SCOPED_TRACE(name);
        Screen* s = Load("banana", 16, name);
        if (!s) return;
        const ShapeRecord& i = s->shapeTable['i'];
        const ShapeRecord& j = s->shapeTable['j'];
        int baseline = i.offsetY + i.height - 1;
        EXPECT_GT(j.offsetY + j.height - 1, baseline) << "j reaches below the line";
        EXPECT_LE(std::abs(StemLeft(s, 'j', baseline) - StemLeft(s, 'i', baseline)), 1);
        EXPECT_LE(std::abs(j.frameWidth - i.frameWidth), 2);
        CloseScreen(s);
    }
}

// The right-answer marks stand in a row from the screen's left edge (MARK_SIZE apart at
// MARKS_Y): every pixel they draw lies on the panel's own colour, clear of the panel's frame.
TEST_F(GeneratedData, TheScoreMarksLieOnThePanelClearOfItsFrame) {
    for (int depth : {16, 15}) {
        SCOPED_TRACE(depth);
        Screen* back = Load("banana", depth, "backdrop");
        Screen* marks = Load("banana", depth, "small");
        if (!back || !marks) return;
        const uint16_t panel = Pixel(back, 200, 300);
        int off = 0;
        for (int i = 0; i < 8; i++)
            for (int n = 0; n < marks->shapeCount; n++)
                for (int y = 0; y < MARK_SIZE; y++)
                    for (int x = 0; x < MARK_SIZE; x++)
                        if (Drawn(marks, n, x, y))
                            off += Pixel(back, MARK_SIZE * i + x, MARKS_Y + y) != panel;
        EXPECT_EQ(off, 0);
        CloseScreen(back);
        CloseScreen(marks);
    }
}

// Every spoken sample ends with its voice (at most 30 ms below -40 dB of full scale after
// it), and before the face it plays under, with FACE_SPARE_MS to spare for a sound device's
// latency: a comment within the happy or sad face's shortest time (its frame count from the
// face screen), so comments never talk over each other, a closing speech within the 3 seconds
// the talking face is sure to run, the welcome within the talking face's 12 seconds (and over
// 10 of them).
TEST_F(GeneratedData, SpeechEndsWithItsVoiceAndBeforeItsFace) {
    Screen* happy = Load("banana", 16, "happy");
    Screen* sad = Load("banana", 16, "sad");
    if (!happy || !sad) return;
    struct Spoken {
        std::string mode, name;
        int faceMs; // how long its face shows at the least (0: it plays under no face)
    };
    std::vector<Spoken> spoken = {{"banana", QUIZ_WELCOME_SAMPLE, 12000}};
    for (const SpokenText& t : SPOKEN_TEXTS) {
        std::string name = t.name;
        int faceMs = name.rfind("ratt", 0) == 0  ? ShortestFaceMs(happy->shapeCount)
                     : name.rfind("fel", 0) == 0 ? ShortestFaceMs(sad->shapeCount)
                     : name.rfind("fin", 0) == 0 ? 3000
                                                 : 0;
        spoken.push_back({t.mode, name, faceMs});
    }
    EXPECT_EQ(spoken.size(), 1u + 4 + 4 + 4 + 5);
    for (const Spoken& s : spoken) {
        SCOPED_TRACE(s.mode + "/" + s.name);
        std::vector<int16_t> pcm = GeneratedSamples(s.mode, s.name);
        ASSERT_FALSE(pcm.empty());
        const double ms = pcm.size() * 1000.0 / 22050;
        size_t voiceEnd = pcm.size();
        while (voiceEnd > 0 && std::abs(pcm[voiceEnd - 1]) < 328)
            voiceEnd--;
        EXPECT_LE(ms - voiceEnd * 1000.0 / 22050, 30.0) << "silence after the voice";
        EXPECT_GT(ms, s.name == QUIZ_WELCOME_SAMPLE ? 10000.0 : 500.0);
        if (s.faceMs > 0) {
            EXPECT_LE(ms + FACE_SPARE_MS, s.faceMs)
                << "lasts " << ms << " ms under a face of " << s.faceMs << " ms";
        }
    }
    CloseScreen(happy);
    CloseScreen(sad);
}

// What espeak-ng says for text in speaker's voice, as the generator has it spoken (the same
// options and input), as phoneme mnemonics ("" when it fails).
std::string Phonemes(const std::string& text, const Speaker& speaker) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> args = {"espeak-ng"};
    for (const std::string& option : SpeakerOptions(speaker))
        args.push_back(option);
    args.insert(args.end(), {"-q", "-x", SpeechInput(text, speaker)});
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid;
    int error = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string out;
    char buffer[256];
    ssize_t got;
    while (error == 0 && (got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, (size_t)got);
    close(pipeFds[0]);
    int status = 0;
    if (error != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return "";
    while (!out.empty() && std::isspace((unsigned char)out.back()))
        out.pop_back();
    while (!out.empty() && std::isspace((unsigned char)out.front()))
        out.erase(0, 1);
    return out;
}

// The text in lower case, byte for byte as long (Å, Ä and Ö to å, ä and ö).
std::string Lower(std::string text) {
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        if (c < 128) text[i] = (char)std::tolower(c);
        if (c == 0xC3 && i + 1 < text.size() && (unsigned char)text[i + 1] < 0xA0)
            text[++i] += 0x20;
    }
    return text;
}

// Whether text says words (lower case, one space between them) as whole words, in any case.
bool Says(const std::string& text, const std::string& words) {
    std::string lower = Lower(text);
    auto letter = [](char c) { return std::isalpha((unsigned char)c) || (unsigned char)c >= 128; };
    for (size_t at = lower.find(words); at != std::string::npos; at = lower.find(words, at + 1))
        if ((at == 0 || !letter(lower[at - 1])) &&
            (at + words.size() == lower.size() || !letter(lower[at + words.size()])))
            return true;
    return false;
}

// A text the games say and who says it.
struct Utterance {
    std::string text;
    const Speaker* speaker;
};

// Everything the games say: the welcome and the spoken samples' texts, each with its speaker.
std::vector<Utterance> SpokenTexts() {
    std::vector<Utterance> texts = {{WELCOME_TEXT, &QUIZ_SPEAKER}};
    for (const SpokenText& t : SPOKEN_TEXTS)
        texts.push_back({t.text, &SpeakerOf(t.mode)});
    return texts;
}

// What espeak-ng must say for a marked word alone: its markup, with the stress espeak-ng puts
// on a word of one syllable that the markup leaves unmarked ("och", marked O, is said 'O).
std::string SaidAlone(const char* phonemes) {
    const std::string said = phonemes;
    return said.find('\'') == std::string::npos ? "'" + said : said;
}

// Every pronunciation the generator gives espeak-ng (PRONUNCIATIONS), and a few words its
// Swedish voice says well on its own, are said as intended: a markup that espeak-ng does not
// honour (a mnemonic it lacks is dropped or changed) fails here. Each is said in a text of the
// games, so none is marked in vain, and keeps its sound in its sentence, in the voice of each
// game that says it.
TEST(Speech, EveryMarkedWordIsSaidAsIntended) {
    struct Said {
        std::string words; // lower case
        std::string said;  // espeak-ng's phonemes ("'" before the stressed vowel)
    };
    std::vector<Said> kSaid;
    for (const Pronunciation& p : PRONUNCIATIONS)
        kSaid.push_back({p.words, SaidAlone(p.phonemes)});
    // Said well without help.
    for (const Said& unaided : {Said{"välkommen", "v'E:lkOmE-n"}, Said{"frågor", "fR'o:gUR"},
                                Said{"rätt", "R'Et"}, Said{"jobbat", "j'Obat"}})
        kSaid.push_back(unaided);
    const std::vector<Utterance> texts = SpokenTexts();
    for (const Said& w : kSaid) {
        SCOPED_TRACE(w.words);
        int textsSaying = 0;
        for (const Utterance& said : texts) {
            if (!Says(said.text, w.words)) continue;
            textsSaying++;
            SCOPED_TRACE(said.speaker->voice);
            EXPECT_EQ(Phonemes(w.words, *said.speaker), w.said);
            // In a sentence a short word may lose its stress: compare what follows the mark.
            std::string inSentence = w.said;
            if (inSentence[0] == '\'') inSentence.erase(0, 1);
            const std::string sentence = Phonemes(said.text, *said.speaker);
            EXPECT_NE(sentence.find(inSentence), std::string::npos)
                << said.text << " is said " << sentence;
        }
        EXPECT_GT(textsSaying, 0) << "said in no text";
    }
}

// Every word the games say, spoken alone as the generator has espeak-ng speak it (in the voice
// of the game that says it), carries a stress, and every banana word is stressed baNAAN.
TEST(Speech, EveryWordIsStressed) {
    std::set<std::pair<std::string, const Speaker*>> words;
    for (const Utterance& said : SpokenTexts()) {
        const std::string& text = said.text;
        std::string word;
        for (size_t i = 0; i <= text.size(); i++) {
            unsigned char c = i < text.size() ? (unsigned char)text[i] : ' ';
            if (std::isalpha(c) || c >= 128) {
                word += (char)c;
            } else if (!word.empty()) {
                words.insert({word, said.speaker});
                word.clear();
            }
        }
    }
    for (const auto& [word, speaker] : words) {
        SCOPED_TRACE(speaker->voice);
        std::string said = Phonemes(word, *speaker);
        ASSERT_FALSE(said.empty()) << "espeak-ng said nothing for " << word;
        EXPECT_NE(said.find('\''), std::string::npos) << word << ": " << said;
        if (Lower(word).rfind("banan", 0) == 0) {
            EXPECT_EQ(said.rfind("ban'A:n", 0), 0u) << word << " is said " << said;
        }
    }
}

int RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DataGenerator, MakesTheSameBytesOnEveryRun) {
    char pattern[] = "/tmp/vorn-data-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    ASSERT_EQ(RunProgram({std::string(VORN_BUILD_DIR) + "/vorn-datagen", "--out", dir + "/data"}),
              0);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir + "/data")) {
        if (!entry.is_regular_file()) continue;
        std::string relative = std::filesystem::relative(entry.path(), dir + "/data").string();
        if (relative[0] == '.') continue;
        EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(kData + relative)) << relative;
        files++;
    }
    EXPECT_EQ(files, 2 * (7 + 12 + 10) + 2 + 18 + 14);
    std::filesystem::remove_all(dir);
}

// A bad command line ends with the usage exit code 2, not any failure (a crash gives -1).
TEST(DataGenerator, RefusesAMissingOutputFolderArgument) {
    const std::string program = std::string(VORN_BUILD_DIR) + "/vorn-datagen";
    const std::vector<std::string> lines[] = {
        {program}, {program, "--out"}, {program, "--preview", "p"}, {program, "--bogus"}};
    for (const auto& line : lines)
        EXPECT_EQ(RunProgram(line), 2) << line.size() << " words, last " << line.back();
}

} // namespace
