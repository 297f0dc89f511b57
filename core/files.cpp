// files.cpp - the file service: paths below the start directory, streams and whole-file loads.
//
// Owns the base directory and the path prefix (kept whole, up to LONG_PATH_SIZE - 1 characters,
// but used only while they fit PATH_SIZE), the full-path buffer of PATH_SIZE bytes and a table
// of OPEN_STREAMS open streams with the full path each was opened with, so that readers can name
// the file in their reports, and its size at the open with the bytes read from it since, so that
// they can tell what is left without asking the system (a seek for every chunk of a file of tiny
// chunks would cost system calls and throw the stream's buffer away each time). A path that does
// not fit PATH_SIZE is refused: FullPath then gives an empty string and the open operations
// report the failure with the path they were asked for. A path is looked at before it is opened
// and again once it is open: anything but a regular file is refused, and the open itself never
// waits (a pipe without a writer would block it forever); a refusal says why in the system's
// words. Paths are kept as the system gives them: on Linux a backslash is an ordinary character
// of a name.
// Depends on: the report (error report), banks (LoadBank), the C library's streams and descriptors.
#include "core/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/banks.h"
#include "core/report.h"

namespace {

constexpr int OPEN_STREAMS = 8;
// The longest base directory and prefix kept for reports, with their NUL.
constexpr int LONG_PATH_SIZE = PATH_SIZE + 2;
// Permissions of a file that OpenFile creates (before the umask).
constexpr mode_t NEW_FILE_MODE = 0666;

struct OpenStream {
    FILE* file;
    long long size;  // the file's size when it was opened
    long long taken; // the bytes ReadString and ReadBlock have taken from it
    char path[PATH_SIZE];
};

char baseDir[LONG_PATH_SIZE];
bool baseKnown; // set and short enough to use
char pathPrefix[LONG_PATH_SIZE];
bool prefixFits = true;
char fullPath[PATH_SIZE];
char reportPath[2 * LONG_PATH_SIZE]; // a base and a prefix, each as long as kept, and a name
OpenStream openStreams[OPEN_STREAMS];

// The path a name stands for, also when it is too long to open, for the open reports.
const char* ReportPath(const char* name) {
    if (!name) name = "";
    if (name[0] && name[1] == ':') return name;
    // Cut to the buffer when it must be.
    if (std::snprintf(reportPath, sizeof reportPath, "%s%s%s", baseDir, pathPrefix, name) < 0)
        reportPath[0] = 0;
    return reportPath;
}

// The entry of an open stream, or null for one OpenFile did not open (or could not note).
OpenStream* FindStream(FILE* file) {
    if (file)
        for (OpenStream& entry : openStreams)
            if (entry.file == file) return &entry;
    return nullptr;
}

// Copies text into a field when it fits; false (and an empty field) when it does not.
bool CopyField(char* field, const char* text) {
    size_t length = std::strlen(text);
    if (length >= static_cast<size_t>(PATH_SIZE)) {
        field[0] = 0;
        return false;
    }
    std::memcpy(field, text, length + 1);
    return true;
}

// The open(2) flags of a stream mode ("rb", "w", "a+", ...).
int ModeFlags(const char* mode) {
    const bool update = std::strchr(mode, '+') != nullptr;
    if (mode[0] == 'w') return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    if (mode[0] == 'a') return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    return update ? O_RDWR : O_RDONLY;
}

// Why a path that is there is no regular file, in the words of the system's own error texts.
const char* KindText(mode_t mode) {
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISFIFO(mode)) return "Is a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device";
    if (S_ISSOCK(mode)) return "Is a socket";
    return "Not a regular file";
}

// Opens a regular file without ever waiting: anything else that is already there is refused
// before it is opened, and the open does not block, so that a pipe put in between is refused
// too once its type is seen. The descriptor (blocking again) and the file's size, or -1 with
// *problem set and *why saying what the system found.
int OpenRegular(const char* path, int flags, FileProblem* problem, const char** why,
                long long* size) {
    struct stat info;
    if (stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
        *problem = FILE_NOT_REGULAR;
        *why = KindText(info.st_mode);
        return -1;
    }
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, NEW_FILE_MODE);
    if (fd < 0) {
        *problem = FILE_CANNOT_OPEN;
        *why = std::strerror(errno);
        return -1;
    }
    if (fstat(fd, &info) != 0) {
        *why = std::strerror(errno);
        close(fd);
        *problem = FILE_CANNOT_OPEN;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        *why = KindText(info.st_mode);
        close(fd);
        *problem = FILE_NOT_REGULAR;
        return -1;
    }
    int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        *why = std::strerror(errno);
        close(fd);
        *problem = FILE_CANNOT_OPEN;
        return -1;
    }
    *problem = FILE_LOADED;
    *why = "";
    *size = info.st_size;
    return fd;
}

// Reads the whole regular file at path into a new bank named after it; a file larger than
// maxSize bytes is refused before a byte is read. An empty file gives FILE_EMPTY when
// optional, else goes to AllocBank, whose report of size 0 says why. *why says, in the
// system's words, why a file could not be opened, read or closed ("" otherwise).
void* LoadWhole(const char* path, bool optional, long long maxSize, FileProblem* problem,
                const char** why) {
    long long length = 0;
    if (!path[0]) {
        *problem = FILE_CANNOT_OPEN;
        *why = std::strerror(ENAMETOOLONG);
        return nullptr;
    }
    int fd = OpenRegular(path, O_RDONLY, problem, why, &length);
    if (fd < 0) return nullptr;
    if (length > maxSize || length > INT_MAX) {
        close(fd);
        *problem = length > maxSize ? FILE_TOO_LARGE : FILE_CANNOT_READ;
        *why = std::strerror(EFBIG);
        return nullptr;
    }
    int size = static_cast<int>(length);
    if (size == 0 && optional) {
        close(fd);
        *problem = FILE_EMPTY;
        return nullptr;
    }
    char* bank = static_cast<char*>(AllocBank(path, size));
    if (!bank) {
        close(fd);
        *problem = FILE_NO_BANK;
        return nullptr;
    }
    int done = 0;
    errno = 0;
    while (done < size) {
        ssize_t got = read(fd, bank + done, static_cast<size_t>(size - done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<int>(got);
    }
    if (done != size) {
        // A file that shrank while it was read ends early without an error number.
        *why = errno != 0 ? std::strerror(errno) : "The file ended early";
        close(fd);
        FreeBank(bank);
        *problem = FILE_CANNOT_READ;
        return nullptr;
    }
    if (close(fd) != 0) {
        *why = std::strerror(errno);
        FreeBank(bank);
        *problem = FILE_CANNOT_CLOSE;
        return nullptr;
    }
    *problem = FILE_LOADED;
    return bank;
}

} // namespace

// Reads the base directory once at start-up; one too long to use is kept for the reports.
void InitFiles() {
    char dir[PATH_SIZE];
    SetBaseDir(getcwd(dir, sizeof dir) ? dir : "");
}

void CloseFiles() {}

void GetCurrentDir(char* dest) {
    char dir[PATH_SIZE];
    if (!getcwd(dir, sizeof dir) || !CopyField(dest, dir)) dest[0] = 0;
}

// Sets the base directory, ending in '/'. An empty (unknown) directory or one too long for
// PATH_SIZE leaves the base unknown, and every relative path is refused.
void SetBaseDir(const char* dir) {
    baseKnown = false;
    baseDir[0] = 0;
    if (!dir || !dir[0]) return;
    size_t length = std::strlen(dir);
    if (length + 2 > sizeof baseDir) return;
    std::memcpy(baseDir, dir, length + 1);
    if (dir[length - 1] != '/') std::strcat(baseDir, "/");
    baseKnown = std::strlen(baseDir) < static_cast<size_t>(PATH_SIZE);
}

const char* BaseDir() {
    return baseKnown ? baseDir : "";
}

void SetPathPrefix(const char* prefix) {
    if (!prefix) prefix = "";
    size_t length = std::strlen(prefix);
    pathPrefix[0] = 0;
    if (length < sizeof pathPrefix) std::memcpy(pathPrefix, prefix, length + 1);
    prefixFits = length < static_cast<size_t>(PATH_SIZE);
}

const char* FullPath(const char* name) {
    if (!name) name = "";
    if (name[0] && name[1] == ':') return name;
    fullPath[0] = 0;
    if (!baseKnown || !prefixFits) return fullPath;
    size_t base = std::strlen(baseDir), prefix = std::strlen(pathPrefix);
    size_t length = std::strlen(name);
    if (base + prefix + length >= static_cast<size_t>(PATH_SIZE)) return fullPath;
    std::memcpy(fullPath, baseDir, base);
    std::memcpy(fullPath + base, pathPrefix, prefix);
    std::memcpy(fullPath + base + prefix, name, length + 1);
    return fullPath;
}

// Opens the name's full path; the path and the file's size are kept for StreamName and
// StreamSize while the stream is open.
FILE* OpenFile(const char* name, const char* mode) {
    char path[PATH_SIZE];
    CopyField(path, FullPath(name));
    if (!mode) mode = "rb";
    FileProblem problem = FILE_CANNOT_OPEN;
    const char* why = std::strerror(ENAMETOOLONG);
    long long size = -1;
    int fd = path[0] ? OpenRegular(path, ModeFlags(mode), &problem, &why, &size) : -1;
    FILE* file = fd >= 0 ? fdopen(fd, mode) : nullptr;
    if (!file) {
        if (fd >= 0) {
            why = std::strerror(errno);
            close(fd);
        }
        ReportErrorf("OpenFile() - Couldn't open file '%s': %s\n",
                     path[0] ? path : ReportPath(name), why);
        return nullptr;
    }
    for (OpenStream& entry : openStreams) {
        if (!entry.file) {
            entry.file = file;
            entry.size = size;
            entry.taken = 0;
            std::memcpy(entry.path, path, sizeof path);
            break;
        }
    }
    return file;
}

void CloseFile(FILE* file) {
    if (!file) return;
    for (OpenStream& entry : openStreams) {
        if (entry.file == file) {
            entry.file = nullptr;
            entry.size = 0;
            entry.taken = 0;
            entry.path[0] = 0;
        }
    }
    std::fclose(file);
}

const char* StreamName(FILE* file) {
    const OpenStream* entry = FindStream(file);
    return entry ? entry->path : "?";
}

long long StreamSize(FILE* file) {
    const OpenStream* entry = FindStream(file);
    return entry ? entry->size : -1;
}

long long StreamLeft(FILE* file) {
    const OpenStream* entry = FindStream(file);
    if (!entry || entry->size < 0 || entry->taken > entry->size) return -1;
    return entry->size - entry->taken;
}

// Reads up to and including the next NUL, keeping at most size - 1 characters; a NUL that
// follows the last kept character is consumed too. The result is the number of bytes taken
// from the stream: it is strlen(dest) + 1 exactly when a whole string was read.
int ReadString(FILE* file, char* dest, int size) {
    if (!file || !dest || size <= 0) return 0;
    int count = 0, kept = 0;
    // One lock for the whole string rather than one for every byte: a file of tiny chunks is
    // mostly chunk lines.
    flockfile(file);
    for (;;) {
        int c = getc_unlocked(file);
        if (c == EOF) break;
        if (c == 0) {
            ++count;
            break;
        }
        if (kept == size - 1) {
            std::ungetc(c, file);
            break;
        }
        dest[kept++] = static_cast<char>(c);
        ++count;
    }
    funlockfile(file);
    dest[kept] = 0;
    if (OpenStream* entry = FindStream(file)) entry->taken += count;
    return count;
}

int ReadBlock(FILE* file, void* dest, int n) {
    if (!file || !dest || n <= 0) return 0;
    const int got = static_cast<int>(std::fread(dest, 1, static_cast<size_t>(n), file));
    if (OpenStream* entry = FindStream(file)) entry->taken += got;
    return got;
}

// Loads the whole file into a new bank named after the full path; every failure is reported
// with the path and, after the report's own text, the system's reason.
void* LoadBank(const char* name) {
    char path[PATH_SIZE];
    CopyField(path, FullPath(name));
    FileProblem problem;
    const char* why = "";
    void* bank = LoadWhole(path, false, LLONG_MAX, &problem, &why);
    const char* shown = path[0] ? path : ReportPath(name);
    switch (problem) {
    case FILE_CANNOT_OPEN:
    case FILE_NOT_REGULAR:
        ReportErrorf("LoadBank() - Couldn't open file '%s': %s\n", shown, why);
        break;
    case FILE_CANNOT_READ:
    case FILE_TOO_LARGE: // not given without a limit
        ReportErrorf("LoadBank() - Couldn't read file '%s': %s\n", shown, why);
        break;
    case FILE_CANNOT_CLOSE:
        ReportErrorf("LoadBank() - Couldn't close file '%s': %s\n", shown, why);
        break;
    case FILE_LOADED:
    case FILE_EMPTY:   // not given when the file is required
    case FILE_NO_BANK: // reported by AllocBank
        break;
    }
    return bank;
}

void* LoadOptionalBank(const char* name, long long maxSize, FileProblem* problem) {
    char path[PATH_SIZE];
    CopyField(path, FullPath(name));
    const char* why = "";
    return LoadWhole(path, true, maxSize, problem, &why);
}

int ReadFileHead(const char* name, void* dest, int size) {
    char path[PATH_SIZE];
    CopyField(path, FullPath(name));
    FileProblem problem;
    const char* why = "";
    long long length = 0;
    const int fd =
        path[0] && dest && size > 0 ? OpenRegular(path, O_RDONLY, &problem, &why, &length) : -1;
    if (fd < 0) return -1;
    int done = 0;
    while (done < size) {
        ssize_t got = read(fd, static_cast<char*>(dest) + done, static_cast<size_t>(size - done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) done = -1;
        if (got <= 0) break;
        done += static_cast<int>(got);
    }
    close(fd);
    return done;
}
