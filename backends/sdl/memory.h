// memory.h - how the game's process keeps memory it has freed, and readies some in advance.
//
// Every mode switch frees the old mode's pictures and sounds (a few megabytes in blocks of up to
// 1.3 MB) and the new mode's load frame allocates as much again. Blocks that large are mapped
// afresh by the C library and given back at once, so every load touches new pages, and a page
// fault is slow (on virtual machines very slow). Kept in the heap instead, freed blocks are
// reused by the next mode. A mode that needs more than the last one freed still meets new
// pages: the heap reserve readies HEAP_RESERVE_BYTES beforehand, touched a few pages at a time
// while the frame loop waits (HeapReserveStep) and then given back to the heap. The process's
// resident size at rest grows by at most the reserve; its peak stays what the largest mode
// needs or the reserve plus the menu, whichever is more.
// Each page of the reserve is written twice, by the kernel (a read from /dev/zero) and from
// here: a load frame reads files into its blocks (the kernel writes) and clears or copies
// pictures into them (the process writes), and virtual machines that keep separate shadow page
// tables for the two take a slow first write on each side (measured on one: 11 us a page from
// the process, 5 us from the kernel, against 0.04 us for a warm page).
// Depends on: glibc's mallopt, the C heap, /dev/zero (without it the process alone writes).
#pragma once

#include <cstddef>
#include <cstdlib>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

// Blocks up to MMAP_THRESHOLD_BYTES come from the heap; the heap is not trimmed below
// TRIM_THRESHOLD_BYTES of free space.
constexpr int MMAP_THRESHOLD_BYTES = 64 << 20;
constexpr int TRIM_THRESHOLD_BYTES = 128 << 20;
constexpr size_t HEAP_RESERVE_BYTES = size_t(12) << 20;
constexpr size_t HEAP_PAGE_BYTES = 4096;

// Called first thing in main() by the game and vorn-bench.
inline void KeepFreedMemoryForReuse() {
    mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD_BYTES);
    mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD_BYTES);
}

struct HeapReserve {
    char* block = nullptr;
    size_t touched = 0;
    int zero = -1; // /dev/zero, read into the block's pages
    bool done = false;
};

// Takes the reserve block from the heap (once; nothing happens when it cannot be had).
inline void OpenHeapReserve(HeapReserve* r) {
    if (r->block || r->done) return;
    r->block = static_cast<char*>(std::malloc(HEAP_RESERVE_BYTES));
    r->touched = 0;
    r->done = r->block == nullptr;
    if (r->block) r->zero = open("/dev/zero", O_RDONLY | O_CLOEXEC);
}

// Readies up to `pages` more pages of the reserve; when all are ready the block goes back to the
// heap with its pages in place. Returns true while there is more to do.
inline bool HeapReserveStep(HeapReserve* r, int pages) {
    if (!r->block) return false;
    size_t want = size_t(pages) * HEAP_PAGE_BYTES;
    if (want > HEAP_RESERVE_BYTES - r->touched) want = HEAP_RESERVE_BYTES - r->touched;
    char* at = r->block + r->touched;
    if (r->zero >= 0 && read(r->zero, at, want) != static_cast<ssize_t>(want)) {
        close(r->zero);
        r->zero = -1;
    }
    for (size_t i = 0; i < want; i += HEAP_PAGE_BYTES)
        static_cast<volatile char*>(at)[i] = 0;
    r->touched += want;
    if (r->touched < HEAP_RESERVE_BYTES) return true;
    std::free(r->block);
    r->block = nullptr;
    if (r->zero >= 0) close(r->zero);
    r->zero = -1;
    r->done = true;
    return false;
}
