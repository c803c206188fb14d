#pragma once
// The engine's own action commands: 51 names for 45 command functions ("add", "set", "heal", "ai",
// "timer", "anim"...), offered to the logic core as one action handler registered before the game's, so
// its names win. Each command reads its words by position and only while the sentence has them: a
// sentence shorter than the command needs does nothing.

#include "NHandle.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

typedef void (*BuiltInCommand)(NUtilVector<NString> const& words, NHandle self, NHandle other);

// Name (hashed without case) -> command function; filled on the first sentence, kept to the end of the run.
NUtilMap<BuiltInCommand, NHashedString>& BuiltInCommandTable();

void RegisterBuiltInCommands();  // fills the table when it is empty
// The action handler: true when the name is a built-in command (which then ran), else false.
bool HandleBuiltInCommand(NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other);
// Empties the logic core's handler lists and puts the engine's own first (the built-in commands, the
// engine's conditions), then installs the logic core's entity hooks and lets running subroutines block the
// input's game control groups. A game adds its handlers after this.
void InstallEngineLogicHandlers();

// The command functions of each family, in the files of their family.
namespace LogicCommands {
void Add(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Subtract(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Min(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Max(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Multiply(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Divide(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Set(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Init(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Clear(NUtilVector<NString> const& words, NHandle self, NHandle other);

void Damage(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Heal(NUtilVector<NString> const& words, NHandle self, NHandle other);
void HealCap(NUtilVector<NString> const& words, NHandle self, NHandle other);
void SetMaxHealth(NUtilVector<NString> const& words, NHandle self, NHandle other);
void IncMaxHealth(NUtilVector<NString> const& words, NHandle self, NHandle other);
void IncShield(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Kill(NUtilVector<NString> const& words, NHandle self, NHandle other);
void SetHurtAnim(NUtilVector<NString> const& words, NHandle self, NHandle other);

void Rest(NUtilVector<NString> const& words, NHandle self, NHandle other);
void InitPhysics(NUtilVector<NString> const& words, NHandle self, NHandle other);
void ZeroMovement(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Rejump(NUtilVector<NString> const& words, NHandle self, NHandle other);
void AI(NUtilVector<NString> const& words, NHandle self, NHandle other);
void SuppressPhysics(NUtilVector<NString> const& words, NHandle self, NHandle other);
void SetPhysConsts(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Face(NUtilVector<NString> const& words, NHandle self, NHandle other);

void Delete(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Pickup(NUtilVector<NString> const& words, NHandle self, NHandle other);
void InitDialog(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Spawn(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Spawner(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Run(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Timer(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Anim(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Render(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Collision(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Frob(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Respawn(NUtilVector<NString> const& words, NHandle self, NHandle other);
void Checkpoint(NUtilVector<NString> const& words, NHandle self, NHandle other);
void SetPal(NUtilVector<NString> const& words, NHandle self, NHandle other);
void TryCollect(NUtilVector<NString> const& words, NHandle self, NHandle other);
void SetIdleAnim(NUtilVector<NString> const& words, NHandle self, NHandle other);
void SetAllegiance(NUtilVector<NString> const& words, NHandle self, NHandle other);
void RunFunctionOnAttachments(NUtilVector<NString> const& words, NHandle self, NHandle other);
void CheckAch(NUtilVector<NString> const& words, NHandle self, NHandle other);
void UnlockAch(NUtilVector<NString> const& words, NHandle self, NHandle other);

// Word i of the sentence, or the shared empty text past its end.
NString const& Word(NUtilVector<NString> const& words, uint32_t i);
}  // namespace LogicCommands
