// chunks.cpp - the chunk-text reader and its string helpers.
//
// A chunk-text file is a run of chunks, each a NUL-ended line "chunk=NAME size=N" followed by
// N raw bytes, with a header chunk of text first and the line "chunk=EOF" last. Owns no
// table; lines go through a CHUNK_LINE_SIZE buffer and names through CHUNK_NAME_SIZE fields.
// The reader never reads past a line, a body or the file: damage is reported with the file's
// name and the read ends as at "EOF", with no bank.
// Depends on: the report (error report), banks (chunk bodies), files (ReadString, ReadBlock,
// StreamName, StreamLeft), texts (the header text), names (CopyName).
#include "image/chunks.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/banks.h"
#include "core/files.h"
#include "core/names.h"
#include "core/report.h"
#include "image/texts.h"

namespace {

bool WordChar(char c) {
    return static_cast<unsigned char>(c) > 32;
}

int WordLength(const char* s) {
    int n = 0;
    while (WordChar(s[n]))
        ++n;
    return n;
}

// The position just after the first occurrence of find that starts a word (at the start of
// the string or after a character of code 32 or below), or null.
const char* SkipPastWord(const char* string, const char* find) {
    for (const char* at = std::strstr(string, find); at; at = std::strstr(at + 1, find))
        if (at == string || !WordChar(at[-1])) return at + std::strlen(find);
    return nullptr;
}

enum Scan { SCAN_NONE, SCAN_RANGE, SCAN_OK };

// Scans a signed decimal number as "%d" does (leading white space and a sign); SCAN_NONE when
// there is none, SCAN_RANGE when it does not fit an int.
Scan ScanInt(const char* s, int* value) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (end == s) return SCAN_NONE;
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return SCAN_RANGE;
    *value = static_cast<int>(v);
    return SCAN_OK;
}

ChunkRecord EndRecord() {
    ChunkRecord record{};
    CopyName(record.name, "EOF");
    return record;
}

// Reads the next chunk line of the file at path into line: a NUL-ended line with "chunk=" and
// a name that fits a record, or the end line closed by the end of the file. Where the name
// starts in line, or null after a report.
const char* ReadChunkLine(FILE* file, const char* path, char (&line)[CHUNK_LINE_SIZE]) {
    int count = ReadString(file, line, CHUNK_LINE_SIZE);
    if (count == 0) {
        ReportErrorf("ReadChunk() - Damaged chunk file '%s': it ends before its end line", path);
        return nullptr;
    }
    // A line that the end of the file closes instead of a NUL can only be the end line.
    bool unended = count != static_cast<int>(std::strlen(line)) + 1;
    if (unended && !std::feof(file)) {
        ReportErrorf("ReadChunk() - Damaged chunk file '%s': a chunk line is longer than %d "
                     "characters",
                     path, CHUNK_LINE_SIZE - 1);
        return nullptr;
    }
    const char* name = SkipPast(line, "chunk=");
    if (unended && !(name && StartsWith(name, "EOF") && !WordChar(name[3]))) {
        ReportErrorf("ReadChunk() - Damaged chunk file '%s': it ends inside a chunk line", path);
        return nullptr;
    }
    if (!name) {
        ReportErrorf("ReadChunk() - Damaged chunk file '%s': a chunk line has no 'chunk='", path);
        return nullptr;
    }
    if (WordLength(name) > CHUNK_NAME_SIZE - 1) {
        ReportErrorf("ReadChunk() - Damaged chunk file '%s': a chunk name is longer than %d "
                     "characters",
                     path, CHUNK_NAME_SIZE - 1);
        return nullptr;
    }
    return name;
}

// The body size that the line announces for the chunk: an int after "size=" that the rest of
// the file can hold (when the file can tell). False after a report.
bool ReadChunkSize(FILE* file, const char* path, const char* line, const char* chunk, int* size) {
    const char* sizeText = SkipPastWord(line, "size=");
    Scan scan = sizeText ? ScanInt(sizeText, size) : SCAN_NONE;
    if (scan == SCAN_NONE) {
        ReportErrorf("ReadChunk() - Damaged chunk file '%s': chunk '%s' has no 'size=' number",
                     path, chunk);
        return false;
    }
    if (scan == SCAN_RANGE) {
        ReportErrorf("ReadChunk() - Damaged chunk file '%s': chunk '%s' has a size out of range",
                     path, chunk);
        return false;
    }
    const long long left = StreamLeft(file);
    if (left >= 0 && *size > left) {
        ReportErrorf("ReadChunk() - Damaged chunk file '%s': chunk '%s' of %d bytes is cut "
                     "short, %lld bytes are left",
                     path, chunk, *size, left);
        return false;
    }
    return true;
}

// The body of size bytes in a new bank named after the chunk, or null after a report (a size
// of 0 or below fails in AllocBank, which reports it).
void* ReadChunkBody(FILE* file, const char* path, const char* chunk, int size) {
    void* bank = AllocBank(chunk, size);
    if (!bank) return nullptr;
    if (ReadBlock(file, bank, size) != size) {
        FreeBank(bank);
        ReportErrorf("ReadChunk() - Damaged chunk file '%s': chunk '%s' of %d bytes is cut "
                     "short",
                     path, chunk, size);
        return nullptr;
    }
    return bank;
}

} // namespace

// Reads one chunk line and the body it announces into a bank named after the chunk.
ChunkRecord ReadChunk(FILE* file) {
    if (!file) return EndRecord();
    const char* path = StreamName(file);
    char line[CHUNK_LINE_SIZE];
    const char* name = ReadChunkLine(file, path, line);
    if (!name) return EndRecord();
    ChunkRecord record{};
    CopyWord(record.name, name, CHUNK_NAME_SIZE);
    if (std::strcmp(record.name, "EOF") == 0) return record;
    int size = 0;
    if (!ReadChunkSize(file, path, line, record.name, &size)) return EndRecord();
    void* bank = ReadChunkBody(file, path, record.name, size);
    if (!bank) return EndRecord();
    record.bank = bank;
    record.size = size;
    return record;
}

// Makes the text "Header" of the next chunk's body up to its first NUL and frees the body; a
// file without a header chunk, or a header body without a NUL, is reported as damaged.
Text* ReadHeader(FILE* file) {
    ChunkRecord chunk = ReadChunk(file);
    if (!chunk.bank) {
        // Damage is reported by ReadChunk; the end line in place of a header is reported here.
        if (!AppHalted())
            ReportErrorf("ReadHeader() - Damaged chunk file '%s': it has no header chunk",
                         StreamName(file));
        return nullptr;
    }
    const char* body = static_cast<const char*>(chunk.bank);
    if (!std::memchr(body, 0, static_cast<size_t>(chunk.size))) {
        FreeBank(chunk.bank);
        ReportErrorf("ReadHeader() - Damaged chunk file '%s': header chunk '%s' has no NUL byte",
                     StreamName(file), chunk.name);
        return nullptr;
    }
    Text* header = MakeText("Header", body);
    FreeBank(chunk.bank);
    return header;
}

int GetHeaderInt(const Text* header, const char* key) {
    if (!header || !header->buffer || !key) return 0;
    const char* value = SkipPast(header->buffer, key);
    int number = 0;
    if (!value || ScanInt(value, &number) != SCAN_OK) return 0;
    return number;
}

void CopyWord(char* dest, const char* src, int destSize) {
    if (!dest || destSize <= 0) return;
    int n = 0;
    if (src)
        while (n < destSize - 1 && WordChar(src[n])) {
            dest[n] = src[n];
            ++n;
        }
    dest[n] = 0;
}

int StartsWith(const char* string, const char* prefix) {
    if (!string || !prefix) return 0;
    return std::strncmp(string, prefix, std::strlen(prefix)) == 0 ? 1 : 0;
}

const char* FindString(const char* string, const char* find) {
    if (!string || !find) return nullptr;
    return std::strstr(string, find);
}

const char* SkipPast(const char* string, const char* find) {
    const char* at = FindString(string, find);
    return at ? at + std::strlen(find) : nullptr;
}
