// fuzz_support.cpp - the engine's services for the fuzz targets; see fuzz_support.h.
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program/app.h"
#include "app/services/display.h"
#include "backends/headless/headless.h"
#include "core/banks.h"
#include "core/files.h"
#include "core/report.h"
#include "gfx/restore.h"
#include "gfx/screens.h"

namespace {

std::string folder; // the scratch folder, ending with '/'

// The bank held in each slot of the bank table at the baseline (null: the slot was free).
void* baseline[BANK_SLOTS] = {};

void RemoveScratch() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace

void OpenFuzzServices() {
    if (!folder.empty()) return;
    // In memory when the system has a tmpfs there: the target writes one file per input.
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "%s/vorn-fuzz-XXXXXX",
                  access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    if (!mkdtemp(pattern)) {
        std::perror("vorn fuzz: cannot make a scratch folder");
        std::abort();
    }
    folder = std::string(pattern) + "/";
    std::atexit(RemoveScratch);
    HeadlessReset();
    ResetAppState();
    HeadlessSetDisplayDepth(16);
    if (InitDisplay() != 1 || CreateDisplaySurfaces() != 1) {
        std::fprintf(stderr, "vorn fuzz: cannot open the headless display\n");
        std::abort();
    }
    InitSurfaceTable();
    OpenSystemScreen();
    InitRestore();
    SetBaseDir(folder.c_str());
    SetPathPrefix(nullptr);
    SetFuzzBaseline();
}

bool WriteFuzzFile(const char* name, const uint8_t* data, size_t size) {
    std::string path = folder + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

void ClearFuzzHalt() {
    ResetAppState();
}

void SetFuzzBaseline() {
    for (int i = 0; i < BANK_SLOTS; i++)
        baseline[i] = BankSlot(i)->memory;
}

void BeginFuzzInput() {
    const char* left = nullptr;
    for (int i = 0; i < BANK_SLOTS && !left; i++)
        if (BankSlot(i)->memory != baseline[i]) left = "a bank";
    if (!left && RestoreRecordCount() != 0) left = "restore records";
    if (!left && AppHalted()) left = "a halted engine";
    if (left) {
        std::fprintf(stderr, "vorn fuzz: an earlier input left %s behind\n", left);
        std::abort();
    }
}

void EndFuzzInput() {
    ClearRestore();
    for (int i = 0; i < BANK_SLOTS; i++) {
        void* memory = BankSlot(i)->memory;
        if (memory && memory != baseline[i]) FreeBank(memory);
    }
    ClearFuzzHalt();
}
