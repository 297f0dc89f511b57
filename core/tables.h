// tables.h - the engine's fixed tables (envs, layers, task entries, ...) are scanned from the
// first record for a free one; this is that scan, written once.
//
// Depends on: nothing.
#pragma once

#include <cstddef>

// The first of count records for which isFree holds, or null when all are taken.
template <typename T, typename IsFree> T* FirstFree(T* table, int count, IsFree isFree) {
    for (int i = 0; i < count; i++)
        if (isFree(table[i])) return &table[i];
    return nullptr;
}

template <typename T, std::size_t N, typename IsFree> T* FirstFree(T (&table)[N], IsFree isFree) {
    return FirstFree(table, static_cast<int>(N), isFree);
}
