// speech.cpp - Swedish speech from espeak-ng.
//
// espeak-ng runs as a child process (posix_spawnp, no shell, so the text needs no quoting) and
// writes its WAV into a private temporary file, which is read back with the engine's WAVE reader
// and removed.
// Depends on: speech.h, fail.h, the WAVE reader (app/services/wave.h) and the mixer's rate
// (app/services/sound.h), POSIX (posix_spawnp, waitpid, mkstemp), espeak-ng.
#include "datagen/kit/speech.h"

#include "datagen/kit/fail.h"
#include "app/services/sound.h"
#include "app/services/wave.h"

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

// The samples of a WAVE image in the mixer's own format (what espeak-ng writes); none when it
// is another format or no WAVE at all. espeak-ng streams its file, so the sizes in its header
// may claim more than there is: the frames that are there are taken.
std::vector<int16_t> MixerSamples(const std::vector<uint8_t>& image) {
    WavePlan plan{};
    const WaveStatus status =
        PlanWave(image.data(), static_cast<uint32_t>(image.size()), MIXER_RATE, 1, &plan);
    const WaveFormat& source = plan.source;
    if ((status != WAVE_OK && status != WAVE_CUT) || source.encoding != WAVE_SIGNED ||
        source.bytes != 2 || source.channels != 1 || source.rate != MIXER_RATE)
        return {};
    std::vector<int16_t> samples(static_cast<size_t>(plan.outFrames));
    ConvertWave(plan, samples.data());
    return samples;
}

} // namespace

std::vector<int16_t> Speak(const std::string& text, const std::vector<std::string>& options,
                           int speed) {
    char path[] = "/tmp/vorn-datagen-speech-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) Fail("cannot make a temporary file: %s", std::strerror(errno));
    close(fd);
    std::vector<std::string> args = {"espeak-ng"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-s", std::to_string(speed), "-w", path, text});
    // posix_spawnp takes the arguments as char* but leaves them unchanged.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid;
    int error = posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        unlink(path);
        Fail("espeak-ng is needed for the spoken samples but could not be started (%s); "
             "install it with scripts/deps",
             std::strerror(error));
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::vector<uint8_t> image = ReadFile(path);
    unlink(path);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("espeak-ng failed on \"%s\" (is espeak-ng installed? run scripts/deps)", text.c_str());
    std::vector<int16_t> samples = MixerSamples(image);
    if (samples.empty())
        Fail("espeak-ng wrote no usable 22050 Hz mono 16-bit sound for \"%s\"", text.c_str());
    return samples;
}
