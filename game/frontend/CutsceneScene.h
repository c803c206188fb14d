#pragma once
// The story told in picture cards: one scene is a full-screen picture with a caption that types itself
// out letter by letter while the palette fades the picture in and out. The intro and the ending read
// their scenes from cutscene definition files ("Intro.ndd", "Ending.ndd": a root child "Intro" holding
// one "Scene" per scene, in playing order, each with the keys "Image", a BMP picture, and "Text", the
// caption's string key path) and play them by the rules below.
//
// A scene plays as: 0.625 s fade-in from the darkest palette step, the caption typing at 32 characters a
// second from the scene's start, 2.5 s of rest after the last character, a 0.625 s fade-out ending
// 0.375 s before the scene's end, and 0.375 s at the darkest step.

#include "NBitmap.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilVector.h"

class NFont;

struct CutsceneScene {
    NBitmap image;   // the decoded picture; empty when the file could not be read
    NString text;    // the caption, localised, with its word-wrap line breaks written in
    float duration;  // seconds: characters x kTypingSeconds + kSceneExtraSeconds

    CutsceneScene() : duration(0.0f) {}
};

// The playing scene at a time: the index (-1 when the time falls in no scene: the lead-in, after the
// last scene, or no scenes at all), its local time and its duration (0 and 1 outside the scenes).
struct CutscenePlace {
    int index;
    float local;
    float duration;
};

namespace cutscene {

constexpr float kTypingSeconds = 0.03125f;  // one character per 1/32 s
constexpr float kFadeInSeconds = 0.625f;
constexpr float kRestSeconds = 2.5f;
constexpr float kFadeOutSeconds = 0.625f;
constexpr float kDarkSeconds = 0.375f;
constexpr float kSceneExtraSeconds = kFadeInSeconds + kRestSeconds + kFadeOutSeconds + kDarkSeconds;
// The caption's box in the 256-pixel-wide console picture, below the picture's art.
constexpr float kCaptionX = 16.0f;
constexpr float kCaptionY = 152.0f;
constexpr float kCaptionWidth = 224.0f;
constexpr float kCaptionHeight = 80.0f;
constexpr float kCaptionLineSpacing = 2.0f;
// The palette fade step from which the picture is too dark for the caption to show.
constexpr int kDarkestFadeStep = 4;

// Reads the scenes of the first "Intro" child of the file, in order, into scenes (emptied first):
// pictures decoded, captions localised, wrapped with the font (none: left unwrapped) and timed. A file
// without that child or without scenes gives no scenes.
void ReadScenes(NHashedString const& fileName, NFont* font, NUtilVector<CutsceneScene>& scenes);
// The sum of the scenes' durations.
float TotalDuration(NUtilVector<CutsceneScene> const& scenes);
// The scene playing e seconds into a sequence whose first scene starts after leadIn; at a boundary the
// earlier scene wins.
CutscenePlace FindScene(NUtilVector<CutsceneScene> const& scenes, float leadIn, float e);
// How many of the caption's characters are typed at local time t.
int TypedCharacters(NString const& text, float t);
// The palette fade level (0 the normal picture, 1 the darkest) at sequence time e and scene place p.
float PaletteFadeLevel(float e, float leadIn, CutscenePlace const& p);
// Makes "Texture_Intro" from the scene's picture (the old one released first); without a picture the
// texture stays released. False when the scene has no picture or there is no renderer.
bool ShowPicture(CutsceneScene const& scene);
void ReleasePicture();
// Queues the first n characters of the caption in the font, unless the palette is at its darkest step.
void QueueCaption(NFont* font, NString const& text, int characters);

}  // namespace cutscene
