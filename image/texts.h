// texts.h - named character blocks held in banks, owned by the env that was current.
//
// The text table holds TEXT_SLOTS records; a slot is free when its buffer is null.
// Depends on: the report (error report), banks, the owner token (the current env).
#pragma once

struct Env;

constexpr int TEXT_SLOTS = 32;
constexpr int TEXT_NAME_SIZE = 32;

struct Text {
    char name[TEXT_NAME_SIZE];
    Env* owner;
    char* buffer; // NUL-terminated, in a bank named "textbuffer"
};

// A text with a zero-filled buffer of size bytes, or null after "AllocText() - Out of texts".
Text* AllocText(const char* name, int size);
// A text holding a copy of the string.
Text* MakeText(const char* name, const char* string);
void FreeText(Text* text);
void FreeEnvTexts(Env* env);
// For tests: the number of texts in use.
int LiveTexts();
