// fuzz_support.h - what the fuzz targets share: the engine's services on the headless
// platform, opened once per process, and the input handed to the file service as a file.
//
// Every target hands one input to a loader, then puts the engine back to its state before the
// input (app state, banks, screens, samples, restore lists), so that inputs do not depend on
// each other: EndFuzzInput frees every bank the input left and empties the restore lists, and
// BeginFuzzInput stops the process when an input did not start from that state.
// Depends on: the engine, the headless backend.
#pragma once

#include <cstddef>
#include <cstdint>

// Opens the display services at depth 16 (pages, surface table, system screen, restore lists)
// and bases file names at a scratch folder of this process; once per process.
void OpenFuzzServices();

// Writes the input as the file `name` of the scratch folder; the file service finds it there by
// that name. False when it cannot be written.
bool WriteFuzzFile(const char* name, const uint8_t* data, size_t size);

// Clears a reported error or quit, so that the next input starts with a running engine.
void ClearFuzzHalt();

// Takes the banks held now as the state every input starts from (after a target's own
// once-per-process set-up; OpenFuzzServices takes it too).
void SetFuzzBaseline();

// Checks that the input starts from the baseline: the same banks held, the restore lists empty
// and the engine running. Aborts with a message when not (an earlier input left something).
void BeginFuzzInput();

// Puts the engine back to the baseline: empties the restore lists, frees every bank that is
// not one of the baseline's, clears a reported error or quit.
void EndFuzzInput();
