// script_fuzz.cpp - fuzz target: the input script reader of vorn-headless.
//
// The tool's own script reader is built into this target, so the reader under test is the one
// the tool runs. The input is a script file; the actions it gives are then applied to the
// input service by the headless backend, as a run would apply them.
// Depends on: tools/headless/headless_options.h, backends/headless/headless.h, the engine (input).
#include <climits>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "app/services/input.h"
#include "backends/headless/headless.h"
#include "tools/headless/headless_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0; // fmemopen wants at least one byte
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f) return 0;
    InputScript script;
    if (ReadInputScript(f, "fuzz", &script)) {
        for (const ScriptAction& a : script.actions)
            if (a.kind == ScriptActionKind::Move &&
                (a.x < -SCRIPT_COORD_LIMIT || a.x > SCRIPT_COORD_LIMIT ||
                 a.y < -SCRIPT_COORD_LIMIT || a.y > SCRIPT_COORD_LIMIT))
                __builtin_trap(); // a position the reader must have refused
        HeadlessSetActions(std::move(script.actions));
        HeadlessApplyActions(INT_MAX);
    }
    std::fclose(f);
    ResetInput();
    HeadlessReset();
    return 0;
}
