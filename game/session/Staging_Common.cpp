// What the staged sequences share: the palette fade, hiding and restoring the scene, the player entity,
// the session's play time and the centred card text.

#include "Staging_Common.h"

#include <cmath>
#include <vector>

#include "BGMusicComponent.h"
#include "HUDComponent.h"
#include "NBaseGame.h"
#include "NEntity.h"
#include "NFont.h"
#include "NLocMgr.h"
#include "NM2Tune.h"
#include "NStreamingAudio_NMS.h"
#include "NRenderPassInterface.h"
#include "NRenderer.h"
#include "NSubPalMgr.h"
#include "NTimedSubroutine.h"
#include "QuenorGame.h"
#include "SessionCounters.h"

namespace Staging {

namespace {

// The helpers here keep no state between calls: what they change lives in the engine's renderer,
// palette fade, HUD and music, which they look up anew at each call. HideScene switches the room
// view and the HUD off together, and they stay off until RestoreScene or ShowScene; those two
// differ only in the fade they leave behind. Wrapped text is laid out and cut into lines first,
// then each line is centred and drawn the way a single text is.
void SetScenePassVisible(bool visible) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr) return;
    if (NRenderPassInterface* const pass = renderer->GetRenderPass<NRenderPassInterface>(NHashedString(kScenePass))) pass->visible = visible;
}

}  // namespace

// Sequences call this from their constructors, so the fields are set before Init. The mask picks
// the update passes: the death sequence asks for the fixed steps alone, the boss intro for two
// groups, and the latter must tell in Update which pass it is in.
void Configure(NTimedSubroutine& sequence, char const* name, float timeLimit, uint8_t groupMask) {
    sequence.timeLimit = timeLimit;
    sequence.elapsedTime = 0.0f;
    sequence.groupMask = groupMask;
    sequence.blocksGameInput = false;
    sequence.skippableAfter = -1.0f;
    sequence.priority = 0;
    sequence.name = NHashedString(name);
}

float Clamp01(float value) {
    // The negated test catches NaN, which fails every comparison. Written as value <= 0, it would
    // let NaN through to the next line, which would turn it into 1, a full fade.
    if (!(value > 0.0f)) return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

void SetFade(float level) {
    // Clamping here lets callers pass a plain ratio of elapsed to total time, which can run a
    // little past 1 on the last step.
    if (NSubPalMgr* const palettes = NSubPalMgr::GetInstance()) palettes->SetFadeLevel(Clamp01(level));
}

float GetFade() {
    NSubPalMgr const* const palettes = NSubPalMgr::PeekInstance();
    return palettes != nullptr ? palettes->GetFadeLevel() : 0.0f;
}

void HideScene() {
    SetFade(1.0f);
    SetScenePassVisible(false);
    // The suppression is set under a key, so the calls that lift it must pass the same one.
    HUDComponent::SetSuppression(GetPlayer(), NHashedString(kHUDSuppression), true);
}

void RestoreScene() {
    SetScenePassVisible(true);
    HUDComponent::SetSuppression(GetPlayer(), NHashedString(kHUDSuppression), false);
    SetFade(1.0f);
}

void ShowScene() {
    SetScenePassVisible(true);
    HUDComponent::SetSuppression(GetPlayer(), NHashedString(kHUDSuppression), false);
    SetFade(0.0f);
}

NEntity* GetPlayer() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? CastRelated<NEntity>(game->GetPlayerEntity().GetObject()) : nullptr;
}

float SessionPlayTime() {
    QuenorGame* const game = QuenorGame::GetInstance();
    NEntity* const session = game != nullptr ? game->GetSessionEventEntity() : nullptr;
    PlayTimeComponent const* const clock = session != nullptr ? session->GetComponent<PlayTimeComponent>() : nullptr;
    // A clock standing at 0 stays distinct from no clock at all, which gives -1.
    return clock != nullptr ? clock->PlayTime : -1.0f;
}

void SetPlayerMusic(bool enabled) {
    NEntity* const player = GetPlayer();
    if (BGMusicComponent* const music = player != nullptr ? player->GetComponent<BGMusicComponent>() : nullptr) music->SetEnabled(enabled);
}

void RestoreRoomTune() {
    QuenorGame* const game = QuenorGame::GetInstance();
    NEntity* const player = GetPlayer();
    BGMusicComponent* const music = player != nullptr ? player->GetComponent<BGMusicComponent>() : nullptr;
    // This only chooses the tune; whether the music is on is left to SetPlayerMusic.
    if (game != nullptr && music != nullptr) music->SetTune(game->world.roomMusic);
}

void PlayTune(char const* file, char const* name) {
    QuenorGame* const game = QuenorGame::GetInstance();
    NStreamingAudio_NMS* const stream = game != nullptr ? dynamic_cast<NStreamingAudio_NMS*>(game->MultiSynthStream) : nullptr;
    if (stream != nullptr) stream->PlayTune(NM2Tune(file), NHashedString(name), NStreamingAudio_NMS::kKindMusic);
}

NString CardString(char const* section, char const* key) {
    return NLocMgr::GetInstance()->GetString(NHashedString("QuenorGame"), NHashedString(section), NHashedString(key));
}

// A width of 101 leaves 155 units, half of which is 77.5, so the text starts at 77.
float CardTextX(float width) {
    // The integer part keeps every glyph on whole console pixels.
    return std::trunc((kCardWidth - width) * 0.5f);
}

void DrawCardText(NString const& text, float y) {
    NBaseGame* const game = NBaseGame::GetInstance();
    NFont* const font = game != nullptr ? game->GetDefaultInGameFont() : nullptr;
    if (font == nullptr || text.length <= 0) return;
    NFontParams params;
    // Only the string part of the parameters is assigned; the rest keep the values they were
    // constructed with.
    static_cast<NString&>(params) = text;  // the whole text, inline-image escapes included
    NColor32 const grey(kCardGrey, kCardGrey, kCardGrey, 255);
    params.topColor = grey;
    params.bottomColor = grey;
    float width = 0.0f, height = 0.0f;
    // The position depends on the measured width, so measuring has to come before x is set.
    font->MeasureString(params, &width, &height);
    params.x = CardTextX(width);
    params.y = y;
    font->DrawString(params);
}

float DrawCardTextWrapped(NString const& text, float y) {
    NBaseGame* const game = NBaseGame::GetInstance();
    NFont* const font = game != nullptr ? game->GetDefaultInGameFont() : nullptr;
    if (font == nullptr || text.length <= 0) return 0.0f;
    // The layout writes a line break in place of the space before each word that wraps (on a copy with room
    // for an inline image cut at its end).
    std::vector<char> laid(text.text, text.text + text.length);
    laid.resize(static_cast<size_t>(text.length) + 1 + kInlineImagePayloadSize, 0);
    float width = 0.0f, height = 0.0f;
    // The wrap width is 256 - 2 * 8 = 240 units.
    font->LayoutString(laid.data(), text.length, &width, &height, true, 1.0f, 1.0f, kCardWidth - 2.0f * kCardMargin, kCardHeight, 1.0f);
    float const lineHeight = static_cast<float>(font->GetLineHeight());
    int lines = 0;
    int start = 0;
    // The loop runs one index past the text, so the last line, which no line feed ends, is drawn
    // too.
    for (int i = 0; i <= text.length; ++i) {
        // An inline image's payload is no text: a line-feed byte in it breaks no line.
        if (i < text.length && static_cast<unsigned char>(laid[static_cast<size_t>(i)]) == kInlineImageMarker) {
            i += kInlineImagePayloadSize;
            // Stopping at the last character makes the loop's increment land exactly on the text's
            // length, where the last line is drawn. A larger index would end the loop with that
            // line lost.
            if (i >= text.length) i = text.length - 1;  // an escape cut short ends the text
            continue;
        }
        if (i < text.length && laid[static_cast<size_t>(i)] != '\n') continue;
        // An empty line draws nothing but still counts. For "A", two line feeds and "B", A is
        // drawn at y, B at y plus two line heights, and the result is three line heights.
        if (i > start) DrawCardText(NString(laid.data() + start, i - start), y + lineHeight * static_cast<float>(lines));
        ++lines;
        start = i + 1;
    }
    return lineHeight * static_cast<float>(lines);
}

}  // namespace Staging
