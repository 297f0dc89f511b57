// cmdline_fuzz.cpp - fuzz target: the command line of vorn-headless.
//
// The tool's own command line reader is built into this target. The input is split at NUL
// bytes into at most CMDLINE_FUZZ_ARGS arguments after the program name and handed to the
// option parser; what it accepts is then checked against the tool's documented ranges.
// Depends on: tools/headless/headless_options.h.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/headless/headless_options.h"

constexpr int CMDLINE_FUZZ_ARGS = 64;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; i++) {
        if (data[i] == '\0') {
            if (words.size() == CMDLINE_FUZZ_ARGS) break;
            words.emplace_back();
        } else {
            words.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::vector<char*> argv;
    std::string program = "vorn-headless";
    argv.push_back(program.data());
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    HeadlessOptions o;
    if (ParseHeadlessOptions(static_cast<int>(argv.size()) - 1, argv.data(), &o)) {
        bool sane = o.frames >= -1 && o.frames <= 100000000 && (o.depth == 15 || o.depth == 16);
        for (int c : o.captures)
            sane = sane && c >= 0 && c <= 999999;
        if (!sane) __builtin_trap();
    }
    return 0;
}
