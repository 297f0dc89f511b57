// audio.cpp - the sound of the web backend: Web Audio at the device's rate, fed by the
// engine's mixer.
//
// The page plays the sound at the mixer's own rate (the browser converts it to the device's)
// through a script processor of at most AUDIO_CHUNK_FRAMES sample frames and 30 ms, whose
// callback runs on the program's one thread between frames and asks WebMixAudio for each
// chunk: the browser keeps two chunks queued, under 60 ms. The browser lets the sound start
// only at the first tap or key, and the page makes its audio graph then; until then the frames
// mix the time that passed and throw it away (MixWhileSilent), so that voices end on time.
// After a second of silence the page puts the sound to rest (a running audio graph costs the
// browser as much as the game's own frames); the frames then mix the time that passes, and
// the first mix that is not silent is kept in `waiting` (WAITING_FRAMES sample frames) and the
// sound woken: its first chunks play what waited, so that no sound loses its start.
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
// Room for what is mixed while the sound wakes from rest (170 ms at 96 kHz).
constexpr int WAITING_FRAMES = 16384;

PlatAudioFn audioFn = nullptr;
int audioRate = 0;
int audioChannels = 1;
int16_t chunk[AUDIO_CHUNK_FRAMES * AUDIO_MAX_CHANNELS];
uint32_t silentMixedUntil = 0; // tick up to which the silent time has been mixed
uint32_t silentCarry = 0;      // ms * rate not yet turned into whole frames (< 1000)
int16_t waiting[WAITING_FRAMES * AUDIO_MAX_CHANNELS];
int waitingFrames = 0; // sample frames in `waiting`
int waitingRead = 0;   // of which played

// clang-format off
EM_JS(int, PageOpenAudio, (int channels, int rate, int chunkFrames), {
    return webPage.openAudio(channels, rate, chunkFrames);
});
EM_JS(int, PageAudioPlaying, (), { return webPage.audioPlaying() ? 1 : 0; });
EM_JS(int, PageAudioResting, (), { return webPage.audioResting() ? 1 : 0; });
EM_JS(void, PageWakeAudio, (), { webPage.wakeAudio(); });
EM_JS(void, PageCloseAudio, (), { webPage.closeAudio(); });
// clang-format on

bool Silent(const int16_t* samples, int count) {
    for (int i = 0; i < count; ++i)
        if (samples[i] != 0) return false;
    return true;
}

// Mixes `ms` milliseconds (with the carry of the last call) chunk by chunk; keeps the chunks
// in `waiting` from the first one that is not silent when `keep` is set.
void MixAway(uint32_t ms, bool keep) {
    const uint64_t total = uint64_t{silentCarry} + uint64_t{ms} * static_cast<uint32_t>(audioRate);
    int frames = static_cast<int>(total / 1000);
    silentCarry = static_cast<uint32_t>(total % 1000);
    while (frames > 0) {
        const int n = std::min(frames, AUDIO_CHUNK_FRAMES);
        audioFn(chunk, n, audioChannels);
        frames -= n;
        if (!keep || (waitingFrames == 0 && Silent(chunk, n * audioChannels))) continue;
        const int kept = std::min(n, WAITING_FRAMES - waitingFrames);
        std::copy(chunk, chunk + kept * audioChannels, waiting + waitingFrames * audioChannels);
        waitingFrames += kept;
    }
}

} // namespace

bool PlatOpenAudio(int* rate, int* channels, PlatAudioFn fn) {
    audioChannels = std::clamp(*channels, 1, AUDIO_MAX_CHANNELS);
    // The sound plays at the mixer's own rate (the browser converts to the device's); without
    // Web Audio the game runs silently, mixing on its own clock.
    audioRate = *rate;
    PageOpenAudio(audioChannels, audioRate, AUDIO_CHUNK_FRAMES);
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
    waitingFrames = waitingRead = 0;
    PageCloseAudio();
}

// One chunk of `frames` (at most AUDIO_CHUNK_FRAMES) mixed sample frames for the page to
// play, interleaved; the page reads them from the returned address.
// What waited while the sound woke comes first.
WEB_EXPORT int16_t* WebMixAudio(int frames) {
    frames = std::clamp(frames, 0, AUDIO_CHUNK_FRAMES);
    const int early = std::min(frames, waitingFrames - waitingRead);
    std::copy(waiting + waitingRead * audioChannels,
              waiting + (waitingRead + early) * audioChannels, chunk);
    waitingRead += early;
    if (waitingRead == waitingFrames) waitingRead = waitingFrames = 0;
    int16_t* rest = chunk + early * audioChannels;
    if (audioFn)
        audioFn(rest, frames - early, audioChannels);
    else
        std::fill(rest, rest + (frames - early) * audioChannels, int16_t{0});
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
    MixAway(ms, PageAudioResting() != 0);
    if (waitingFrames > 0) PageWakeAudio();
}

void MixTime(uint32_t ms) {
    if (audioFn) MixAway(ms, false);
}
