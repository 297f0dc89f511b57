// gamecmdline_fuzz.cpp - fuzz target: the command line of the game, vorn.
//
// The game's own option parser (backends/desktop/options.cpp, which needs no SDL) is built into
// this target. The input is split at NUL bytes into at most GAMECMDLINE_FUZZ_ARGS arguments
// after the program name and handed to the parser; an accepted line must name its files by
// arguments of the line, a refused one must give a terminated reason.
// Depends on: backends/desktop/options.h.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "backends/desktop/options.h"

constexpr int GAMECMDLINE_FUZZ_ARGS = 64;
constexpr size_t GAMECMDLINE_ERROR_SIZE = 256;

namespace {

// True when value is null or is one of the non-empty arguments.
bool IsArgument(const char* value, const std::vector<char*>& argv) {
    if (!value) return true;
    for (const char* a : argv)
        if (a == value) return value[0] != '\0';
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; i++) {
        if (data[i] == '\0') {
            if (words.size() == GAMECMDLINE_FUZZ_ARGS) break;
            words.emplace_back();
        } else {
            words.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::vector<char*> argv;
    std::string program = "vorn";
    argv.push_back(program.data());
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    GameOptions o;
    char error[GAMECMDLINE_ERROR_SIZE];
    std::memset(error, 'x', sizeof error);
    const int argc = static_cast<int>(argv.size()) - 1;
    if (ParseGameOptions(argc, argv.data(), &o, error, sizeof error)) {
        if (error[0] != '\0' || !IsArgument(o.record, argv) || !IsArgument(o.trace, argv))
            __builtin_trap();
    } else if (std::memchr(error, '\0', sizeof error) == nullptr || error[0] == '\0') {
        __builtin_trap();
    }
    return 0;
}
