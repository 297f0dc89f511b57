// audio.cpp - the audio device of the SDL backend: signed 16-bit samples at the rate and
// channel count the device takes, AUDIO_BUFFER_FRAMES frames a callback, filled by the
// engine's mixer on SDL's audio thread. While the device is looked for, standard error is held
// in a temporary file: the libraries below SDL print lines of their own about a missing sound
// card ("ALSA lib ... cannot find card '0'"), which are dropped when no device is found (the
// sound service's own line says so) and passed on when one is.
// Depends on: SDL2, the platform contract, POSIX descriptors, sdl_local.h (the leak check's
// libraries).
#include <SDL.h>

#include <cstdio>
#include <unistd.h>

#include "backends/sdl/sdl_local.h"
#include "platform/platform.h"

namespace {

// Standard error as it was while it is held, and what was written meanwhile.
struct HeldStderr {
    int saved = -1;
    FILE* held = nullptr;
};

// Sends standard error to a temporary file until ReleaseStderr; nothing is held when that
// cannot be made.
HeldStderr HoldStderr() {
    HeldStderr hold;
    std::fflush(stderr);
    hold.held = std::tmpfile();
    if (!hold.held) return hold;
    hold.saved = dup(STDERR_FILENO);
    if (hold.saved < 0 || dup2(fileno(hold.held), STDERR_FILENO) < 0) {
        if (hold.saved >= 0) close(hold.saved);
        std::fclose(hold.held);
        return HeldStderr{};
    }
    return hold;
}

// Gives standard error back and, when show is set, writes to it what was held.
void ReleaseStderr(HeldStderr& hold, bool show) {
    if (!hold.held) return;
    std::fflush(stderr);
    dup2(hold.saved, STDERR_FILENO);
    close(hold.saved);
    if (show) {
        std::rewind(hold.held);
        char buffer[512];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, hold.held)) > 0;)
            std::fwrite(buffer, 1, n, stderr);
        std::fflush(stderr);
    }
    std::fclose(hold.held);
    hold = HeldStderr{};
}

constexpr int AUDIO_BUFFER_FRAMES = 512;

SDL_AudioDeviceID audioDevice = 0;
PlatAudioFn audioFn = nullptr;
int audioChannels = 1;

void AudioCallback(void*, Uint8* stream, int len) {
    int frames = len / (static_cast<int>(sizeof(int16_t)) * audioChannels);
    if (audioFn) {
        audioFn(reinterpret_cast<int16_t*>(stream), frames, audioChannels);
    } else {
        SDL_memset(stream, 0, static_cast<size_t>(len));
    }
}

// Looks for the device with standard error held (see above).
SDL_AudioDeviceID FindAudioDevice(const SDL_AudioSpec& want, SDL_AudioSpec* have) {
    HeldStderr hold = HoldStderr();
    SDL_AudioDeviceID device = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        device =
            SDL_OpenAudioDevice(nullptr, 0, &want, have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    ReleaseStderr(hold, device != 0);
    return device;
}

} // namespace

bool PlatOpenAudio(int* rate, int* channels, PlatAudioFn fn) {
    if (audioDevice) return true;
    SDL_AudioSpec want{}, have{};
    want.freq = *rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(*channels);
    want.samples = AUDIO_BUFFER_FRAMES;
    want.callback = AudioCallback;
    audioFn = fn;
    audioDevice = FindAudioDevice(want, &have);
    if (!audioDevice) {
        // The audio subsystem stays up until SDL_Quit: shutting it down here would join
        // SDL's device-watching thread, which sleeps in 100 ms steps and so would hold up
        // the first picture by as much on a machine without a sound card.
        audioFn = nullptr;
        return false;
    }
    audioChannels = have.channels > 0 ? have.channels : 1;
    *rate = have.freq;
    *channels = audioChannels;
    SDL_PauseAudioDevice(audioDevice, 0);
    return true;
}

void PlatLockAudio() {
    if (audioDevice) SDL_LockAudioDevice(audioDevice);
}

void PlatUnlockAudio() {
    if (audioDevice) SDL_UnlockAudioDevice(audioDevice);
}

void PlatCloseAudio() {
    if (!audioDevice) return;
    // The sound driver SDL loaded goes with the subsystem; the leak check at exit needs it.
    KeepLibrariesForTheLeakCheck();
    SDL_CloseAudioDevice(audioDevice);
    audioDevice = 0;
    audioFn = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
