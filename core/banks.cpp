// banks.cpp - the bank table: named, zero-filled memory blocks owned by envs.
//
// Owns one fixed table of BANK_SLOTS records, scanned from the first slot to the last; a slot
// is free when its name starts with NUL (and then its memory is null). Every operation that
// takes an address finds its record by scanning for that address, so a null address matches
// the first free slot. Blocks come from calloc and go back with free; banks are made when
// things are opened or loaded, never per frame.
// Depends on: the report (error report), the owner token (the current env as owner), names
// (CopyName), tables (FirstFree).
#include "core/banks.h"

#include <cstdlib>

#include "core/names.h"
#include "core/owner.h"
#include "core/report.h"
#include "core/tables.h"

namespace {

BankRecord banks[BANK_SLOTS];

// The first slot whose memory is that address (null finds the first free slot), or null.
BankRecord* FindBank(const void* memory) {
    for (BankRecord& bank : banks)
        if (bank.memory == memory) return &bank;
    return nullptr;
}

} // namespace

void* AllocBank(const char* name, int size) {
    if (!name) name = "";
    BankRecord* slot = FirstFree(banks, [](const BankRecord& bank) { return bank.name[0] == 0; });
    if (!slot) {
        ReportErrorf("AllocBank() - Out of alloc table");
        return nullptr;
    }
    void* memory = size > 0 ? std::calloc(1, static_cast<size_t>(size)) : nullptr;
    if (!memory) {
        ReportErrorf("AllocBank() - Couldn't alloc bank '%s' size %d", name, size);
        return nullptr;
    }
    CopyName(slot->name, name[0] ? name : "Untitled");
    slot->memory = memory;
    slot->size = size;
    slot->owner = currentOwner;
    return memory;
}

int FreeBank(void* memory) {
    BankRecord* bank = FindBank(memory);
    if (!bank) {
        ReportErrorf("FreeBank() - Couldn't free bank");
        return 0;
    }
    std::free(bank->memory);
    bank->name[0] = 0;
    bank->memory = nullptr;
    bank->size = 0;
    bank->owner = nullptr;
    return 1;
}

const char* NameBank(void* memory) {
    BankRecord* bank = FindBank(memory);
    if (!bank) {
        ReportErrorf("NameBank() - Trying to get name from non existing bank\n");
        return nullptr;
    }
    return bank->name;
}

int SizeBank(void* memory) {
    BankRecord* bank = FindBank(memory);
    if (!bank) {
        ReportErrorf("SizeBank() - Trying to get size from non existing bank\n");
        return 0;
    }
    return bank->size;
}

int FreeEnvBanks(Env* env) {
    int result = 1;
    for (BankRecord& bank : banks)
        if (bank.memory && bank.owner == env && !FreeBank(bank.memory)) result = 0;
    return result;
}

int FreeAllBanks() {
    int result = 1;
    for (BankRecord& bank : banks)
        if (bank.memory && !FreeBank(bank.memory)) result = 0;
    return result;
}

const BankRecord* BankSlot(int i) {
    if (i < 0 || i >= BANK_SLOTS) return nullptr;
    return &banks[i];
}
