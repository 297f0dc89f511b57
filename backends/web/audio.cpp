// audio.cpp - the sound of the web backend: Web Audio at the device's rate, fed by the
// engine's mixer.
//
// The page plays the sound through a script processor of AUDIO_CHUNK_FRAMES sample frames,
// whose callback runs on the program's one thread between frames and asks WebMixAudio for
// each chunk: the browser keeps two chunks queued, under 60 ms at 44.1 kHz and above. The
// browser lets the sound start only at the first tap or key; until then the frames mix the
// time that passed and throw it away (MixWhileSilent), so that voices end on time.
// Depends on: emscripten, the platform contract, web_local.h, the page (window.webPage).
#include <algorithm>
#include <cstdint>

#include <emscripten/emscripten.h>

#include "backends/web/web_local.h"
#include "platform/platform.h"

namespace {

constexpr int AUDIO_CHUNK_FRAMES = 1024;
constexpr int AUDIO_MAX_CHANNELS = 2;
// The most of silent time mixed away in one frame (after a long pause, the rest is skipped).
constexpr uint32_t SILENT_MIX_LIMIT_MS = 200;

PlatAudioFn audioFn = nullptr;
int audioRate = 0;
int audioChannels = 1;
int16_t chunk[AUDIO_CHUNK_FRAMES * AUDIO_MAX_CHANNELS];
uint32_t silentMixedUntil = 0; // tick up to which the silent time has been mixed
uint32_t silentCarry = 0;      // ms * rate not yet turned into whole frames (< 1000)

// clang-format off
EM_JS(int, PageOpenAudio, (int channels, int chunkFrames), {
    return webPage.openAudio(channels, chunkFrames);
});
EM_JS(int, PageAudioPlaying, (), { return webPage.audioPlaying() ? 1 : 0; });
EM_JS(void, PageCloseAudio, (), { webPage.closeAudio(); });
// clang-format on

} // namespace

bool PlatOpenAudio(int* rate, int* channels, PlatAudioFn fn) {
    audioChannels = std::clamp(*channels, 1, AUDIO_MAX_CHANNELS);
    const int deviceRate = PageOpenAudio(audioChannels, AUDIO_CHUNK_FRAMES);
    // Without Web Audio the game runs silently, mixing on its own clock.
    audioRate = deviceRate > 0 ? deviceRate : *rate;
    *rate = audioRate;
    *channels = audioChannels;
    audioFn = fn;
    silentMixedUntil = PlatTicks();
    silentCarry = 0;
    return true;
}

void PlatLockAudio() {}
void PlatUnlockAudio() {}

void PlatCloseAudio() {
    audioFn = nullptr;
    PageCloseAudio();
}

// One chunk of `frames` (at most AUDIO_CHUNK_FRAMES) mixed sample frames for the page to
// play, interleaved; the page reads them from the returned address.
WEB_EXPORT int16_t* WebMixAudio(int frames) {
    frames = std::clamp(frames, 0, AUDIO_CHUNK_FRAMES);
    if (audioFn)
        audioFn(chunk, frames, audioChannels);
    else
        std::fill(chunk, chunk + frames * audioChannels, int16_t{0});
    return chunk;
}

void MixWhileSilent(uint32_t now) {
    if (!audioFn || PageAudioPlaying()) {
        silentMixedUntil = now;
        silentCarry = 0;
        return;
    }
    const uint32_t ms = std::min(now - silentMixedUntil, SILENT_MIX_LIMIT_MS);
    silentMixedUntil = now;
    const uint64_t total = uint64_t{silentCarry} + uint64_t{ms} * static_cast<uint32_t>(audioRate);
    int frames = static_cast<int>(total / 1000);
    silentCarry = static_cast<uint32_t>(total % 1000);
    while (frames > 0) {
        const int n = std::min(frames, AUDIO_CHUNK_FRAMES);
        audioFn(chunk, n, audioChannels);
        frames -= n;
    }
}
