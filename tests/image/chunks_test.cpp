// Chunk-text reader: whole files, header keys, the string helpers and damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/program/app.h"
#include "core/banks.h"
#include "core/files.h"
#include "core/report.h"
#include "image/chunks.h"
#include "image/texts.h"
#include "runtime/envs.h"

namespace fs = std::filesystem;

namespace {

// A chunk line with its NUL.
std::string Line(const std::string& text) {
    return text + std::string(1, '\0');
}

std::string Chunk(const std::string& name, const std::string& body) {
    return Line("chunk=" + name + " size=" + std::to_string(body.size())) + body;
}

const std::string END_LINE = Line("chunk=EOF");

int BanksInUse() {
    int n = 0;
    for (int i = 0; i < BANK_SLOTS; ++i)
        n += BankSlot(i)->memory != nullptr;
    return n;
}

class Chunks : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetAppState();
        FreeEnvTexts(nullptr);
        FreeAllBanks();
        SetCurrentEnv(nullptr);
        char pattern[] = "/tmp/vorn-chunks-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        SetBaseDir(dir.c_str());
        SetPathPrefix(nullptr);
    }
    void TearDown() override {
        fs::remove_all(dir);
        InitFiles();
        FreeEnvTexts(nullptr);
        FreeAllBanks();
        ResetAppState();
    }
    FILE* Open(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
        FILE* file = OpenFile(name.c_str(), "rb");
        EXPECT_NE(file, nullptr);
        return file;
    }
    std::string dir;
};

// Chunks come from the stream's buffer: the reader learns what is left without a seek, which
// would throw the buffer away and cost a system call or two for every chunk.
TEST_F(Chunks, TinyChunksAreReadFromTheStreamsBuffer) {
    std::string bytes = Chunk("header", std::string("ID=SCREEN", 10));
    for (int i = 0; i < 1000; i++)
        bytes += Chunk("buffer", "y");
    FILE* file = Open("tiny", bytes + END_LINE);
    Text* header = ReadHeader(file);
    ASSERT_NE(header, nullptr) << errorMessage;
    FreeText(header);
    ChunkRecord chunk = ReadChunk(file);
    ASSERT_NE(chunk.bank, nullptr) << errorMessage;
    FreeBank(chunk.bank);
    const off_t position = lseek(fileno(file), 0, SEEK_CUR);
    for (int i = 1; i < 20; i++) {
        chunk = ReadChunk(file);
        ASSERT_STREQ(chunk.name, "buffer");
        ASSERT_NE(chunk.bank, nullptr) << errorMessage;
        FreeBank(chunk.bank);
    }
    EXPECT_EQ(lseek(fileno(file), 0, SEEK_CUR), position) << "the file was read again";
    CloseFile(file);
}

TEST_F(Chunks, ReadsAWholeFile) {
    std::string palette(768, '\0');
    for (int i = 0; i < 768; ++i)
        palette[i] = static_cast<char>(i);
    std::string header = std::string("ID=SCREEN width=320 height=200 width=5", 39);
    std::string bytes = Chunk("header", header) + Chunk("palette", palette) +
                        Line("junk chunk=eof  size= 3 more") + "abc" + END_LINE + "trailing";
    FILE* file = Open("pic", bytes);

    Text* text = ReadHeader(file);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->name, "Header");
    EXPECT_STREQ(FindString(text->buffer, "ID=SCREEN"), text->buffer);
    EXPECT_EQ(GetHeaderInt(text, "width="), 320);
    EXPECT_EQ(GetHeaderInt(text, "height="), 200);
    EXPECT_EQ(GetHeaderInt(text, "depth="), 0);
    EXPECT_EQ(BanksInUse(), 1); // the header's chunk bank is gone, its text stays

    ChunkRecord chunk = ReadChunk(file);
    EXPECT_STREQ(chunk.name, "palette");
    ASSERT_NE(chunk.bank, nullptr);
    EXPECT_EQ(chunk.size, 768);
    EXPECT_EQ(SizeBank(chunk.bank), 768);
    EXPECT_STREQ(NameBank(chunk.bank), "palette");
    EXPECT_EQ(std::memcmp(chunk.bank, palette.data(), 768), 0);

    chunk = ReadChunk(file); // "eof" is an ordinary chunk; the keys may stand anywhere
    EXPECT_STREQ(chunk.name, "eof");
    ASSERT_NE(chunk.bank, nullptr);
    EXPECT_EQ(std::memcmp(chunk.bank, "abc", 3), 0);

    chunk = ReadChunk(file);
    EXPECT_STREQ(chunk.name, "EOF");
    EXPECT_EQ(chunk.bank, nullptr);
    EXPECT_EQ(std::fgetc(file), 't'); // the end line carries no size or body
    FreeText(text);
    CloseFile(file);
    EXPECT_FALSE(AppHalted());
}

TEST_F(Chunks, LinesAndNamesAtTheirLimitsFit) {
    const std::string name(CHUNK_NAME_SIZE - 1, 'n');
    std::string line = "chunk=" + name + " size=2 ";
    line += std::string(CHUNK_LINE_SIZE - 1 - line.size(), 'p');
    ASSERT_EQ(line.size(), 63u);
    FILE* file = Open("limits", Line(line) + "ab" + END_LINE);
    ChunkRecord chunk = ReadChunk(file);
    EXPECT_EQ(std::string(chunk.name), name);
    ASSERT_NE(chunk.bank, nullptr);
    EXPECT_EQ(std::memcmp(chunk.bank, "ab", 2), 0);
    EXPECT_STREQ(ReadChunk(file).name, "EOF");
    CloseFile(file);
    EXPECT_FALSE(AppHalted());
}

TEST_F(Chunks, GetHeaderIntTakesTheNumberAfterTheFirstKey) {
    struct Case {
        const char* header;
        const char* key;
        int value;
    } cases[] = {
        {"width=5 width=9", "width=", 5},
        {"xwidth=7 width=3", "width=", 7}, // also inside a longer word
        {"w= -12", "w=", -12},
        {"w=+4x", "w=", 4},
        {"w=abc", "w=", 0},
        {"W=4", "w=", 0}, // case-sensitive
        {"", "w=", 0},
        {"w=", "w=", 0},
    };
    for (const Case& c : cases) {
        Text* text = MakeText("Header", c.header);
        EXPECT_EQ(GetHeaderInt(text, c.key), c.value) << c.header;
        FreeText(text);
    }
    EXPECT_EQ(GetHeaderInt(nullptr, "w="), 0);
}

TEST_F(Chunks, StringHelpers) {
    struct Word {
        const char* src;
        int size;
        const char* word;
    } words[] = {{"abc def", 32, "abc"},           {"ab\tc", 32, "ab"},  {"a\nb", 32, "a"},
                 {"\xE5\xE4x y", 32, "\xE5\xE4x"}, {"abcdef", 4, "abc"}, {" lead", 32, ""}};
    for (const Word& w : words) {
        char dest[32];
        std::memset(dest, '#', sizeof dest);
        CopyWord(dest, w.src, w.size);
        EXPECT_STREQ(dest, w.word) << w.src;
    }
    const char* s = "chunk=pal size=3";
    EXPECT_EQ(StartsWith(s, "chunk="), 1);
    EXPECT_EQ(StartsWith(s, "size="), 0);
    EXPECT_EQ(StartsWith("ch", "chunk="), 0);
    EXPECT_EQ(FindString(s, "size="), s + 10);
    EXPECT_EQ(FindString(s, "Size="), nullptr);
    EXPECT_EQ(SkipPast(s, "size="), s + 15);
    EXPECT_EQ(SkipPast(s, "nope"), nullptr);
}

TEST_F(Chunks, BankBelongsToTheCurrentEnv) {
    Env env{};
    SetCurrentEnv(&env);
    FILE* file = Open("one", Chunk("body", "xyz") + END_LINE);
    ChunkRecord chunk = ReadChunk(file);
    SetCurrentEnv(nullptr);
    CloseFile(file);
    ASSERT_NE(chunk.bank, nullptr);
    const BankRecord* record = nullptr;
    for (int i = 0; i < BANK_SLOTS; ++i)
        if (BankSlot(i)->memory == chunk.bank) record = BankSlot(i);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->owner, &env);
}

// Every damaged file is reported, naming the file, and reading stops with no bank.
TEST_F(Chunks, DamagedFilesAreReportedAndStopTheRead) {
    const std::string header = Chunk("header", std::string("ID=SCREEN", 10));
    struct Case {
        const char* name;
        std::string bytes;
        bool viaHeader;    // read with ReadHeader alone
        const char* fault; // expected after "<op>() - Damaged chunk file '<path>': "
        const char* op = "ReadChunk";
    } cases[] = {
        {"truncated-body", header + Line("chunk=pix size=10") + "abc", false, "is cut short"},
        {"missing-eof", header + Chunk("pix", "abc"), false, "ends before its end line"},
        {"no-chunk-key", header + Line("name=pix size=3") + "abc" + END_LINE, false,
         "has no 'chunk='"},
        {"no-size-key", header + Line("chunk=pix") + "abc" + END_LINE, false, "has no 'size='"},
        {"size-not-a-number", header + Line("chunk=pix size=many") + END_LINE, false,
         "has no 'size='"},
        // "size=" inside the name, or inside any other word, is no size.
        {"size-in-the-name", header + Line("chunk=heasize=46") + std::string(46, 'h') + END_LINE,
         false, "has no 'size='"},
        {"size-in-a-word", header + Line("chunk=pix xsize=3") + "abc" + END_LINE, false,
         "has no 'size='"},
        {"long-line", header + Line("chunk=pix size=3 " + std::string(53, 'a')) + "abc" + END_LINE,
         false, "longer than 63 characters"},
        {"long-name", header + Line("chunk=" + std::string(40, 'n') + " size=1") + "a" + END_LINE,
         false, "longer than 31 characters"},
        {"absurd-size", header + Line("chunk=pix size=2000000000") + "abc" + END_LINE, false,
         "is cut short"},
        {"huge-size", header + Line("chunk=pix size=99999999999999") + "abc" + END_LINE, false,
         "out of range"},
        {"cut-in-line", header + "chunk=pix si", false, "ends inside a chunk line"},
        {"cut-in-end-line", header + "chunk=EO", false, "ends inside a chunk line"},
        {"unended-eof-prefix", header + "chunk=EOFX", false, "ends inside a chunk line"},
        {"empty-file", "", false, "ends before its end line"},
        {"header-without-nul", Chunk("header", "ID=SCREEN") + END_LINE, true, "has no NUL byte",
         "ReadHeader"},
        {"no-header", END_LINE, true, "has no header chunk", "ReadHeader"},
        {"header-truncated", Line("chunk=header size=100") + "ID=", true, "is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAppState();
        int banksBefore = BanksInUse();
        FILE* file = Open(c.name, c.bytes);
        ASSERT_NE(file, nullptr);
        std::string prefix =
            std::string(c.op) + "() - Damaged chunk file '" + dir + "/" + c.name + "': ";
        ChunkRecord last{};
        if (c.viaHeader) {
            EXPECT_EQ(ReadHeader(file), nullptr);
        } else {
            Text* text = ReadHeader(file);
            if (text) FreeText(text);
            for (int i = 0; i < 10; ++i) {
                last = ReadChunk(file);
                if (last.bank) FreeBank(last.bank);
                if (std::strcmp(last.name, "EOF") == 0) break;
            }
            EXPECT_STREQ(last.name, "EOF");
            EXPECT_EQ(last.bank, nullptr);
        }
        CloseFile(file);
        EXPECT_TRUE(AppHalted());
        std::string message = errorMessage;
        EXPECT_EQ(message.substr(0, prefix.size()), prefix);
        EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        EXPECT_EQ(BanksInUse(), banksBefore);
    }
}

TEST_F(Chunks, SizeZeroOrNegativeFailsInAllocBank) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"chunk=pix size=0", "AllocBank() - Couldn't alloc bank 'pix' size 0"},
        {"chunk=x size=-5", "AllocBank() - Couldn't alloc bank 'x' size -5"},
        {"chunk=y size=-2147483648", "AllocBank() - Couldn't alloc bank 'y' size -2147483648"},
    };
    for (const Case& c : cases) {
        ResetAppState();
        FILE* file = Open("bad", Line(c.line) + "abc" + END_LINE);
        ChunkRecord chunk = ReadChunk(file);
        CloseFile(file);
        EXPECT_EQ(chunk.bank, nullptr) << c.line;
        EXPECT_STREQ(chunk.name, "EOF") << c.line;
        EXPECT_STREQ(errorMessage, c.message);
        EXPECT_TRUE(AppHalted()) << c.line;
        EXPECT_EQ(BanksInUse(), 0) << c.line;
    }
}

// The end of the file may stand in for the end line's NUL; the read ends as at the end line.
TEST_F(Chunks, EndLineWithoutItsNulAtTheEndOfTheFileEndsNormally) {
    for (const std::string& last : {std::string("chunk=EOF"), std::string("x chunk=EOF  ")}) {
        FILE* file = Open("unended", Chunk("header", std::string("ID=SCREEN", 10)) +
                                         Chunk("pix", "abc") + last);
        Text* text = ReadHeader(file);
        ASSERT_NE(text, nullptr);
        FreeText(text);
        ChunkRecord chunk = ReadChunk(file);
        EXPECT_STREQ(chunk.name, "pix");
        FreeBank(chunk.bank);
        chunk = ReadChunk(file);
        EXPECT_STREQ(chunk.name, "EOF") << last;
        EXPECT_EQ(chunk.bank, nullptr);
        CloseFile(file);
        EXPECT_FALSE(AppHalted()) << last << ": " << errorMessage;
    }
}

} // namespace
