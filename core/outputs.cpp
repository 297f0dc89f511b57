// outputs.cpp - closing written files with every write checked; see outputs.h.
#include "core/outputs.h"

#include <cerrno>
#include <cstring>

int FlushOutput(FILE* stream) {
    errno = 0;
    if (std::fflush(stream) == 0) return 0;
    return errno != 0 ? errno : EIO;
}

int CloseOutput(FILE* stream) {
    if (!stream) return 0;
    // A write that failed earlier left only the flag; the flush of what is still buffered, and
    // the close, give their own error numbers.
    int error = std::ferror(stream) ? EIO : 0;
    errno = 0;
    if (std::fflush(stream) != 0 && (error == 0 || errno != 0)) error = errno != 0 ? errno : EIO;
    errno = 0;
    if (std::fclose(stream) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    return error;
}

void ReportOutputFailure(const char* program, const char* what, const char* path, int error) {
    std::fprintf(stderr, "%s: couldn't write %s '%s': %s\n", program, what, path,
                 std::strerror(error));
}
