// quiz_assets.h - what the banana quiz, the generator of its pictures and sounds, and the tests
// agree on: where the character and the marks are drawn, the names of the quiz's screens and
// samples, which closing speech answers which result, and the glyph codes of its fonts.
//
// The quiz's fonts number their glyphs by byte: printable ASCII, and the Swedish letters at their
// code page 437 values. Texts are written in UTF-8 and converted to those bytes by ToGlyphs,
// at compile time where the text is a constant.
// Fixed tables: QUIZ_SHAPE_SCREEN_COUNT screen names, QUIZ_COMMENTS right-answer and
// wrong-answer comments, QUIZ_CLOSING_BANDS closing speeches, SWEDISH_GLYPHS letters. Constants
// and constexpr functions only; depends on nothing.
#pragma once

// Where the character's face is drawn (the top left corner of its frames, FACE_WIDTH x
// FACE_HEIGHT), and the top of the row of right-answer marks (MARK_SIZE apart, from the left).
constexpr int FACE_X = 530;
constexpr int FACE_Y = 340;
constexpr int FACE_WIDTH = 110, FACE_HEIGHT = 140;
constexpr int MARKS_Y = 402;
constexpr int MARK_SIZE = 32;

// The backdrop's question panel, a rounded rectangle of one flat colour: the questions, the
// answers and the result are written on it, and the row of marks lies on it. Its frame, drawn
// QUIZ_PANEL_FRAME pixels wide along the rectangle, runs down the screen's outermost columns,
// so the row of marks from the left edge lies inside it.
struct QuizPanel {
    int x, y, width, height, radius;
};
constexpr QuizPanel QUIZ_PANEL = {1, 66, 638, 388, 20};
constexpr int QUIZ_PANEL_FRAME = 3;

// The character's faces, in frames: the idle and the talking face loop, the happy face (after a
// right answer) and the sad face (after a wrong one) play once. The quiz shows one face frame
// per three game frames.
constexpr int NORMAL_FACE_FRAMES = 32;
constexpr int TALK_FACE_FRAMES = 32;
constexpr int HAPPY_FACE_FRAMES = 40;
constexpr int SAD_FACE_FRAMES = 36;

// A point on the result line once it has arrived (centred at x 320, its top at y 210): where
// the keys click to leave the quiz.
struct QuizPoint {
    int x, y;
};
constexpr QuizPoint QUIZ_RESULT_POINT = {320, 221};

// The quiz's folder in the data tree (data/banana/).
inline constexpr const char* QUIZ_DATA_FOLDER = "banana";

// The screens the quiz loads after its backdrop: three fonts, the water's shapes, the
// character's four faces and the right-answer marks.
inline constexpr const char* QUIZ_FONT30_SHEET = "font30";
inline constexpr const char* QUIZ_FONT22A_SHEET = "font22a";
inline constexpr const char* QUIZ_FONT22B_SHEET = "font22b";
inline constexpr const char* QUIZ_WATER_SHEET = "water";
inline constexpr const char* QUIZ_HAPPY_SHEET = "happy";
inline constexpr const char* QUIZ_SAD_SHEET = "sad";
inline constexpr const char* QUIZ_NORMAL_SHEET = "normal";
inline constexpr const char* QUIZ_MARKS_SHEET = "small";
inline constexpr const char* QUIZ_TALK_SHEET = "talk";
// The same, in load order.
inline constexpr const char* QUIZ_SHAPE_SCREENS[] = {
    QUIZ_FONT30_SHEET, QUIZ_FONT22A_SHEET, QUIZ_FONT22B_SHEET, QUIZ_WATER_SHEET, QUIZ_HAPPY_SHEET,
    QUIZ_SAD_SHEET,    QUIZ_NORMAL_SHEET,  QUIZ_MARKS_SHEET,   QUIZ_TALK_SHEET};
constexpr int QUIZ_SHAPE_SCREEN_COUNT =
    static_cast<int>(sizeof QUIZ_SHAPE_SCREENS / sizeof QUIZ_SHAPE_SCREENS[0]);

// The spoken samples: the welcome, the comments after a right and after a wrong answer (taken
// in turn), and the closing speeches.
inline constexpr const char* QUIZ_WELCOME_SAMPLE = "welcome";
constexpr int QUIZ_COMMENTS = 4;
static_assert((QUIZ_COMMENTS & (QUIZ_COMMENTS - 1)) == 0, "comments are picked by a bit mask");
inline constexpr const char* QUIZ_RIGHT_SAMPLES[QUIZ_COMMENTS] = {"ratt1", "ratt2", "ratt3",
                                                                  "ratt4"};
inline constexpr const char* QUIZ_WRONG_SAMPLES[QUIZ_COMMENTS] = {"fel1", "fel2", "fel3", "fel4"};

// The closing speech for a result: the band with the highest lowest score that the result
// reaches (a result below every band gets the first). Eight questions are asked.
struct ClosingBand {
    int lowest; // the fewest right answers of the band
    const char* sample;
};
constexpr int QUIZ_CLOSING_BANDS = 5;
inline constexpr ClosingBand QUIZ_CLOSING_SPEECHES[QUIZ_CLOSING_BANDS] = {
    {0, "fin1"}, {2, "fin2"}, {5, "fin3"}, {7, "fin4"}, {8, "fin5"}};

// The closing speech's sample for a result of `points` right answers.
constexpr const char* ClosingSpeechFor(int points) {
    const char* sample = QUIZ_CLOSING_SPEECHES[0].sample;
    for (const ClosingBand& band : QUIZ_CLOSING_SPEECHES)
        if (points >= band.lowest) sample = band.sample;
    return sample;
}

// The Swedish letters of the fonts: glyph code and the letter in UTF-8.
struct SwedishGlyph {
    int code;
    const char* utf8;
};
constexpr int SWEDISH_GLYPHS = 6;
// The mouse pointer: the shape of the highlighted answer's font (QUIZ_FONT22A_SHEET) at a
// number no text uses, and its hot spot.
constexpr int QUIZ_POINTER_SHAPE = 31;
constexpr int QUIZ_POINTER_HOT_X = 1, QUIZ_POINTER_HOT_Y = 1;
inline constexpr SwedishGlyph QUIZ_SWEDISH_GLYPHS[SWEDISH_GLYPHS] = {
    {0x84, "ä"}, {0x86, "å"}, {0x8E, "Ä"}, {0x8F, "Å"}, {0x94, "ö"}, {0x99, "Ö"}};

// A text in glyph codes, NUL-terminated in N bytes; ok is false when the UTF-8 text held a
// character the fonts lack, a broken sequence, or did not fit (the text then stops there).
template <int N> struct GlyphString {
    char bytes[N];
    bool ok;
};

template <int N> constexpr GlyphString<N> ToGlyphs(const char* utf8) {
    GlyphString<N> out{};
    out.ok = true;
    int length = 0;
    for (const char* p = utf8; *p;) {
        int code = -1;
        const unsigned char lead = static_cast<unsigned char>(*p);
        if (lead >= 32 && lead <= 126) {
            code = lead;
            p += 1;
        } else {
            for (const SwedishGlyph& g : QUIZ_SWEDISH_GLYPHS)
                if (p[0] == g.utf8[0] && p[1] == g.utf8[1]) code = g.code;
            p += code < 0 ? 1 : 2;
        }
        if (code < 0 || length >= N - 1) {
            out.ok = false;
            break;
        }
        out.bytes[length++] = static_cast<char>(code);
    }
    return out;
}
