/*
 * Chooses between a normal tune and an override and plays the result under one fixed name on the
 * shared music stream. Changing the effective tune stops the old one and arms StartDelay, which
 * PostTick counts down before calling StartCurrentTune; an override may skip the wait. The
 * override wins while it isn't empty.
 */
#include "BGMusicComponent.h"

#include "GameServices.h"
#include "NBaseGame.h"
#include "NCore.h"
#include "NLogger.h"
#include "NM2Tune.h"
#include "NStringMgr.h"
#include "NStreamingAudio_NMS.h"

namespace {

NStreamingAudio_NMS* MusicStream() {
    GameServices const& services = GetGameServices();
    return services.getMusicStream != nullptr ? services.getMusicStream() : nullptr;
}

void StopBackgroundTune() {
    if (NStreamingAudio_NMS* const stream = MusicStream()) stream->StopTune(BGMusicComponent::TuneName());
}

}  // namespace

NHashedString BGMusicComponent::GetSerialDataTag() {
    static NHashedString const tag("BGMusic");
    return tag;
}

NHashedString const& BGMusicComponent::TuneName() {
    static NHashedString const name("BGMusicTune");
    return name;
}

NString BGMusicComponent::GetCurrentTune() const { return OverrideTune.length > 0 ? OverrideTune : Tune; }

void BGMusicComponent::StartCurrentTune() {
    NString tune = GetCurrentTune();
    if (tune.length == 0) return;
    // The extension is added only when missing, so tunes may be named with or without it, in any
    // letter case.
    if (!tune.Right(4).EqualsNoCase(".nm2")) tune += ".nm2";
    GameServices const& services = GetGameServices();
    NString const path = services.resolveContentPath != nullptr ? services.resolveContentPath(tune) : NString();
    // A tune no content holds would start as silence that blocks the name; nothing starts instead.
    if (path.length == 0) {
        LogLine(FormatString("BGMusic: no content holds the tune \"%s\"; nothing plays", tune.text));
        return;
    }
    NStreamingAudio_NMS* const stream = MusicStream();
    if (stream == nullptr) return;
    NM2Tune const loaded(path.text);
    // Which file the background music is: the stream keeps only the tune's rows.
    LogLine(FormatString("BGMusic: plays \"%s\"", path.text));
    stream->PlayTune(loaded, TuneName(), kMusicVolume);
}

void BGMusicComponent::SetEnabled(bool enabled) {
    if (enabled == Enabled) return;
    Enabled = enabled;
    // Enabling restarts the full delay; disabling only holds the countdown and doesn't stop a tune
    // already playing.
    if (enabled) StartDelay = kStartDelay;
}

void BGMusicComponent::SetTune(NString const& tune) {
    if (tune == GetCurrentTune()) return;
    Tune = tune;
    // Under an override the new tune is only remembered; what plays now goes on undisturbed.
    if (OverrideTune.length > 0) return;
    StartDelay = kStartDelay;
    StopBackgroundTune();
}

void BGMusicComponent::SetOverrideTune(NString const& tune, bool playNow) {
    if (tune == GetCurrentTune()) return;
    OverrideTune = tune;
    if (playNow) {
        // Cancels a pending countdown, which would otherwise start the tune a second time from
        // PostTick.
        StartDelay = -1.0f;
        if (GetCurrentTune().length == 0) return;
        StopBackgroundTune();
        StartCurrentTune();
        return;
    }
    StartDelay = kStartDelay;
    StopBackgroundTune();
}

void BGMusicComponent::PostTick(uint8_t group, float step) {
    if ((group & kTickGroupGameFrame) == 0) return;
    // The frame step is already slowed by time dilation (and 0 while paused); the pause is in unslowed time.
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    float const scale = game != nullptr ? game->GetTimeScale() : 1.0f;
    // A step of 0.008 at scale 0.5 counts as 0.016; a scale of 0 counts nothing and avoids the
    // division.
    float const unslowed = scale > 0.0f ? step / scale : 0.0f;
    // Zero or less means nothing is pending, so each countdown starts the tune once.
    if (!Enabled || StartDelay <= 0.0f) return;
    StartDelay -= unslowed;
    if (StartDelay <= 0.0f) StartCurrentTune();
}
