// speech_texts.h - everything the games say: the Swedish texts of the spoken samples, the pace
// each is spoken at and the longest it may last, and the pronunciations given to espeak-ng for
// the words its Swedish voice stresses wrongly.
//
// A comment after an answer must end while the character's happy or sad face still plays, and
// a closing speech within the three seconds the talking face is sure to run; the generator
// speeds a text up (never beyond FASTEST_SPEECH) until it fits, and the data tests check the
// samples against the faces. Shared by the generator (sounds.cpp) and the data tests.
// Depends on: the quiz's sample names and score bands (games/quiz/quiz_assets.h), the standard
// library.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>

#include "games/quiz/quiz_assets.h"

// Words a minute: the pace a text starts at, and the fastest the generator will go to fit it.
constexpr int CALM_SPEECH = 150;
constexpr int FASTEST_SPEECH = 175;

// The longest a spoken sample may last, in milliseconds: the happy face (40 frames), the sad
// face (36 frames), each face frame three game frames of 13 ms; the talking face's 3 seconds.
constexpr int RIGHT_COMMENT_MS = 40 * 3 * 13;
constexpr int WRONG_COMMENT_MS = 36 * 3 * 13;
constexpr int CLOSING_SPEECH_MS = 3000;

struct SpokenText {
    const char* mode; // the data folder: "snacks" or "banana"
    const char* name; // the sample's name
    const char* text; // UTF-8 Swedish
    int speed;        // words a minute to start from
    int longestMs;    // the longest the sample may last (0: no limit)
};

// The welcome is timed apart (it fills the talking face's first twelve seconds).
inline constexpr const char* WELCOME_TEXT =
    "Hej och välkommen till Bananquiz! Nu ska du få svara på åtta frågor om bananer. "
    "Klicka med musen på det svar som du tror är rätt. Lycka till!";

// The closing speeches below were written for these bands.
static_assert(QUIZ_CLOSING_BANDS == 5 && QUIZ_CLOSING_SPEECHES[1].lowest == 2 &&
                  QUIZ_CLOSING_SPEECHES[2].lowest == 5 && QUIZ_CLOSING_SPEECHES[3].lowest == 7 &&
                  QUIZ_CLOSING_SPEECHES[4].lowest == 8,
              "rewrite the closing speeches for the new score bands");

inline constexpr SpokenText SPOKEN_TEXTS[] = {
    {"snacks", "spkklar", "Bra jobbat! Vågen är klar!", 150, 0},
    {"snacks", "spkkraft", "Full kraft!", 150, 0},
    {"snacks", "spkslut", "Spelet är slut!", 140, 0},
    {"snacks", "spkvapen", "Nytt vapen!", 150, 0},
    {"banana", QUIZ_RIGHT_SAMPLES[0], "Rätt! Bra jobbat!", 160, RIGHT_COMMENT_MS},
    {"banana", QUIZ_RIGHT_SAMPLES[1], "Jättebra, det stämmer!", 160, RIGHT_COMMENT_MS},
    {"banana", QUIZ_RIGHT_SAMPLES[2], "Rätt! Du är duktig!", 160, RIGHT_COMMENT_MS},
    {"banana", QUIZ_RIGHT_SAMPLES[3], "Snyggt, rätt svar!", 160, RIGHT_COMMENT_MS},
    {"banana", QUIZ_WRONG_SAMPLES[0], "Oj, det var fel.", 160, WRONG_COMMENT_MS},
    {"banana", QUIZ_WRONG_SAMPLES[1], "Tyvärr, inte rätt.", 160, WRONG_COMMENT_MS},
    {"banana", QUIZ_WRONG_SAMPLES[2], "Inte riktigt!", 160, WRONG_COMMENT_MS},
    {"banana", QUIZ_WRONG_SAMPLES[3], "Ajdå, fel svar.", 160, WRONG_COMMENT_MS},
    // The closing speeches, one per score band of the quiz (0-1, 2-4, 5-6, 7 and 8 right).
    {"banana", QUIZ_CLOSING_SPEECHES[0].sample, "Det var svåra frågor. Spela igen!", 155,
     CLOSING_SPEECH_MS},
    {"banana", QUIZ_CLOSING_SPEECHES[1].sample, "Bra försök! Du kan en del om bananer.", 155,
     CLOSING_SPEECH_MS},
    {"banana", QUIZ_CLOSING_SPEECHES[2].sample, "Bra gjort! Du kan mycket om bananer.", 155,
     CLOSING_SPEECH_MS},
    {"banana", QUIZ_CLOSING_SPEECHES[3].sample, "Jättebra! Nästan alla rätt!", 155,
     CLOSING_SPEECH_MS},
    {"banana", QUIZ_CLOSING_SPEECHES[4].sample, "Fantastiskt! Alla rätt! Du är en bananexpert!",
     155, CLOSING_SPEECH_MS},
};

// espeak-ng's phonemes for words its Swedish voice gets wrong: "banan" with a long, stressed
// second a (not BAnan), "vågen" with a g (not "våjen"), "duktig" stressed on its first
// syllable, "fantastiskt" on its second.
struct Pronunciation {
    const char* word; // lower case
    const char* phonemes;
};

inline constexpr Pronunciation PRONUNCIATIONS[] = {
    {"banan", "ban'A:n"},
    {"bananer", "ban'A:nE-R"},
    {"bananquiz", "ban'A:nkv,Is"},
    {"bananexpert", "ban'A:n,EkspE-t"},
    {"vågen", "v'o:gE-n"},
    {"duktig", "d'8ktIg"},
    {"fantastiskt", "fant'astIskt"},
};

// The text with each word of PRONUNCIATIONS (matched whole, in any case) replaced by its
// phonemes in espeak-ng's markup, [[...]]. Words are runs of letters (UTF-8 bytes above 127
// count as letters, so "vågen" is one word).
inline std::string WithPronunciations(const std::string& text) {
    auto letter = [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 128;
    };
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (!letter(text[i])) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && letter(text[end]))
            end++;
        std::string word = text.substr(i, end - i), lower = word;
        for (char& c : lower)
            if (static_cast<unsigned char>(c) < 128)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The capital of a Swedish letter (Å, Ä, Ö) is the lower-case one's second byte - 0x20.
        if (lower.size() >= 2 && static_cast<unsigned char>(lower[0]) == 0xC3 &&
            static_cast<unsigned char>(lower[1]) >= 0x80 &&
            static_cast<unsigned char>(lower[1]) < 0xA0)
            lower[1] = static_cast<char>(lower[1] + 0x20);
        const char* phonemes = nullptr;
        for (const Pronunciation& p : PRONUNCIATIONS)
            if (lower == p.word) phonemes = p.phonemes;
        out += phonemes ? std::string("[[") + phonemes + "]]" : word;
        i = end;
    }
    return out;
}
