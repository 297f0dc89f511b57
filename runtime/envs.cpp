// envs.cpp - the env table.
#include "runtime/envs.h"

Env* currentEnv = nullptr;
Env* systemEnv = nullptr;

Env* OpenEnv(const char*, EnvFunc) {
    return nullptr;
}
int PlayEnv(Env*) {
    return 0;
}
void StartEnv(Env*) {}
void FreeEnvResources(Env*) {}
void SetCurrentEnv(Env* env) {
    currentEnv = env;
}
void RequestEnvRestore(Env* env) {
    if (env) env->restore = 1;
}
void ResetEnvs() {}
