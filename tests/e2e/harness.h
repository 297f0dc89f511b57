// harness.h - helpers for end-to-end tests that run the headless tool vorn-headless.
//
// Runs build/vorn-headless in a chosen start directory, reads back its trace and its captured
// pages, and makes scratch directories below the build folder.
// Depends on: the build folder (VORN_BUILD_DIR), libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The build folder, where vorn, vorn-headless and data/ live.
std::string BuildDir();

// A new empty directory below the build folder's e2e-work/ (emptied first when it exists).
// Tests run in parallel: each test uses names of its own.
std::string MakeWorkDir(const std::string& name);

// Writes text into a file (an input script, for instance); false when it cannot be written.
bool WriteTextFile(const std::string& path, const std::string& text);

// Runs vorn-headless with args in workdir (the program's start directory) and waits for it.
// Returns its exit code; -1 when it could not run, was killed or ran longer than timeoutSeconds.
// With errors given, its standard error output is stored there.
int RunHeadless(const std::vector<std::string>& args, const std::string& workdir,
                std::string* errors = nullptr, int timeoutSeconds = 240);

// The lines of a trace file, without line feeds; empty when it cannot be read.
std::vector<std::string> ReadTrace(const std::string& path);

// An 8-bit RGB picture.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // width * height * 3 bytes, rows top to bottom
    const uint8_t* Pixel(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
};

// Reads a PNG file into RGB (grey and palette pictures are widened, alpha is dropped).
bool ReadPng(const std::string& path, RgbImage* image);
