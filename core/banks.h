// banks.h - named, zero-filled memory blocks owned by the env that was current.
//
// The bank table holds BANK_SLOTS records, scanned in slot order; a slot is free when its
// name starts with NUL. Callers hold a bank by the address of its memory. Names longer than
// BANK_NAME_SIZE - 1 characters are cut.
// Depends on: the report (error report), the owner token (the current env).
#pragma once

struct Env;

constexpr int BANK_SLOTS = 512;
constexpr int BANK_NAME_SIZE = 32;

struct BankRecord {
    char name[BANK_NAME_SIZE];
    void* memory;
    int size;
    Env* owner;
};

// A new zero-filled block of size bytes named name ("Untitled" when empty), or null after a report.
void* AllocBank(const char* name, int size);
// 1 when a bank was freed (also for null while a slot is free), 0 after a report.
int FreeBank(void* memory);
// The bank's name, or null after a report.
const char* NameBank(void* memory);
// The bank's size, or 0 after a report.
int SizeBank(void* memory);
// Frees every bank of that env; 1 when every FreeBank succeeded.
int FreeEnvBanks(Env* env);
// Frees every bank; 1 when every FreeBank succeeded.
int FreeAllBanks();
// The record of slot i (tests).
const BankRecord* BankSlot(int i);
