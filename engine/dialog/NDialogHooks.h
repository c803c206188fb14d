#pragma once
// What the dialogs ask of the libraries above them. The dialog library sits below the engine's
// components, the logic core and the application (those make and start dialogs), so the answers it needs
// from them come through these functions, which the application installs at start-up. A function left
// null answers the neutral value given beside it, so a dialog runs (quietly, untranslated, unfrozen)
// before anything is installed; tests install their own.

#include "GenericData.h"
#include "NHandle.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"

class NEntity;
class NFont;

struct NDialogHooks {
    // The logic core: a value expression ("Self.Coins", "'text'", 5) evaluated into value; null leaves
    // value as it was (so a token stays unresolved).
    void (*resolveValue)(NHandle self, NHandle other, NString const& expression, GenericData& value) = nullptr;
    // The entity's data component's values, or null when it has none; null: no entity has one.
    NUtilMap<GenericData, NHashedString>* (*getDataValues)(NEntity* entity) = nullptr;
    // The section the entity's loc proxy component keeps for a key; false when the entity has no such
    // component (null: none has).
    bool (*getLocProxySection)(NEntity* entity, NHashedString key, NHashedString& section) = nullptr;
    // The entity's renderable component: every renderable shown or hidden, or destroyed. Null: nothing.
    void (*setRenderablesVisible)(NEntity* entity, bool visible) = nullptr;
    void (*destroyRenderables)(NEntity* entity) = nullptr;
    // The item-icon entity shows the icon cell (column, row) of 24-pixel cells of its sprite's texture,
    // recoloured with the sub-palette. Null: the icon keeps its picture.
    void (*showItemIcon)(NEntity* icon, NHashedString subPalette, float column, float row) = nullptr;

    // The application: the game's string source (file, section, key); null: the empty text.
    NString (*resolveLocSource)(NHashedString file, NHashedString section, NHashedString key) = nullptr;
    void (*playDialogAudio)(int cue) = nullptr;           // a DialogAudioCue; null: silence
    void (*setTimeDilation)(float factor) = nullptr;      // the factor "DialogTimeDilation"; null: nothing
    float (*getFrameTime)() = nullptr;                    // this frame's seconds before time dilation; null: 0
    NFont* (*getInGameFont)() = nullptr;                  // the font of in-game texts; null: none (nothing drawn)
    bool (*areDialogBoxesOpaque)() = nullptr;             // "OpaqueDialogBoxes"; null: false

    static void Install(NDialogHooks const& hooks);  // replaces every function
    static NDialogHooks const& Get();

    // The answers, with the neutral values when nothing is installed.
    static void ResolveValue(NHandle self, NHandle other, NString const& expression, GenericData& value);
    static NUtilMap<GenericData, NHashedString>* DataValues(NEntity* entity);
    static bool LocProxySection(NEntity* entity, NHashedString key, NHashedString& section);
    static void SetRenderablesVisible(NEntity* entity, bool visible);  // nothing for a null entity
    static void DestroyRenderables(NEntity* entity);                   // nothing for a null entity
    static void ShowItemIcon(NEntity* icon, NHashedString subPalette, float column, float row);
    static NString ResolveLocSource(NHashedString file, NHashedString section, NHashedString key);
    static void PlayDialogAudio(int cue);
    static void SetTimeDilation(float factor);
    static float FrameTime();
    static NFont* InGameFont();
    static bool DialogBoxesOpaque();
};

// What the application's PlayDialogAudio hears from a conversation.
enum DialogAudioCue : int {
    kDialogCueStarted = 0,        // a conversation started
    kDialogCueBack = 1,           // a back press closed or backed out, or a confirm press ended the conversation
    kDialogCueAdvanced = 2,       // a confirm press revealed, paged or advanced
    kDialogCueSelectionUp = 3,
    kDialogCueSelectionDown = 4,
    kDialogCueRevealFrame = 5,    // a frame of the text reveal that did not finish it
    kDialogCueRevealed = 6,       // the text is fully shown
};
