// speech.cpp - Swedish speech from espeak-ng, and reading the WAV files it writes.
//
// espeak-ng runs as a child process (posix_spawnp, no shell, so the text needs no quoting) and
// writes its WAV into a private temporary file, which is read back and removed.
// Depends on: wave.h, POSIX (posix_spawnp, waitpid, mkstemp), espeak-ng.
#include "datagen/kit/wave.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

void Fail(const std::string& message) {
    std::fprintf(stderr, "vorn-datagen: %s\n", message.c_str());
    std::exit(1);
}

uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> data;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return data;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    std::fclose(file);
    return data;
}

} // namespace

bool ReadWave(const std::vector<uint8_t>& image, std::vector<int16_t>* samples) {
    if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 ||
        std::memcmp(image.data() + 8, "WAVE", 4) != 0)
        return false;
    size_t pos = 12;
    bool format = false;
    while (pos + 8 <= image.size()) {
        const uint8_t* chunk = image.data() + pos;
        size_t size = Get32(chunk + 4);
        size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > image.size()) return false;
            // PCM, one channel, 16 bit at our rate: what espeak-ng writes.
            if (Get16(chunk + 8) != 1 || Get16(chunk + 10) != 1 ||
                Get32(chunk + 12) != static_cast<uint32_t>(SAMPLE_RATE) || Get16(chunk + 22) != 16)
                return false;
            format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format) return false;
            // A writer that streamed may leave the size too big: take what is there.
            size_t available = image.size() - body;
            if (size > available) size = available;
            samples->resize(size / 2);
            for (size_t i = 0; i < size / 2; i++)
                (*samples)[i] = static_cast<int16_t>(Get16(image.data() + body + 2 * i));
            return true;
        }
        pos = body + size + (size & 1);
    }
    return false;
}

std::vector<int16_t> Speak(const std::string& text, int speed, int pitch) {
    char path[] = "/tmp/vorn-datagen-speech-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) Fail(std::string("cannot make a temporary file: ") + std::strerror(errno));
    close(fd);
    std::string speedArg = std::to_string(speed), pitchArg = std::to_string(pitch);
    // posix_spawnp takes the arguments as char* but leaves them unchanged.
    std::vector<char*> argv = {const_cast<char*>("espeak-ng"),
                               const_cast<char*>("-v"),
                               const_cast<char*>("sv"),
                               const_cast<char*>("-s"),
                               speedArg.data(),
                               const_cast<char*>("-p"),
                               pitchArg.data(),
                               const_cast<char*>("-w"),
                               path,
                               const_cast<char*>(text.c_str()),
                               nullptr};
    pid_t pid;
    int error = posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        unlink(path);
        Fail("espeak-ng is needed for the spoken samples but could not be started (" +
             std::string(std::strerror(error)) + "); install it with scripts/deps");
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::vector<uint8_t> image = ReadFile(path);
    unlink(path);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("espeak-ng failed on \"" + text + "\" (is espeak-ng installed? run scripts/deps)");
    std::vector<int16_t> samples;
    if (!ReadWave(image, &samples) || samples.empty())
        Fail("espeak-ng wrote no usable 22050 Hz mono 16-bit sound for \"" + text + "\"");
    return samples;
}
