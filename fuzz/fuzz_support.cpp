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
#include "core/files.h"
#include "gfx/restore.h"
#include "gfx/screens.h"

namespace {

std::string folder; // the scratch folder, ending with '/'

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
