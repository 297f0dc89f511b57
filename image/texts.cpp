// texts.cpp - the text table: named, NUL-ended character blocks held in banks.
//
// Owns one fixed table of TEXT_SLOTS records; a slot is free when its buffer is null. Each
// buffer is a bank named "textbuffer" that belongs, like the text, to the env current at
// creation.
// Depends on: the report (error report), banks, the owner token (the current env as owner),
// names (CopyName), tables (FirstFree).
#include "image/texts.h"

#include <cstring>

#include "core/banks.h"
#include "core/names.h"
#include "core/owner.h"
#include "core/report.h"
#include "core/tables.h"

namespace {

Text texts[TEXT_SLOTS];

} // namespace

// Takes the first free slot and gives it a zero-filled buffer of size bytes.
Text* AllocText(const char* name, int size) {
    Text* text = FirstFree(texts, [](const Text& slot) { return !slot.buffer; });
    if (!text) {
        ReportErrorf("AllocText() - Out of texts");
        return nullptr;
    }
    char* buffer = static_cast<char*>(AllocBank("textbuffer", size));
    if (!buffer) return nullptr; // reported by AllocBank; the slot stays free
    CopyName(text->name, name ? name : "");
    text->owner = currentOwner;
    text->buffer = buffer;
    return text;
}

// A text holding a copy of the string and its NUL.
Text* MakeText(const char* name, const char* string) {
    if (!string) string = "";
    size_t length = std::strlen(string);
    Text* text = AllocText(name, static_cast<int>(length + 1));
    if (text) std::memcpy(text->buffer, string, length);
    return text;
}

// Frees the buffer bank and clears the record.
void FreeText(Text* text) {
    if (!text) {
        ReportErrorf("FreeText() - Trying to free text using zeropointer");
        return;
    }
    if (text->buffer) FreeBank(text->buffer);
    std::memset(text, 0, sizeof *text);
}

void FreeEnvTexts(Env* env) {
    for (Text& text : texts)
        if (text.buffer && text.owner == env) FreeText(&text);
}

int LiveTexts() {
    int n = 0;
    for (const Text& text : texts)
        if (text.buffer) n++;
    return n;
}
