#pragma once
// What the staged sequences (death, game over, title card, level intro, level complete, boss intro) share:
// the palette fade, hiding and restoring the scene, the player entity, the play time and the card text.

#include <cstdint>

#include "NHandle.h"
#include "NHashedString.h"
#include "NString.h"

class NEntity;
class NTimedSubroutine;

namespace Staging {

// The room view's pass: switched off while a card hides the scene.
constexpr char const* kScenePass = "Room View";
// The reason the player's HUD stays hidden while a card shows.
constexpr char const* kHUDSuppression = "StagingSuppression";
// Card texts are laid out on the console picture, this many units wide.
constexpr float kCardWidth = 256.0f;
constexpr float kCardHeight = 240.0f;
// Every card text is drawn opaque near-white: the console palette's brightest grey.
constexpr unsigned char kCardGrey = 248;

// The settings every staged sequence shares: elapsed time 0, not skippable, game input not blocked,
// priority 0; with its own name, time limit and update group.
void Configure(NTimedSubroutine& sequence, char const* name, float timeLimit, uint8_t groupMask);

float Clamp01(float value);          // NaN counts as 0
void SetFade(float level);           // the palette fade level: 0 normal picture, 1 fully faded
float GetFade();                     // the current fade level (0 without a palette manager)
void HideScene();                    // fade 1, the room view off, the HUD held back
void RestoreScene();                 // the room view on, the HUD let go, fade 1 (what follows fades in)
void ShowScene();                    // the room view on, the HUD let go, fade 0: the picture of play
NEntity* GetPlayer();                // the application's player entity, or null
float SessionPlayTime();             // the session's play time, -1 without a session-event clock
void SetPlayerMusic(bool enabled);   // the player's background music on or off, when it has one
void RestoreRoomTune();              // the player's background tune back to the one the loaded room plays
NString CardString(char const* section, char const* key);  // a text of the string table "QuenorGame"
float CardTextX(float width);        // the left edge of a text of that width, centred on the card
// Draws the text centred on the card at y with the in-game font, scale 1, near-white, no shadow;
// nothing without the font.
void DrawCardText(NString const& text, float y);
// The text wrapped within the card's margins, each line centred as DrawCardText draws it, the first at y;
// returns the height of the lines drawn (0 without the font or the text).
float DrawCardTextWrapped(NString const& text, float y);
// Card texts wrap this many units in from each edge of the card, so no line is cut at the screen's edge.
constexpr float kCardMargin = 8.0f;

// Plays a tune file once on the game's music stream under the name; nothing without the stream.
void PlayTune(char const* file, char const* name);

// The starts the player's library reaches through its links (installed by the game):
void StartDeath(NHandle dying);                          // "Death and Dying" for the entity
void StartLevelComplete(NHashedString exit, int variant);  // a new "Level Complete Outro"; variant 1 leads to the ending
void StartBossIntro(NHandle boss, float baseY);          // a new "The Boss Intro", started after this pass

}  // namespace Staging
