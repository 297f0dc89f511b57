// speech_texts.h - everything the games say: the Swedish texts of the spoken samples, the pace
// each is spoken at and the longest it may last, the voice of each game's speaker, and the
// pronunciations given to espeak-ng for the words its Swedish voice stresses wrongly.
//
// A comment after an answer must end while the character's happy or sad face still plays, a
// closing speech within the three seconds the talking face is sure to run, and the welcome
// within the twelve seconds of its talking face, each with FACE_SPARE_MS to spare for a sound
// device's latency; the generator cuts the silence after the voice and speeds a text up (never
// beyond FASTEST_SPEECH) until it fits, and the data tests check the samples against the faces.
// Shared by the generator (voice.cpp, snack/snack_sounds.cpp, quiz/quiz_sounds.cpp) and the data
// tests.
// Depends on: the quiz's data folder, sample names, score bands and face lengths
// (games/quiz/quiz_assets.h), the snack game's data folder (games/snack/snack_assets.h), the
// standard library.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "games/quiz/quiz_assets.h"
#include "games/snack/snack_assets.h"

// Words a minute: the pace a text starts at, and the fastest the generator will go to fit it.
constexpr int CALM_SPEECH = 150;
constexpr int FASTEST_SPEECH = 200;

// The shortest game frame, in milliseconds (the frame loop lets a frame run 13 ms after the
// last at the earliest).
constexpr int SHORTEST_FRAME_MS = 13;

// The shortest time a happy or sad face of `frames` frames shows, in milliseconds from the
// start of the comment it goes with: the comment starts in the frame of the click, the face's
// first frame is drawn in the next one, its frame number steps 1 to 3 game frames later and
// then every third game frame, and the frame after its last step shows the idle face again.
constexpr int ShortestFaceMs(int frames) {
    return ((frames - 1) * 3 + 2) * SHORTEST_FRAME_MS;
}

// What a voice leaves unsaid at the end of its face: room for the sound device's latency.
constexpr int FACE_SPARE_MS = 50;

// The pause between two sentences of a spoken sample (the welcome keeps espeak-ng's own).
constexpr int SENTENCE_PAUSE_MS = 150;

// The longest a spoken sample may last, in milliseconds: the happy face (1547 ms), the sad face
// (1391 ms), the talking face after the result (3 s) and during the welcome (12 s), each less
// FACE_SPARE_MS.
constexpr int RIGHT_COMMENT_MS = ShortestFaceMs(HAPPY_FACE_FRAMES) - FACE_SPARE_MS;
constexpr int WRONG_COMMENT_MS = ShortestFaceMs(SAD_FACE_FRAMES) - FACE_SPARE_MS;
constexpr int CLOSING_SPEECH_MS = 3000 - FACE_SPARE_MS;
constexpr int WELCOME_MS = 12000 - FACE_SPARE_MS;

struct SpokenText {
    const char* mode; // the data folder: SNACK_DATA_FOLDER or QUIZ_DATA_FOLDER
    const char* name; // the sample's name
    const char* text; // UTF-8 Swedish
    int speed;        // words a minute to start from
    int longestMs;    // the longest the sample may last (0: no limit)
};

// A game's speaker: one of espeak-ng's Swedish voices and the prosody it speaks every text with.
struct Speaker {
    const char* voice;   // espeak-ng's voice and variant
    int pitch;           // espeak-ng's base pitch, 0..99
    const char* prosody; // attributes of an SSML <prosody> around every text ("": plain text)
};

// The banana: a young, bright voice (the variant f3) raised by 15 % and with the widest pitch
// range, so its sentences rise and fall: about 250 Hz with 3 semitones of spread over the
// welcome, where the plain male voice at pitch 62 speaks at 116 Hz and stays flat.
inline constexpr Speaker QUIZ_SPEAKER = {"sv+f3", 50, "range=\"x-high\" pitch=\"+15%\""};
// The ship's announcer: the plain Swedish voice, low.
inline constexpr Speaker SNACK_SPEAKER = {"sv", 40, ""};

// espeak-ng's options for speaker's voice: the voice, its pitch, and -m (SSML) with a prosody.
inline std::vector<std::string> SpeakerOptions(const Speaker& speaker) {
    std::vector<std::string> options = {"-v", speaker.voice, "-p", std::to_string(speaker.pitch)};
    if (*speaker.prosody) options.push_back("-m");
    return options;
}

// The speaker of a data folder's samples (SNACK_DATA_FOLDER or QUIZ_DATA_FOLDER).
inline const Speaker& SpeakerOf(const std::string& mode) {
    return mode == SNACK_DATA_FOLDER ? SNACK_SPEAKER : QUIZ_SPEAKER;
}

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
    {SNACK_DATA_FOLDER, "spkklar", "Bra jobbat! Vågen är klar!", 150, 0},
    {SNACK_DATA_FOLDER, "spkkraft", "Full kraft!", 150, 0},
    {SNACK_DATA_FOLDER, "spkslut", "Spelet är slut!", 140, 0},
    {SNACK_DATA_FOLDER, "spkvapen", "Nytt vapen!", 150, 0},
    {QUIZ_DATA_FOLDER, QUIZ_RIGHT_SAMPLES[0], "Rätt! Bra jobbat!", 160, RIGHT_COMMENT_MS},
    {QUIZ_DATA_FOLDER, QUIZ_RIGHT_SAMPLES[1], "Jättebra, det stämmer!", 160, RIGHT_COMMENT_MS},
    {QUIZ_DATA_FOLDER, QUIZ_RIGHT_SAMPLES[2], "Rätt! Du är duktig!", 160, RIGHT_COMMENT_MS},
    {QUIZ_DATA_FOLDER, QUIZ_RIGHT_SAMPLES[3], "Snyggt, rätt svar!", 160, RIGHT_COMMENT_MS},
    {QUIZ_DATA_FOLDER, QUIZ_WRONG_SAMPLES[0], "Oj, det var fel.", 160, WRONG_COMMENT_MS},
    {QUIZ_DATA_FOLDER, QUIZ_WRONG_SAMPLES[1], "Tyvärr, inte rätt.", 160, WRONG_COMMENT_MS},
    {QUIZ_DATA_FOLDER, QUIZ_WRONG_SAMPLES[2], "Inte riktigt!", 160, WRONG_COMMENT_MS},
    {QUIZ_DATA_FOLDER, QUIZ_WRONG_SAMPLES[3], "Ajdå, fel svar.", 160, WRONG_COMMENT_MS},
    // The closing speeches, one per score band of the quiz (0-1, 2-4, 5-6, 7 and 8 right).
    {QUIZ_DATA_FOLDER, QUIZ_CLOSING_SPEECHES[0].sample, "Det var svåra frågor. Spela igen!", 155,
     CLOSING_SPEECH_MS},
    {QUIZ_DATA_FOLDER, QUIZ_CLOSING_SPEECHES[1].sample, "Bra försök! Du kan en del om bananer.",
     155, CLOSING_SPEECH_MS},
    {QUIZ_DATA_FOLDER, QUIZ_CLOSING_SPEECHES[2].sample, "Bra gjort! Du kan mycket om bananer.", 155,
     CLOSING_SPEECH_MS},
    {QUIZ_DATA_FOLDER, QUIZ_CLOSING_SPEECHES[3].sample, "Jättebra! Nästan alla rätt!", 155,
     CLOSING_SPEECH_MS},
    {QUIZ_DATA_FOLDER, QUIZ_CLOSING_SPEECHES[4].sample,
     "Fantastiskt! Alla rätt! Du är en bananexpert!", 155, CLOSING_SPEECH_MS},
};

// espeak-ng's phonemes for the words and phrases its Swedish voice says wrongly, in its markup
// ("'" before the vowel of the stressed syllable, "," before a secondary stress, ":" after a
// long sound): "banan" with a long, stressed second a (not BAnan) in the banana words, and
// "expert" stressed on its last syllable; "vågen" with a g (not "våjen"); "duktig" stressed on
// its first syllable, "fantastiskt" on its second; "igen", "försök", "ajdå" and "tyvärr" on
// their last; "Lycka till" on "till" (only in that phrase: "välkommen till" keeps it
// unstressed); "gjort" with a short o and "tyvärr" with a short ä; "bra" in "jättebra" with its
// long a; "och" as "å" and "riktigt" as "riktit", as they are said.
struct Pronunciation {
    const char* words; // lower case; one word, or several with one space between them
    const char* phonemes;
};

inline constexpr Pronunciation PRONUNCIATIONS[] = {
    {"bananer", "ban'A:nE-R"},
    {"bananquiz", "ban'A:nkv,Is"},
    {"bananexpert", "ban'A:nEksp,ERt"},
    {"vågen", "v'o:gE-n"},
    {"duktig", "d'8ktIg"},
    {"fantastiskt", "fant'astIskt"},
    {"igen", "Ij'En"},
    {"försök", "fWs.'Y:k"},
    {"ajdå", "ajd'o:"},
    {"lycka till", "l,yk:a t'Il"},
    {"gjort", "j'URt"},
    {"jättebra", "j'Et:E-bR,A:"},
    {"tyvärr", "tyv'ER"},
    {"och", "O"},
    {"riktigt", "R'IktIt"},
};

// The text with each entry of PRONUNCIATIONS (matched whole, in any case; the longest match
// first) replaced by its phonemes in espeak-ng's markup, [[...]]. Words are runs of letters
// (UTF-8 bytes above 127 count as letters, so "vågen" is one word).
inline std::string WithPronunciations(const std::string& text) {
    auto letter = [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 128;
    };
    // The text in lower case, byte for byte as long: the capital of a Swedish letter (Å, Ä, Ö)
    // is the lower-case one's second byte - 0x20.
    std::string lower = text;
    for (size_t i = 0; i < lower.size(); i++) {
        unsigned char c = static_cast<unsigned char>(lower[i]);
        if (c < 128) {
            lower[i] = static_cast<char>(std::tolower(c));
        } else if (c == 0xC3 && i + 1 < lower.size() &&
                   static_cast<unsigned char>(lower[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(lower[i + 1]) < 0xA0) {
            lower[i + 1] = static_cast<char>(lower[i + 1] + 0x20);
            i++;
        }
    }
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (!letter(text[i])) {
            out += text[i++];
            continue;
        }
        const Pronunciation* match = nullptr;
        size_t matched = 0;
        for (const Pronunciation& p : PRONUNCIATIONS) {
            size_t n = std::char_traits<char>::length(p.words);
            if (n > matched && lower.compare(i, n, p.words) == 0 &&
                (i + n == text.size() || !letter(text[i + n]))) {
                match = &p;
                matched = n;
            }
        }
        if (match) {
            out += std::string("[[") + match->phonemes + "]]";
            i += matched;
            continue;
        }
        while (i < text.size() && letter(text[i]))
            out += text[i++];
    }
    return out;
}

// What espeak-ng is given for text in speaker's voice: the text WithPronunciations, inside an
// SSML document with the speaker's prosody when it has one (espeak-ng's -m), its few special
// characters escaped.
inline std::string SpeechInput(const std::string& text, const Speaker& speaker) {
    const std::string marked = WithPronunciations(text);
    if (!*speaker.prosody) return marked;
    std::string escaped;
    for (char c : marked)
        escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    // The space keeps a phoneme block at the end ("...]]") from swallowing the closing tag,
    // which espeak-ng would then read out.
    return std::string("<speak><prosody ") + speaker.prosody + ">" + escaped +
           " </prosody></speak>";
}
