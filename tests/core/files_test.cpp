// File service: the base directory, full paths, streams, ReadString and LoadBank.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/program/app.h"
#include "core/banks.h"
#include "core/files.h"
#include "core/report.h"

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetAppState();
        FreeAllBanks();
        char pattern[] = "/tmp/vorn-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        start = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(start);
        fs::remove_all(dir);
        SetPathPrefix(nullptr);
        InitFiles();
        FreeAllBanks();
        ResetAppState();
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    std::string dir;
    fs::path start;
};

TEST_F(Files, FullPathJoinsBasePrefixAndName) {
    // "C:/game/" and a name of PATH_SIZE - 9 characters fill a path; one more is refused.
    const std::string fits(PATH_SIZE - 9, 'q'), tooLong(PATH_SIZE - 8, 'q');
    const std::string longPrefix = std::string(200, 'p') + "/", tooLongPrefix(PATH_SIZE, 'z');
    struct Case {
        const char* prefix;
        std::string name, expected;
    } cases[] = {
        {"data/snacks/audio/", "alarm", "C:/game/data/snacks/audio/alarm"},
        {"data/snacks/audio/", "D:/x", "D:/x"},
        {nullptr, "alarm", "C:/game/alarm"},
        {"", "/abs", "C:/game//abs"}, // a leading '/' is not absolute
        {"data/", "x", "C:/game/data/x"},
        {"", fits, "C:/game/" + fits},
        {"", tooLong, ""},
        {longPrefix.c_str(), "alarm", "C:/game/" + longPrefix + "alarm"},
        {tooLongPrefix.c_str(), "a", ""},
    };
    SetBaseDir("C:/game/");
    for (const Case& c : cases) {
        SetPathPrefix(c.prefix);
        EXPECT_EQ(std::string(FullPath(c.name.c_str())), c.expected)
            << (c.prefix ? c.prefix : "(null)") << " + " << c.name;
    }
    EXPECT_FALSE(AppHalted());
}

// On Linux a backslash is part of a name, not a separator: the directory is kept as given.
TEST_F(Files, BaseDirectoryIsKeptAsGivenAndEndsInASlash) {
    struct Case {
        std::string given, base;
    } cases[] = {
        {"C:\\game", "C:\\game/"},
        {"/home/kid/a\\", "/home/kid/a\\/"},
        {"/home/kid/spel/", "/home/kid/spel/"},
        {"/a\\b/c", "/a\\b/c/"},
        {std::string(PATH_SIZE - 2, 'd'), std::string(PATH_SIZE - 2, 'd') + "/"},
        {std::string(PATH_SIZE - 1, 'd'), ""}, // no room for the '/'
        {"", ""},                              // unknown
    };
    for (const Case& c : cases) {
        SetBaseDir(c.given.c_str());
        EXPECT_EQ(std::string(BaseDir()), c.base) << c.given;
    }
    // Without a base every relative name is refused rather than looked up at the root.
    SetPathPrefix(nullptr);
    EXPECT_STREQ(FullPath("alarm"), "");
    EXPECT_STREQ(FullPath("D:/x"), "D:/x");
}

TEST_F(Files, InitFilesReadsTheCurrentDirectory) {
    // A game started in a directory with a backslash in its name loads from that directory.
    fs::create_directories(dir + "/a\\b/data");
    fs::current_path(dir + "/a\\b");
    char cwd[PATH_SIZE];
    GetCurrentDir(cwd);
    EXPECT_EQ(std::string(cwd), dir + "/a\\b");
    InitFiles();
    EXPECT_EQ(std::string(BaseDir()), dir + "/a\\b/");
    Write("a\\b/data/klick1", "RIFF");
    SetPathPrefix("data/");
    void* bank = LoadBank("klick1");
    ASSERT_NE(bank, nullptr) << errorMessage;
    EXPECT_EQ(SizeBank(bank), 4);
    FILE* file = OpenFile("klick1", "rb");
    ASSERT_NE(file, nullptr) << errorMessage;
    CloseFile(file);
}

// A start directory far longer than a name field is used whole.
TEST_F(Files, LongCurrentDirectoryIsUsedWhole) {
    std::string deep = dir;
    while (deep.size() < 1000)
        deep += "/" + std::string(50, 'x');
    fs::create_directories(deep);
    fs::current_path(deep);
    char cwd[PATH_SIZE];
    GetCurrentDir(cwd);
    EXPECT_EQ(std::string(cwd), deep);
    InitFiles();
    EXPECT_EQ(std::string(BaseDir()), deep + "/");
    std::ofstream("data") << "x";
    FILE* file = OpenFile("data", "rb");
    ASSERT_NE(file, nullptr) << errorMessage;
    EXPECT_EQ(std::string(StreamName(file)), deep + "/data");
    CloseFile(file);
    void* bank = LoadBank("data");
    ASSERT_NE(bank, nullptr) << errorMessage;
    EXPECT_EQ(SizeBank(bank), 1);
    EXPECT_FALSE(AppHalted());
}

// A path longer than the fields is refused, and the report shows the path that was asked for.
TEST_F(Files, OverlongPathsAreReportedWithThePath) {
    const std::string longName(PATH_SIZE, 'n');
    const std::string longPrefix = std::string(PATH_SIZE - 5, 'p') + "/";
    struct Case {
        std::string prefix, name, path;
    } cases[] = {
        {"audio/", longName, dir + "/audio/" + longName},
        {longPrefix, "alarm", dir + "/" + longPrefix + "alarm"},
        {"", "D:" + longName, "D:" + longName},
    };
    SetBaseDir(dir.c_str());
    for (const Case& c : cases) {
        SetPathPrefix(c.prefix.c_str());
        if (c.name[1] != ':') {
            EXPECT_STREQ(FullPath(c.name.c_str()), "") << c.path;
        }
        ResetAppState();
        EXPECT_EQ(OpenFile(c.name.c_str(), "rb"), nullptr);
        EXPECT_EQ(std::string(errorMessage),
                  "OpenFile() - Couldn't open file '" + c.path + "': File name too long\n");
        ResetAppState();
        EXPECT_EQ(LoadBank(c.name.c_str()), nullptr);
        EXPECT_EQ(std::string(errorMessage),
                  "LoadBank() - Couldn't open file '" + c.path + "': File name too long\n");
    }
}

TEST_F(Files, OpenFileNamesItsStreamAndReportsMissingFiles) {
    SetBaseDir(dir.c_str());
    SetPathPrefix("gfx16/");
    fs::create_directory(dir + "/gfx16");
    Write("gfx16/ship", "abc");
    FILE* file = OpenFile("ship", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::string(StreamName(file)), dir + "/gfx16/ship");
    CloseFile(file);
    EXPECT_STREQ(StreamName(file), "?");
    EXPECT_FALSE(AppHalted());

    EXPECT_EQ(OpenFile("nothere", "rb"), nullptr);
    EXPECT_EQ(std::string(errorMessage), "OpenFile() - Couldn't open file '" + dir +
                                             "/gfx16/nothere': No such file or directory\n");
    EXPECT_TRUE(AppHalted());
}

TEST_F(Files, ReadStringStopsAtNulEndOrSize) {
    struct Case {
        std::string bytes;
        int size;
        std::string text;
        int count;
        int next; // the byte the stream gives next
    } cases[] = {
        {std::string("abc\0def", 7), 64, "abc", 4, 'd'},
        {std::string("abc\0", 4), 4, "abc", 4, EOF},    // exactly fills the buffer
        {std::string("abcdef\0", 7), 4, "abc", 3, 'd'}, // cut: no NUL consumed
        {"ab", 64, "ab", 2, EOF},                       // end of file without NUL
        {"", 64, "", 0, EOF},                           // nothing left
        {std::string("\0x", 2), 64, "", 1, 'x'},        // empty string
    };
    for (const Case& c : cases) {
        FILE* file = std::tmpfile();
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
        std::rewind(file);
        char dest[64];
        std::memset(dest, '#', sizeof dest);
        EXPECT_EQ(ReadString(file, dest, c.size), c.count) << c.bytes;
        EXPECT_EQ(std::string(dest), c.text);
        EXPECT_EQ(std::fgetc(file), c.next);
        std::fclose(file);
    }
}

TEST_F(Files, LoadBankHoldsTheWholeFile) {
    SetBaseDir(dir.c_str());
    SetPathPrefix(nullptr);
    std::string bytes(5000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    Write("beat", bytes);
    void* bank = LoadBank("beat");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(SizeBank(bank), 5000);
    EXPECT_EQ(std::memcmp(bank, bytes.data(), bytes.size()), 0);
    // Named after the full path, cut to the name field.
    EXPECT_EQ(std::string(NameBank(bank)), (dir + "/beat").substr(0, BANK_NAME_SIZE - 1));
    EXPECT_FALSE(AppHalted());
}

TEST_F(Files, LoadBankFailuresReportTheFullPath) {
    SetBaseDir(dir.c_str());
    SetPathPrefix(nullptr);
    Write("empty", "");
    fs::create_directory(dir + "/folder");
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string message;
    } cases[] = {
        {"missing",
         "LoadBank() - Couldn't open file '" + dir + "/missing': No such file or directory\n"},
        {"empty", "AllocBank() - Couldn't alloc bank '" + dir + "/empty' size 0"},
        {"folder", "LoadBank() - Couldn't open file '" + dir + "/folder': Is a directory\n"},
        // A pipe without a writer is refused at once, not waited on.
        {"pipe", "LoadBank() - Couldn't open file '" + dir + "/pipe': Is a named pipe\n"},
    };
    for (const Case& c : cases) {
        ResetAppState();
        EXPECT_EQ(LoadBank(c.name), nullptr);
        EXPECT_EQ(std::string(errorMessage), c.message);
        EXPECT_TRUE(AppHalted());
    }
    for (int i = 0; i < BANK_SLOTS; ++i)
        EXPECT_EQ(BankSlot(i)->memory, nullptr) << i;
}

// What cannot be opened as a regular file is refused by OpenFile at once, whatever it is, and
// the report says why after its own text.
TEST_F(Files, OpenFileRefusesAnythingButARegularFileAndSaysWhy) {
    SetBaseDir(dir.c_str());
    SetPathPrefix(nullptr);
    fs::create_directory(dir + "/folder");
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir + "/device");
    Write("locked", "x");
    fs::permissions(dir + "/locked", fs::perms::none);
    const bool root = geteuid() == 0; // root opens what it likes
    struct Case {
        const char* name;
        const char* why;
    } cases[] = {
        {"folder", "Is a directory"},
        {"pipe", "Is a named pipe"}, // no writer: a blocking open would wait for ever
        {"device", "Is a device"},
        {"missing", "No such file or directory"},
        {"locked", "Permission denied"},
    };
    for (const Case& c : cases) {
        if (root && std::string(c.name) == "locked") continue;
        ResetAppState();
        EXPECT_EQ(OpenFile(c.name, "rb"), nullptr) << c.name;
        EXPECT_EQ(std::string(errorMessage),
                  "OpenFile() - Couldn't open file '" + dir + "/" + c.name + "': " + c.why + "\n");
    }
}

// The stream's size is learnt at the open; what is left is counted from what the reads took.
TEST_F(Files, StreamLeftCountsWhatTheReadsTook) {
    SetBaseDir(dir.c_str());
    SetPathPrefix(nullptr);
    Write("tiny", std::string("abc\0defgh", 9));
    FILE* file = OpenFile("tiny", "rb");
    ASSERT_NE(file, nullptr) << errorMessage;
    EXPECT_EQ(StreamSize(file), 9);
    EXPECT_EQ(StreamLeft(file), 9);
    char line[64];
    ASSERT_EQ(ReadString(file, line, sizeof line), 4);
    EXPECT_EQ(StreamLeft(file), 5);
    ASSERT_EQ(ReadBlock(file, line, 64), 5); // the end of the file stops the count too
    EXPECT_EQ(StreamLeft(file), 0);
    CloseFile(file);
    EXPECT_EQ(StreamLeft(file), -1);
    EXPECT_EQ(StreamSize(file), -1);
}

// A file the caller can do without: every problem comes back without a report or a bank.
TEST_F(Files, LoadOptionalBankTellsWhatIsWrongWithoutAReport) {
    SetBaseDir(dir.c_str());
    SetPathPrefix(nullptr);
    Write("empty", "");
    Write("sound", "RIFF");
    fs::create_directory(dir + "/folder");
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir + "/device");
    struct Case {
        std::string name;
        FileProblem problem;
    } cases[] = {
        {"missing", FILE_CANNOT_OPEN}, {"empty", FILE_EMPTY},
        {"folder", FILE_NOT_REGULAR},  {"pipe", FILE_NOT_REGULAR},
        {"device", FILE_NOT_REGULAR},  {std::string(PATH_SIZE, 'n'), FILE_CANNOT_OPEN},
        {"sound", FILE_TOO_LARGE}, // larger than the 3 bytes taken below
    };
    for (const Case& c : cases) {
        FileProblem problem = FILE_LOADED;
        EXPECT_EQ(LoadOptionalBank(c.name.c_str(), 3, &problem), nullptr) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
        EXPECT_FALSE(AppHalted()) << errorMessage;
    }
    for (int i = 0; i < BANK_SLOTS; ++i)
        EXPECT_EQ(BankSlot(i)->memory, nullptr) << i;
    FileProblem problem = FILE_EMPTY;
    void* bank = LoadOptionalBank("sound", 4, &problem);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(problem, FILE_LOADED);
    EXPECT_EQ(SizeBank(bank), 4);
}

} // namespace
