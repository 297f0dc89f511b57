// texts.cpp - the text table.
#include "image/texts.h"

Text* AllocText(const char*, int) {
    return nullptr;
}
Text* MakeText(const char*, const char*) {
    return nullptr;
}
void FreeText(Text*) {}
void FreeEnvTexts(Env*) {}
