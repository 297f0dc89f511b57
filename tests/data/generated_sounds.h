// generated_sounds.h - reading and measuring the sounds of the generated data tree
// (build/data) for the data tests: a sample's 16-bit samples, its level in dB of full scale,
// and the quiet stretches inside a voice.
// Depends on: the engine's WAVE parser (app/services/wave.h), the build folder (VORN_BUILD_DIR).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/services/wave.h"

// The mixer's rate, the rate of every generated sound.
constexpr int kSoundRate = 22050;

// The samples of a WAVE file (empty when it is not one or cannot be read).
inline std::vector<int16_t> WaveFileSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), {});
    WaveInfo info{};
    if (image.empty() || ParseWave(image.data(), (uint32_t)image.size(), &info) != 1) return {};
    const int16_t* pcm = reinterpret_cast<const int16_t*>(info.data);
    return std::vector<int16_t>(pcm, pcm + info.dataSize / 2);
}

// The samples of the generated sound data/<mode>/audio/<name>.
inline std::vector<int16_t> GeneratedSamples(const std::string& mode, const std::string& name) {
    return WaveFileSamples(std::string(VORN_BUILD_DIR) + "/data/" + mode + "/audio/" + name);
}

// The RMS level of samples in dB of full scale: of them all, or of the loudest 50 ms.
inline double LevelDb(const std::vector<int16_t>& pcm, bool loudestWindow) {
    const size_t window =
        loudestWindow ? std::min(pcm.size(), (size_t)kSoundRate / 20) : pcm.size();
    if (window == 0) return -200;
    double sum = 0, best = 0;
    for (size_t i = 0; i < pcm.size(); i++) {
        sum += (double)pcm[i] * pcm[i];
        if (i >= window) sum -= (double)pcm[i - window] * pcm[i - window];
        if (i + 1 >= window) best = std::max(best, sum);
    }
    return 10 * std::log10(best / window / (32768.0 * 32768.0) + 1e-20);
}

// The lengths in milliseconds of the quiet stretches between a voice's first and last sound:
// runs of samples below -40 dB of full scale (328) at least minMs long.
inline std::vector<double> QuietStretchesMs(const std::vector<int16_t>& pcm, double minMs) {
    std::vector<double> stretches;
    size_t first = 0, last = pcm.size();
    while (first < last && std::abs(pcm[first]) < 328)
        first++;
    while (last > first && std::abs(pcm[last - 1]) < 328)
        last--;
    size_t run = 0;
    for (size_t i = first; i < last; i++) {
        if (std::abs(pcm[i]) < 328) {
            run++;
            continue;
        }
        if (run * 1000.0 / kSoundRate >= minMs) stretches.push_back(run * 1000.0 / kSoundRate);
        run = 0;
    }
    return stretches;
}
