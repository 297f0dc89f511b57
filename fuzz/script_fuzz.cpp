// script_fuzz.cpp - fuzz target: the input script reader of vorn-headless.
//
// The tool's own source is built into this target (its main renamed), so the reader under
// test is the one the tool runs. The input is a script file; the actions it gives are then
// applied to the input service as a run would apply them.
// Depends on: app/platform/headless.cpp, the engine (input).
#include <climits>
#include <cstdint>
#include <cstdio>

#define main HeadlessToolMain
#include "app/platform/headless.cpp"
#undef main

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0; // fmemopen wants at least one byte
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f) return 0;
    actions.clear();
    nextAction = 0;
    if (ReadScript(f, "fuzz")) {
        for (const Action& a : actions)
            if (a.kind == ActionKind::Move &&
                (a.x < -SCRIPT_COORD_LIMIT || a.x > SCRIPT_COORD_LIMIT ||
                 a.y < -SCRIPT_COORD_LIMIT || a.y > SCRIPT_COORD_LIMIT))
                __builtin_trap(); // a position the reader must have refused
        ApplyActions(INT_MAX);
    }
    std::fclose(f);
    ResetInput();
    HeadlessReset();
    return 0;
}
