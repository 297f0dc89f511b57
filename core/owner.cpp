// owner.cpp - the owner token: the env current now, and how an owner is asked for a restore.
//
// Owns currentOwner and the restore call, both set by the env table.
// Depends on: nothing.
#include "core/owner.h"

Env* currentOwner = nullptr;

namespace {

OwnerRestoreFunc ownerRestore = nullptr;

} // namespace

void SetCurrentOwner(Env* owner, OwnerRestoreFunc restore) {
    currentOwner = owner;
    ownerRestore = restore;
}

void RequestOwnerRestore(Env* owner) {
    if (owner && ownerRestore) ownerRestore(owner);
}
