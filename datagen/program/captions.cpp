// captions.cpp - the captions of the spoken samples, written as C++ sources the program builds
// in, from the texts the samples are spoken from (speech_texts.h), so that a caption always says
// what its sample says.
//
// captions.inc: CAPTION_TEXTS, each spoken sample's name and its UTF-8 text, the welcome first
// and then SPOKEN_TEXTS in their order (the program and every backend read it).
// caption_strips.inc: the same captions drawn for the game's window, in that order: each caption
// is one to CAPTION_MOST_LINES lines of Andika Bold, broken between words to fit
// CAPTION_TEXT_WIDTH pixels; each line is its coverage, CAPTION_LINE_HEIGHT rows of `width`
// pixels, one letter a pixel from 'a' (none) to 'p' (full), so the table is a few plain string
// literals. CAPTION_FIRST_LINES[i] is caption i's first line in CAPTION_LINES (and [i + 1] ends
// it).
// Depends on: speech_texts.h (the texts), art.h (UseFont), fail.h, source_file.h, cairo.
#include "datagen/kit/art.h"
#include "datagen/kit/fail.h"
#include "datagen/makers.h"
#include "datagen/program/source_file.h"
#include "datagen/speech_texts.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double CAPTION_FONT_SIZE = 24;
constexpr int CAPTION_TEXT_WIDTH = 600; // the page's 640 pixels less a margin each side
constexpr int CAPTION_MOST_LINES = 4;
constexpr int COVERAGE_LEVELS = 16;

struct Caption {
    const char* sample;
    const char* text;
};

std::vector<Caption> Captions() {
    std::vector<Caption> all = {{QUIZ_WELCOME_SAMPLE, WELCOME_TEXT}};
    for (const SpokenText& spoken : SPOKEN_TEXTS)
        all.push_back({spoken.name, spoken.text});
    for (size_t i = 0; i < all.size(); i++)
        for (size_t j = 0; j < i; j++)
            if (std::string(all[i].sample) == all[j].sample)
                Fail("two spoken samples are named \"%s\": their captions would be confused",
                     all[i].sample);
    return all;
}

// A C string literal of UTF-8 text (quotes and backslashes escaped; the texts hold no others).
std::string Literal(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

double TextWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

// The text broken between words into lines no wider than CAPTION_TEXT_WIDTH.
std::vector<std::string> BreakLines(cairo_t* cr, const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && TextWidth(cr, longer) > CAPTION_TEXT_WIDTH) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    if (lines.size() > static_cast<size_t>(CAPTION_MOST_LINES))
        Fail("the caption \"%s\" needs %zu lines, more than %d", text.c_str(), lines.size(),
             CAPTION_MOST_LINES);
    return lines;
}

} // namespace

void MakeCaptions(const std::string& dir) {
    const std::vector<Caption> captions = Captions();
    std::string path = dir + "/captions.inc";
    FILE* f = OpenSource(path);
    std::fprintf(
        f, "// Made by vorn-datagen --sources: what each spoken sample says.\n#pragma once\n");
    std::fprintf(f, "inline constexpr CaptionText CAPTION_TEXTS[] = {\n");
    for (const Caption& c : captions)
        std::fprintf(f, "    {%s, %s},\n", Literal(c.sample).c_str(), Literal(c.text).c_str());
    std::fprintf(f, "};\n");
    CloseSource(f, path);

    // The lines of every caption, and the rows every line needs: from the highest ink above the
    // baseline to the lowest below it, a pixel to spare each way.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* measure = cairo_create(scratch);
    UseFont(measure, "Andika", true, CAPTION_FONT_SIZE);
    std::vector<std::vector<std::string>> broken;
    double above = 0, below = 0;
    for (const Caption& c : captions) {
        broken.push_back(BreakLines(measure, c.text));
        for (const std::string& line : broken.back()) {
            cairo_text_extents_t e;
            cairo_text_extents(measure, line.c_str(), &e);
            above = std::fmax(above, -e.y_bearing);
            below = std::fmax(below, e.y_bearing + e.height);
        }
    }
    const int baseline = static_cast<int>(std::ceil(above)) + 1;
    const int lineHeight = baseline + static_cast<int>(std::ceil(below)) + 1;

    path = dir + "/caption_strips.inc";
    f = OpenSource(path);
    std::fprintf(f, "// Made by vorn-datagen --sources: the captions drawn for the game's window.\n"
                    "#pragma once\n");
    std::fprintf(f, "constexpr int CAPTION_LINE_HEIGHT = %d;\n", lineHeight);
    std::fprintf(f, "constexpr int CAPTION_MOST_LINES = %d;\n", CAPTION_MOST_LINES);
    std::fprintf(f, "constexpr int CAPTION_COVERAGE_LEVELS = %d;\n", COVERAGE_LEVELS);
    std::fprintf(f, "inline constexpr CaptionLine CAPTION_LINES[] = {\n");
    std::vector<int> first;
    int count = 0;
    for (const std::vector<std::string>& lines : broken) {
        first.push_back(count);
        for (const std::string& line : lines) {
            const int width = static_cast<int>(std::ceil(TextWidth(measure, line))) + 2;
            cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_A8, width, lineHeight);
            cairo_t* cr = cairo_create(strip);
            UseFont(cr, "Andika", true, CAPTION_FONT_SIZE);
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            cairo_move_to(cr, 1, baseline);
            cairo_show_text(cr, line.c_str());
            cairo_destroy(cr);
            cairo_surface_flush(strip);
            const unsigned char* data = cairo_image_surface_get_data(strip);
            const int stride = cairo_image_surface_get_stride(strip);
            std::fprintf(f, "    {%d,\n", width);
            for (int y = 0; y < lineHeight; y++) {
                std::string row;
                for (int x = 0; x < width; x++) {
                    const int a = data[y * stride + x];
                    row += static_cast<char>('a' + (a * (COVERAGE_LEVELS - 1) + 127) / 255);
                }
                std::fprintf(f, "     \"%s\"%s\n", row.c_str(), y + 1 < lineHeight ? "" : "},");
            }
            cairo_surface_destroy(strip);
            ++count;
        }
    }
    first.push_back(count);
    std::fprintf(f, "};\n");
    std::fprintf(f, "inline constexpr int CAPTION_FIRST_LINES[%zu] = {", first.size());
    for (size_t i = 0; i < first.size(); i++)
        std::fprintf(f, "%s%d", i ? ", " : "", first[i]);
    std::fprintf(f, "};\n");
    CloseSource(f, path);
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);
}
