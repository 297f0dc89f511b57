// chunks_fuzz.cpp - fuzz target: the chunk-text reader on any file.
//
// The input is a file: its header chunk is read and asked for numbers, then every chunk up to
// the end line or the first damage; each body is freed again.
// Depends on: the engine (files, chunks, texts, banks), fuzz_support.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/banks.h"
#include "core/files.h"
#include "core/report.h"
#include "fuzz/fuzz_support.h"
#include "image/chunks.h"
#include "image/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OpenFuzzServices();
    BeginFuzzInput();
    if (!WriteFuzzFile("chunks", data, size)) return 0;
    FILE* file = OpenFile("chunks", "rb");
    if (file) {
        Text* header = ReadHeader(file);
        if (header) {
            volatile int sum = GetHeaderInt(header, "width=") + GetHeaderInt(header, "shapes=");
            (void)sum;
            FreeText(header);
        }
        while (!AppHalted()) {
            ChunkRecord chunk = ReadChunk(file);
            if (std::strcmp(chunk.name, "EOF") == 0) break;
            if (chunk.bank) FreeBank(chunk.bank);
        }
        CloseFile(file);
    }
    EndFuzzInput();
    return 0;
}
