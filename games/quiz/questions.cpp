// questions.cpp - the quiz's question table, its shuffle, the layout of a question or of the
// summary as text lines, and the text-line task with its hover, click judging and scoring.
//
// Owns the table of QUESTION_SLOTS slots, the QUESTION_LINES + ANSWER_LINES line buffers of
// LINE_BUFFER_SIZE bytes that the text lines point into, and the result text. A question is
// split into the line buffers only when no line of the previous one is left (lineCount 0).
// Splitting cuts a line at LINE_BUFFER_SIZE - 1 bytes and ignores lines beyond the buffers, and
// an answer text without '#' has no right answer (0), so no text is read or written out of
// bounds whatever the table holds.
// Building the table writes the trace line "quiz order A,B,...", the table numbers of the
// questions in the order they will be asked.
// Depends on: the report (trace), input (the clock, Random), the key targets, sound, screens,
// shapes, tasks, sine tables, shared variables, quiz.cpp (state and fonts), quiz_assets.h (sample
// names, closing-speech bands, the UTF-8 to glyph conversion), names (CopyName).
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/services/display.h"
#include "app/services/input.h"
#include "app/services/sound.h"
#include "app/services/targets.h"
#include "core/names.h"
#include "core/report.h"
#include "games/quiz/quiz.h"
#include "games/quiz/quiz_assets.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "runtime/shared.h"
#include "runtime/tasks.h"

QuestionRecord questionTable[QUESTION_SLOTS];
int questionCount;
int questionsPerGame = 8;

char questionLines[QUESTION_LINES][LINE_BUFFER_SIZE];
char answerLines[ANSWER_LINES][LINE_BUFFER_SIZE];
char resultText[RESULT_TEXT_SIZE];

namespace {

constexpr int SHUFFLE_SWAPS = 50;
constexpr int LINE_STEP = 16;         // sine-table steps per frame while a line slides in
constexpr int SUMMARY_DELAY = 140;    // frames before the summary lines start moving
constexpr int ANSWER_HEIGHT = 22;     // the hit area of an answer line, from its top
constexpr int SUMMARY_TEXT_SIZE = 64; // room for a summary text in glyph codes

// The questions as written, in UTF-8: question lines in capitals that lead into the answers
// ('|' between lines), and the answers ('|' between them) ending with '#' and the number of
// the right one.
constexpr const char* QUESTION_TEXTS_UTF8[QUIZ_QUESTIONS][2] = {
    {"BANANPLANTANS SLÄKTE|"
     "HAR ETT LATINSKT NAMN.|"
     "DET HETER...",
     "Malus|Musa|Citrus#2"},
    {"ORDET BANANREPUBLIK|"
     "HITTADES PÅ AV EN|"
     "FÖRFATTARE FRÅN...",
     "USA|Sverige|Japan#1"},
    {"EN BANANKONTAKT HAR|"
     "FJÄDRANDE BLECK|"
     "RUNT STIFTET OCH|"
     "ANVÄNDS FÖR ATT KOPPLA IHOP...",
     "Elektriska sladdar|Vattenslangar|Cykelkedjor#1"},
    {"ÅR 2012 SATTES ETT REKORD I ATT|"
     "ÄTA SÅ MÅNGA BANANER SOM MÖJLIGT|"
     "PÅ EN MINUT. DET VAR...",
     "3 bananer|8 bananer|25 bananer#2"},
    {"TURAKOR ÄR FÅGLAR VARS|"
     "LATINSKA NAMN BETYDER|"
     "BANANÄTARE. DE LEVER VILT I...",
     "Sydamerika|Afrika|Australien#2"},
    {"BANANER ÄR MOGNA|"
     "NÄR SKALET ÄR...",
     "Grönt|Gult|Brunt#2"},
    {"BANANER SKEPPAS ÖVER|"
     "HAVET I KYLDA LASTRUM.|"
     "NÄR DE LASTAS ÄR DE...",
     "Bruna|Gröna|Frysta#2"},
    {"BANANSKAL KAN ANVÄNDAS SOM...", "Fönsterglas|Gödning|Tegelstenar#2"},
    {"BANANER VÄXER DÄR DET ÄR VARMT.|"
     "INDIEN ODLAR FLEST BANANER I VÄRLDEN|"
     "OCH ECUADOR EXPORTERAR MEST.|"
     "I SVERIGE ÄR DET FÖR KALLT,|"
     "MEN HÄR KAN DE VÄXA...",
     "I skogen|På fjället|I ett växthus#3"},
    {"BANANFLUGAN ANVÄNDS|"
     "MYCKET INOM FORSKNINGEN.|"
     "DEN HAR VISAT OSS...",
     "Hur gener ärvs|Hur vulkaner bildas|Hur planeter rör sig#1"},
};

// The same texts in the fonts' glyph codes, converted once when the program is built.
struct GlyphQuestion {
    GlyphString<QUESTION_TEXT_SIZE> question, answers;
};
constexpr auto GLYPH_QUESTIONS = [] {
    std::array<GlyphQuestion, QUIZ_QUESTIONS> table{};
    for (int i = 0; i < QUIZ_QUESTIONS; i++)
        table[i] = {ToGlyphs<QUESTION_TEXT_SIZE>(QUESTION_TEXTS_UTF8[i][0]),
                    ToGlyphs<QUESTION_TEXT_SIZE>(QUESTION_TEXTS_UTF8[i][1])};
    return table;
}();
constexpr bool AllConverted() {
    for (const GlyphQuestion& q : GLYPH_QUESTIONS)
        if (!q.question.ok || !q.answers.ok) return false;
    return true;
}
static_assert(AllConverted(), "a question holds a letter the quiz's fonts lack");

constexpr auto ALL_ANSWERED_GLYPHS = ToGlyphs<SUMMARY_TEXT_SIZE>("ALLA FRÅGOR BESVARADE");
constexpr auto RESULT_FORMAT_GLYPHS = ToGlyphs<SUMMARY_TEXT_SIZE>("Du har klarat %d av %d frågor");
static_assert(ALL_ANSWERED_GLYPHS.ok && RESULT_FORMAT_GLYPHS.ok);

} // namespace

const char* const ALL_ANSWERED_TEXT = ALL_ANSWERED_GLYPHS.bytes;

const char* const QUIZ_QUESTION_TEXTS[QUIZ_QUESTIONS][2] = {
    {GLYPH_QUESTIONS[0].question.bytes, GLYPH_QUESTIONS[0].answers.bytes},
    {GLYPH_QUESTIONS[1].question.bytes, GLYPH_QUESTIONS[1].answers.bytes},
    {GLYPH_QUESTIONS[2].question.bytes, GLYPH_QUESTIONS[2].answers.bytes},
    {GLYPH_QUESTIONS[3].question.bytes, GLYPH_QUESTIONS[3].answers.bytes},
    {GLYPH_QUESTIONS[4].question.bytes, GLYPH_QUESTIONS[4].answers.bytes},
    {GLYPH_QUESTIONS[5].question.bytes, GLYPH_QUESTIONS[5].answers.bytes},
    {GLYPH_QUESTIONS[6].question.bytes, GLYPH_QUESTIONS[6].answers.bytes},
    {GLYPH_QUESTIONS[7].question.bytes, GLYPH_QUESTIONS[7].answers.bytes},
    {GLYPH_QUESTIONS[8].question.bytes, GLYPH_QUESTIONS[8].answers.bytes},
    {GLYPH_QUESTIONS[9].question.bytes, GLYPH_QUESTIONS[9].answers.bytes},
};
static_assert(QUIZ_QUESTIONS == 10, "one row above for each question");

namespace {

// Copies the part of text up to the first of the stop bytes (or the NUL) into one line buffer,
// cut to LINE_BUFFER_SIZE - 1 bytes; returns where that part ended.
const char* CopyLine(char* dest, const char* text, const char* stops) {
    int n = 0;
    while (text[n] && !std::strchr(stops, text[n])) {
        if (n < LINE_BUFFER_SIZE - 1) dest[n] = text[n];
        n++;
    }
    dest[n < LINE_BUFFER_SIZE - 1 ? n : LINE_BUFFER_SIZE - 1] = 0;
    return text + n;
}

// The shuffle's own random sequence (SplitMix64): seeded once per shuffle from Random, it
// gives well-mixed numbers even though Random steps by the same amount within a millisecond.
struct ShuffleSequence {
    uint64_t state;
    uint32_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    // A slot number below count (count > 0), by scaling the 32-bit number to the range.
    int Slot(int count) {
        return static_cast<int>((static_cast<uint64_t>(Next()) * static_cast<uint32_t>(count)) >>
                                32);
    }
};

// Starts one text line that glides from the right to the middle at y, centred by its width in
// widthFont, and is drawn in font.
void StartTextLine(Screen* font, Screen* widthFont, const char* text, int y, int delay,
                   int answer) {
    const int rest = DISPLAY_WIDTH / 2 - ShapeStringWidth(widthFont, text) / 2;
    parmX = static_cast<float>(rest + DISPLAY_WIDTH);
    parmY = static_cast<float>(y);
    parmX2 = static_cast<float>(rest);
    parmY2 = static_cast<float>(y);
    parmStep = LINE_STEP;
    parmShapes = font;
    parmText = text;
    parmDelay = delay;
    parmAnswer = answer;
    Start(TextLineTask, &layerMain);
}

} // namespace

void AddQuestion(const char* question, const char* answers) {
    if (questionCount < 0 || questionCount >= QUESTION_SLOTS) return;
    CopyName(questionTable[questionCount].question, question);
    CopyName(questionTable[questionCount].answers, answers);
    questionTable[questionCount].number = questionCount + 1;
    questionCount += 1;
}

void ShuffleQuestions() {
    if (questionCount <= 0) return;
    int count = questionCount < QUESTION_SLOTS ? questionCount : QUESTION_SLOTS;
    ShuffleSequence sequence{Random()};
    for (int n = 0; n < SHUFFLE_SWAPS; n++) {
        int i = sequence.Slot(count);
        int j = sequence.Slot(count);
        QuestionRecord swap = questionTable[i];
        questionTable[i] = questionTable[j];
        questionTable[j] = swap;
    }
}

void BuildQuestions() {
    questionCount = 0;
    for (const auto& q : QUIZ_QUESTION_TEXTS)
        AddQuestion(q[0], q[1]);
    ShuffleQuestions();
    // The trace names the questions to be asked by their numbers in the table, in order.
    char order[QUESTION_ORDER_TEXT_SIZE] = "";
    int length = 0;
    for (int i = 0; i < questionsPerGame && i < questionCount && i < QUESTION_SLOTS; i++) {
        int n = std::snprintf(order + length, sizeof order - static_cast<size_t>(length), "%s%d",
                              i ? "," : "", questionTable[i].number);
        if (n < 0 || length + n >= static_cast<int>(sizeof order)) break;
        length += n;
    }
    Trace("quiz order %s", order);
}

void ShowNextQuestion() {
    if (questionIndex > questionsPerGame) return;
    if (questionIndex == questionsPerGame) {
        quizState = QUIZSTATE_ASKING;
        std::snprintf(resultText, sizeof resultText, RESULT_FORMAT_GLYPHS.bytes, score,
                      questionsPerGame);
        StartTextLine(quizFont30, quizFont30, ALL_ANSWERED_TEXT, 150, SUMMARY_DELAY, 0);
        StartTextLine(quizFont22b, quizFont22b, resultText, 210, SUMMARY_DELAY, -1);
        questionIndex += 1;
        return;
    }
    if (questionIndex < 0 || questionIndex >= QUESTION_SLOTS) return;
    quizState = QUIZSTATE_ASKING;
    const QuestionRecord& q = questionTable[questionIndex];
    int y = 80;
    int n = 0;
    const char* p = q.question;
    for (int k = 0; k < QUESTION_LINES && *p; k++) {
        p = CopyLine(questionLines[k], p, "|");
        StartTextLine(quizFont30, quizFont30, questionLines[k], y, 2 * n, 0);
        y += 34;
        n += 1;
        if (*p == '|') p++;
    }
    y += 40;
    p = q.answers;
    for (int j = 0; j < ANSWER_LINES && *p && *p != '#'; j++) {
        p = CopyLine(answerLines[j], p, "|#");
        StartTextLine(quizFont22b, quizFont22a, answerLines[j], y, 2 * n, j + 1);
        y += 28;
        n += 1;
        if (*p == '|') p++;
    }
    const char* hash = std::strchr(q.answers, '#');
    correctAnswer = 0;
    if (hash) std::sscanf(hash + 1, "%d", &correctAnswer);
    questionIndex += 1;
}

namespace {

// The init call: the line's block from the text-line parameters; one more live line.
int StartLine(TaskRegs* regs) {
    regs->drawMode = DRAWMODE_NONE;
    regs->shapes = parmShapes;
    TextLineBlock* b = AllocTaskBlock<TextLineBlock>(regs);
    if (!b) return TASKSTATUS_END;
    b->text = parmText;
    b->startX = parmX;
    b->startY = parmY;
    b->endX = parmX2;
    b->endY = parmY2;
    b->step = parmStep;
    b->delay = parmDelay;
    b->answer = parmAnswer;
    b->distanceX = b->endX - b->startX;
    b->distanceY = b->endY - b->startY;
    lineCount += 1;
    return TASKSTATUS_CONTINUE;
}

// Flies out to the left, faster every frame; false once the line is off the screen.
bool Leave(TaskRegs* regs, TextLineBlock* b) {
    b->leaveSpeed += 0.5f;
    regs->x -= b->leaveSpeed;
    if (regs->x >= -640.0f) return true;
    lineCount -= 1;
    return false;
}

// One step of the slide in along a quarter sine wave.
void SlideIn(TaskRegs* regs, TextLineBlock* b) {
    regs->x = b->startX + b->distanceX * sin4096[b->phase];
    regs->y = b->startY + b->distanceY * sin4096[b->phase];
    b->phase += b->step;
}

// The result line has arrived: the closing speech for the score begins.
void StartClosingSpeech(TextLineBlock* b) {
    PlaySample(ClosingSpeechFor(score), 0);
    b->answer = 0;
    talkStart = ClockTicks();
    finalTalk = 1;
    finalReached = 1;
}

// An answer that has arrived: highlighted under the mouse; a click on it answers the question,
// with the next right or wrong comment and the character's happy or sad face.
void OfferAnswer(TaskRegs* regs, TextLineBlock* b) {
    float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    float width = static_cast<float>(ShapeStringWidth(quizFont22a, b->text));
    bool under = mx > regs->x && mx < regs->x + width && my > regs->y &&
                 my < regs->y + static_cast<float>(ANSWER_HEIGHT);
    regs->shapes = under ? quizFont22a : quizFont22b;
    // The keys point at the middle of the answer (answer n is key n).
    OfferTarget(b->answer, TruncPosition(regs->x + width / 2),
                TruncPosition(regs->y + static_cast<float>(ANSWER_HEIGHT / 2)));
    if (!under || mouseLeft != 1) return;
    quizState = QUIZSTATE_ANSWERED;
    if (b->answer == correctAnswer) {
        score += 1;
        PlaySample(QUIZ_RIGHT_SAMPLES[nextRight & (QUIZ_COMMENTS - 1)], 0);
        nextRight = (nextRight + 1) % QUIZ_COMMENTS;
        happyShown = 1;
    } else {
        PlaySample(QUIZ_WRONG_SAMPLES[nextWrong & (QUIZ_COMMENTS - 1)], 0);
        nextWrong = (nextWrong + 1) % QUIZ_COMMENTS;
        sadShown = 1;
    }
    faceFrame = 0;
}

} // namespace

int TextLineTask(TaskRegs* regs) {
    if (regs->init) return StartLine(regs);
    TextLineBlock* b = static_cast<TextLineBlock*>(regs->extra);
    if (b->delay > 0) {
        b->delay -= 1;
        return TASKSTATUS_CONTINUE;
    }
    if (quizState == QUIZSTATE_LEAVING) {
        if (!Leave(regs, b)) return TASKSTATUS_END;
    } else if (b->phase <= 1024) {
        SlideIn(regs, b);
    } else {
        if (b->answer == -1) StartClosingSpeech(b);
        if (b->answer > 0) OfferAnswer(regs, b);
    }
    SetBufferMode(regs->screen, BUFFER_FRAME);
    ShapeString(regs->screen, regs->shapes, TruncPosition(regs->x), TruncPosition(regs->y),
                b->text);
    return TASKSTATUS_CONTINUE;
}
