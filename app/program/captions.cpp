// captions.cpp - the caption of the spoken line now playing.
//
// Owns the player's choice, the caption playing (whether shown or not), its voice while it
// plays, the frames it has been up, and what was last handed to the backend. The table is the
// generator's (captions.inc); a sample is matched by its name, which the generator keeps unique.
// Depends on: sound, the report, the platform, captions.inc.
#include "app/program/captions.h"

#include <cstring>

#include "app/services/sound.h"
#include "core/report.h"
#include "platform/platform.h"

#include "captions.inc"

namespace {

constexpr int CAPTION_COUNT = static_cast<int>(sizeof CAPTION_TEXTS / sizeof CAPTION_TEXTS[0]);

bool wanted = false;
int playing = NO_CAPTION;    // the caption of the spoken sample last started, until it ends
int playingVoice = NO_VOICE; // its voice, until that has ended
int playingTicks = 0;
int shown = NO_CAPTION; // what the backend was last told
bool shownOn = false;

// Hands a change of the caption shown, or of captions being on, to the trace and the backend.
void Show() {
    const bool on = CaptionsOn();
    const int now = on ? playing : NO_CAPTION;
    if (now == shown && on == shownOn) return;
    if (now != shown) {
        if (now == NO_CAPTION)
            Trace("caption none");
        else
            Trace("caption %s %s", CAPTION_TEXTS[now].sample, CAPTION_TEXTS[now].text);
    }
    shown = now;
    shownOn = on;
    PlatShowCaption(shown, shownOn);
}

// A spoken sample started (its caption replaces the one playing), or every sample is gone (a
// mode switch: the caption ends at once).
void SampleStarted(const char* name, int voice) {
    if (!name) {
        playing = NO_CAPTION;
        Show();
        return;
    }
    for (int i = 0; i < CAPTION_COUNT; ++i)
        if (std::strcmp(CAPTION_TEXTS[i].sample, name) == 0) {
            playing = i;
            playingVoice = voice;
            playingTicks = 0;
            Show();
            return;
        }
}

} // namespace

void InitCaptions() {
    SetSampleStartHook(SampleStarted);
}

void SetCaptionsWanted(bool on) {
    wanted = on;
    Show();
}

void ToggleCaptions() {
    SetCaptionsWanted(!wanted);
}

bool CaptionsOn() {
    return wanted || SoundMuted() || !SoundDeviceOpen();
}

void StepCaptions() {
    if (playing != NO_CAPTION) {
        ++playingTicks;
        // The voice is released in the frame after it ends; its slot may play another sample
        // later, so it is forgotten once seen ended.
        if (playingVoice != NO_VOICE && !VoicePlaying(playingVoice)) playingVoice = NO_VOICE;
        if (playingVoice == NO_VOICE && playingTicks >= CAPTION_SHORTEST_TICKS)
            playing = NO_CAPTION;
    }
    Show();
}

void RefreshCaptions() {
    Show();
}

int ShownCaption() {
    return shown;
}

const char* CaptionTextOf(int caption) {
    return caption >= 0 && caption < CAPTION_COUNT ? CAPTION_TEXTS[caption].text : "";
}

void ResetCaptions() {
    wanted = false;
    playing = NO_CAPTION;
    playingVoice = NO_VOICE;
    playingTicks = 0;
    shown = NO_CAPTION;
    shownOn = false;
}
