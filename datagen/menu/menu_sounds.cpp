// menu_sounds.cpp - the main menu's sounds: the click of a button and the tick when the pointer
// enters one.
//
// Depends on: synth.h (the sound kit), random.h (noise), art.h (MakeMenuSounds), the menu's
// sample names (games/menu/menu_assets.h).
#include "datagen/kit/art.h"
#include "datagen/kit/random.h"
#include "datagen/kit/synth.h"
#include "datagen/makers.h"

#include "games/menu/menu_assets.h"

namespace {

Buf Click() {
    Buf b(Samples(0.07), 0);
    Random noise(RandomAlgorithm::XORSHIFT, 11);
    AddGlide(b, 0, 0.07, 2200, 1400, 0.7, 90);
    AddGlide(b, 0, 0.05, 900, 700, 0.5, 120);
    for (int i = 0; i < Samples(0.006); i++)
        b[i] += 0.6f * noise.Signed() * (1.0f - static_cast<float>(i) / 132.0f);
    return b;
}

Buf Tick() {
    Buf b(Samples(0.035), 0);
    AddGlide(b, 0, 0.035, 3200, 2900, 0.6, 180);
    return b;
}

} // namespace

void MakeMenuSounds(const std::string& audioDir) {
    SaveSound(audioDir, MENU_CLICK_SAMPLE, Click(), 0.7);
    SaveSound(audioDir, MENU_HOVER_SAMPLE, Tick(), 0.35);
}
