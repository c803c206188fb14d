#pragma once
// The look's reads of the configuration and of the game that holds it. Every material computes its
// values afresh at each parameter query, so a changed setting shows on the next frame; the section and
// key names are hashed once, by the static LookSetting of the reading place, and kept for the run.
//
// The game class sits above this library, so what the materials need of it (the pixel aspect ratio,
// the strength of the filmic camera effects, whether the CRT simulation runs) arrives through the links
// the game installs at start-up. A link left null answers the neutral value given beside it.

#include "NHashedString.h"
#include "NVec4.h"

class NCamera;

struct LookSetting {
    NHashedString section;
    NHashedString key;
    LookSetting(char const* sectionName, char const* keyName);  // a null section is the section-less one

    float Float() const;  // the current value; a NaN or infinite value reads as the variable's default
    bool Bool() const;
    int Int() const;
    NVec4 Vec4() const;   // non-finite components read as the default's
};

struct GameLookLinks {
    float (*getPixelAspectRatio)() = nullptr;     // null: 1
    float (*getFilmicEffectOpacity)() = nullptr;  // null: 0 (no camera effects)
    bool (*isCRTSimulationActive)() = nullptr;    // null: false

    static void Install(GameLookLinks const& links);  // replaces every link
    static GameLookLinks const& Get();

    static float PixelAspectRatio();      // a non-finite or non-positive answer counts as 1
    static float FilmicEffectOpacity();   // a non-finite answer counts as 0
    static bool IsCRTSimulationActive();
};

// The screen the look draws on, as the application renders it: width and height in pixels (at least 1)
// and their ratio. The camera of the game (null before it exists).
int LookScreenWidth();
int LookScreenHeight();
float LookScreenAspect();
NCamera* LookCamera();

// a / b, or the fallback when b is 0 or either value or the quotient is not finite: settings typed into
// the console or the configuration file can be anything, and a division by them must not give infinity.
float LookDivide(float a, float b, float fallback);

class NShaderParamMapping;

// The game camera's values a material may be asked: "nearPlaneDepth" (its near-plane distance),
// "invNearFarPlaneDepth" (1 / (far - near)) and, when withPosition, "camPos" (x, y, z, 0). True when the
// name is one of them, also when they stay unset for want of a camera (or of a depth range).
bool InformLookCamera(NShaderParamMapping* mapping, bool withPosition);

// The menus' backdrop opacity (1 while menus are open, 0 without, following a menu's fade); 0 without a
// menu manager.
float LookMenuBackdropOpacity();

// "FoldedDim", the renderer's folded dimming (the menus' backdrop carried into the draws under it), for
// the look's materials whose shaders darken themselves by it. True when the name is that one.
bool InformFoldedDim(NShaderParamMapping* mapping);
