// audio.cpp - the audio device of the SDL backend: signed 16-bit samples at the rate and
// channel count the device takes, AUDIO_BUFFER_FRAMES frames a callback, filled by the
// engine's mixer on SDL's audio thread.
// Depends on: SDL2, the platform contract, sdl_local.h (the leak check's libraries).
#include <SDL.h>

#include "backends/sdl/sdl_local.h"
#include "platform/platform.h"

namespace {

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

} // namespace

bool PlatOpenAudio(int* rate, int* channels, PlatAudioFn fn) {
    if (audioDevice) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = *rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(*channels);
    want.samples = AUDIO_BUFFER_FRAMES;
    want.callback = AudioCallback;
    audioFn = fn;
    audioDevice =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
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
