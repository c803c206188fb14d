#pragma once
// What the gameplay components ask of the application, which sits above them: the player entity, the
// list of the running game's entities (spawns and thrown things join it, stowed items leave it), the
// checkpoint hook, content-path resolution and the in-game font. The application installs the answers
// at start-up; a null member answers as a program without a game does: no player, no list, nothing
// recorded, names unchanged, no font.

#include "NHandle.h"
#include "NString.h"

class NEntity;
class NFont;

struct NGameplayHooks {
    NHandle (*getPlayerEntity)();
    void (*addGameEntity)(NEntity* entity);     // appended to the game's entity list
    void (*removeGameEntity)(NEntity* entity);  // taken out of it (not destroyed)
    void (*onCheckpoint)(NHandle self, NHandle other, NString const& entry);
    NString (*resolveContentPath)(NString const& name);
    NFont* (*getDefaultInGameFont)();

    static void Set(NGameplayHooks const& hooks);
    static NGameplayHooks const& Get();

    // The answers, with the defaults above for missing members.
    static NEntity* PlayerEntity();
    static void AddGameEntity(NEntity* entity);
    static void RemoveGameEntity(NEntity* entity);
    static void OnCheckpoint(NHandle self, NHandle other, NString const& entry);
    static NString ResolveContentPath(NString const& name);
    static NFont* DefaultInGameFont();
};
