// memory.h - how the game's process keeps memory it has freed.
//
// Every mode switch frees the old mode's pictures and sounds (a few megabytes in blocks of up to
// 1.3 MB) and the new mode's load frame allocates as much again. Blocks that large are mapped
// afresh by the C library and given back at once, so every load touches new pages, and a page
// fault is slow (on virtual machines very slow). Kept in the heap instead, freed blocks are
// reused by the next mode and its load frame runs in about half the time. The process's peak
// stays what the largest mode needs. Called first thing in main() by the game and vorn-bench.
// Depends on: glibc's mallopt.
#pragma once

#include <malloc.h>

// Blocks up to MMAP_THRESHOLD_BYTES come from the heap; the heap is not trimmed below
// TRIM_THRESHOLD_BYTES of free space.
constexpr int MMAP_THRESHOLD_BYTES = 64 << 20;
constexpr int TRIM_THRESHOLD_BYTES = 128 << 20;

inline void KeepFreedMemoryForReuse() {
    mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD_BYTES);
    mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD_BYTES);
}
