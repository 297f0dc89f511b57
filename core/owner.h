// owner.h - the owner token: banks, texts and screens belong to the env that was current when
// they were made, and the layers below the env table learn that env here.
//
// Owns the current owner and the call that asks an owner to restore its zone; the env table
// (runtime/envs) sets both whenever an env becomes current. Owners are opaque here: the layers
// below only store them, compare them and hand them back.
// Depends on: nothing.
#pragma once

struct Env;

// How an owner is asked to restore its zone before its next frame.
typedef void (*OwnerRestoreFunc)(Env* owner);

// The owner of whatever is made now; null while no env is current.
extern Env* currentOwner;

// Makes owner current, with the call that asks it for a restore.
void SetCurrentOwner(Env* owner, OwnerRestoreFunc restore);

// Asks owner to restore its zone before its next frame; nothing for a null owner.
void RequestOwnerRestore(Env* owner);
