// headless_options.cpp - the command line and the input script reader of vorn-headless.
//
// Numbers are whole decimals checked against their range; a script is read line by line, its
// comments cut off, its actions and clock settings kept apart and each sorted by frame.
// Depends on: headless.h (ScriptAction), script_keys.h (the key names), the game's options.h
// (where the installed data tree lies), the engine (core/report.h: EscapeText), the C library's
// streams.
#include "tools/headless/headless_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/services/script_keys.h"
#include "backends/desktop/options.h"
#include "core/report.h"

namespace {

// The highest 32-bit virtual time (ms) the command line or a script may give.
constexpr long CLOCK_LIMIT = 4294967295L;

// A whole decimal number in [low, high], or false.
bool ParseNumber(const char* text, long low, long high, long* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno || *end || v < low || v > high) return false;
    *out = v;
    return true;
}

bool ParseCaptures(const char* text, std::vector<int>* out) {
    std::string list(text);
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        if (comma == std::string::npos) comma = list.size();
        long v;
        if (!ParseNumber(list.substr(pos, comma - pos).c_str(), 0, CAPTURE_TICK_LIMIT, &v))
            return false;
        out->push_back(static_cast<int>(v));
        pos = comma + 1;
    }
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
    return true;
}

bool ParseKey(const std::string& name, int* key) {
    for (const ScriptKeyName& n : SCRIPT_KEYS)
        if (name == n.name) {
            *key = n.key;
            return true;
        }
    return false;
}

// Reads one whole line of any length, without its line feed; false at the end of the file.
bool ReadLine(FILE* f, std::string* line) {
    line->clear();
    int c;
    while ((c = std::getc(f)) != EOF) {
        if (c == '\n') return true;
        line->push_back(static_cast<char>(c));
    }
    return !line->empty();
}

// The words of a line, split at blanks.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < line.size()) {
        size_t begin = line.find_first_not_of(" \t\r\v\f", pos);
        if (begin == std::string::npos) break;
        size_t end = line.find_first_of(" \t\r\v\f", begin);
        if (end == std::string::npos) end = line.size();
        words.push_back(line.substr(begin, end - begin));
        pos = end;
    }
    return words;
}

// Parses one script line (its comment already cut off) and adds it to the script's actions,
// clock settings or start-up settings; an empty line gives false with no error. On a bad line,
// *why tells what is wrong.
bool ParseScriptLine(const std::string& line, InputScript* script, const char** why) {
    *why = nullptr;
    std::vector<std::string> w = Words(line);
    if (w.empty()) return false;
    *why = "bad input line";
    // A NUL would end the text where the number parser looks.
    if (line.find('\0') != std::string::npos) return false;
    long frame;
    if (!ParseNumber(w[0].c_str(), 0, HEADLESS_FRAME_LIMIT, &frame)) return false;
    ScriptAction a{};
    a.frame = static_cast<int>(frame);
    if (w.size() == 3 && (w[1] == "down" || w[1] == "up" || w[1] == "tap")) {
        if (!ParseKey(w[2], &a.key)) return false;
        a.kind = w[1] == "down" ? ScriptActionKind::Down
                 : w[1] == "up" ? ScriptActionKind::Up
                                : ScriptActionKind::Tap;
        script->actions.push_back(a);
        return true;
    }
    if (w.size() == 4 && w[1] == "move") {
        // Whole numbers of any size first, so that a huge one is called out of range rather
        // than wrapped.
        long long xy[2];
        for (int i = 0; i < 2; i++) {
            const char* word = w[2 + static_cast<size_t>(i)].c_str();
            char* end = nullptr;
            errno = 0;
            xy[i] = std::strtoll(word, &end, 10);
            if (end == word || *end) return false;
            if (errno == ERANGE || xy[i] < -SCRIPT_COORD_LIMIT || xy[i] > SCRIPT_COORD_LIMIT) {
                *why = "mouse position outside -10000..10000 in";
                return false;
            }
        }
        a.kind = ScriptActionKind::Move;
        a.x = static_cast<int>(xy[0]);
        a.y = static_cast<int>(xy[1]);
        script->actions.push_back(a);
        return true;
    }
    // How the recorded game started: with the captions on (--captions), without a sound device.
    if (w.size() == 3 && frame == 0 && w[1] == "captions" && w[2] == "on") {
        script->captions = true;
        return true;
    }
    if (w.size() == 3 && frame == 0 && w[1] == "sound" && w[2] == "none") {
        script->noSound = true;
        return true;
    }
    long ms;
    if (w.size() == 3 && w[1] == "clock" && ParseNumber(w[2].c_str(), 0, CLOCK_LIMIT, &ms)) {
        script->clocks.push_back(ScriptClock{a.frame, static_cast<uint32_t>(ms)});
        return true;
    }
    return false;
}

} // namespace

void PrintHeadlessUsage(FILE* out, bool full) {
    std::fprintf(
        out, "usage: vorn-headless [--frames N] [--input FILE] [--trace FILE] [--capture LIST]\n"
             "                     [--capture-dir DIR] [--depth 15|16] [--start-ticks MS]\n"
             "                     [--audio-out FILE] [--captions] [--help] [--version]\n");
    if (!full) return;
    std::fprintf(out,
                 "\n"
                 "Runs Spelkalaset without a window, a sound device or a real clock: scripted\n"
                 "input, an event trace, captured pages and the mixed sound, for tests and for\n"
                 "replaying a game recorded with vorn --record.\n"
                 "\n"
                 "  --frames N          end after tick N (default: when the program quits)\n"
                 "  --input FILE        play the input script FILE\n"
                 "  --trace FILE        write the event trace to FILE\n"
                 "  --capture LIST      write the page after each tick of LIST (ticks separated\n"
                 "                      by commas) as a PNG file\n"
                 "  --capture-dir DIR   where the pages go (default: the current directory)\n"
                 "  --depth 15|16       the display's pixel depth (default 16)\n"
                 "  --start-ticks MS    the virtual clock at start-up (default 1000)\n"
                 "  --audio-out FILE    write the mixed sound to FILE as a WAV file\n"
                 "  --captions          start with the captions of the spoken lines on (C\n"
                 "                      switches them); the trace names each one shown\n"
                 "  --help              show this text and end\n"
                 "  --version           show the version and end\n"
                 "\n"
                 "The pictures and sounds are read from data/ in the start directory, or beside\n"
                 "the program, or from the installed %s/data/.\n",
                 INSTALLED_DATA_DIR);
}

bool ParseHeadlessOptions(int argc, char** argv, HeadlessOptions* o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o->help = true;
            continue;
        }
        if (arg == "--version") {
            o->version = true;
            continue;
        }
        if (arg == "--captions") {
            o->captions = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long v;
        bool ok = value != nullptr;
        if (arg == "--frames") {
            ok = ok && ParseNumber(value, 0, HEADLESS_FRAME_LIMIT, &v);
            if (ok) o->frames = v;
        } else if (arg == "--input") {
            o->input = value;
        } else if (arg == "--trace") {
            o->trace = value;
        } else if (arg == "--capture") {
            ok = ok && ParseCaptures(value, &o->captures);
        } else if (arg == "--capture-dir") {
            if (ok) o->captureDir = value;
        } else if (arg == "--depth") {
            ok = ok && ParseNumber(value, 15, 16, &v);
            if (ok) o->depth = static_cast<int>(v);
        } else if (arg == "--start-ticks") {
            ok = ok && ParseNumber(value, 0, CLOCK_LIMIT, &v);
            if (ok) o->startTicks = static_cast<uint32_t>(v);
        } else if (arg == "--audio-out") {
            o->audioOut = value;
        } else {
            std::fprintf(stderr, "vorn-headless: unknown option '%s'\n", argv[i]);
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "vorn-headless: option %s needs a valid value\n", argv[i]);
            return false;
        }
        ++i;
    }
    return true;
}

bool ReadInputScript(FILE* f, const char* path, InputScript* script) {
    std::string line;
    int lineNumber = 0;
    while (ReadLine(f, &line)) {
        ++lineNumber;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        const char* why = nullptr;
        if (!ParseScriptLine(line, script, &why) && why) {
            while (!line.empty() && line.back() == '\r')
                line.pop_back();
            char shown[SCRIPT_LINE_SHOWN];
            EscapeText(line.data(), line.size(), shown, sizeof shown);
            std::fprintf(stderr, "vorn-headless: %s:%d: %s '%s'\n", path, lineNumber, why, shown);
            return false;
        }
    }
    std::stable_sort(
        script->actions.begin(), script->actions.end(),
        [](const ScriptAction& p, const ScriptAction& q) { return p.frame < q.frame; });
    std::stable_sort(script->clocks.begin(), script->clocks.end(),
                     [](const ScriptClock& p, const ScriptClock& q) { return p.frame < q.frame; });
    return true;
}

// A script that cannot be read to its end (a directory, a read error) is refused like one that
// cannot be opened, never taken for an empty one.
bool LoadInputScript(const char* path, InputScript* script) {
    FILE* f = std::fopen(path, "r");
    if (!f) {
        std::fprintf(stderr, "vorn-headless: cannot read input script '%s'\n", path);
        return false;
    }
    bool ok = ReadInputScript(f, path, script);
    if (ok && std::ferror(f)) {
        std::fprintf(stderr, "vorn-headless: cannot read input script '%s': %s\n", path,
                     std::strerror(errno));
        ok = false;
    }
    std::fclose(f);
    return ok;
}
