/*
 * Answers condition sentences by looking up their first word in a table of test functions, which
 * the first call fills. A test gets the whole sentence and the two handles. Some tests read a
 * component of self, others first resolve an entity named in the second word, and "data" hands the
 * sentence on to the logic core. A missing component or unresolved entity makes the condition
 * false, which differs from the handler returning false for an unknown keyword.
 */
#include "EngineConditionHandler.h"

#include "NAIComponent.h"
#include "NDefinedComponent.h"
#include "NEntity.h"
#include "NPhysicsComponent.h"
#include "NRNGComponent.h"
#include "NSpawnComponent.h"
#include "NTagComponent.h"

NUtilMap<EngineConditionTest, NHashedString> EngineConditionTable;

namespace {

// Words of "roll": keyword, entity, stream, threshold.
constexpr uint32_t kRollWords = 4;

NEntity* ResolveEntityToken(NHashedString token, NHandle self, NHandle other) {
    NDefinedComponent::LogicHooks const& hooks = NDefinedComponent::GetLogicHooks();
    // The logic core above this layer installs its resolver at start-up; before that no token names an entity.
    return hooks.resolveEntityToken != nullptr ? hooks.resolveEntityToken(token, self, other) : nullptr;
}

// Hashes the word without case, resolves it to an entity and goes from there to the related T; the
// callers check the result for null.
template <class T>
T* ResolveFromToken(NString const& token, NHandle self, NHandle other) {
    return CastRelated<T>(ResolveEntityToken(token.ToHashedString(false), self, other));
}

template <class T>
T* SubjectComponent(NHandle self) {
    return CastRelated<T>(self.GetObject());
}

bool Data(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NDefinedComponent::LogicHooks const& hooks = NDefinedComponent::GetLogicHooks();
    // The logic core's comparison, installed at start-up; before that nothing compares.
    return hooks.evaluateComparison != nullptr && hooks.evaluateComparison(words, self, other);
}

// The count is optional: the keyword alone asks about one spawn, while a second word of 3 asks
// about three.
bool CanSpawn(NUtilVector<NString> const& words, NHandle self, NHandle) {
    NSpawnComponent* const spawn = SubjectComponent<NSpawnComponent>(self);
    if (spawn == nullptr) return false;
    int const count = words.count >= 2 ? words[1].ToInt() : 1;
    return spawn->CanSpawn(count);
}

// Reports whether physics is switched on for the entity, not whether its way is free.
bool CanMove(NUtilVector<NString> const&, NHandle self, NHandle) {
    NPhysicsComponent* const physics = SubjectComponent<NPhysicsComponent>(self);
    return physics != nullptr && !physics->bSuppressPhysics;
}

bool FacingPlayer(NUtilVector<NString> const&, NHandle self, NHandle) {
    NAIComponent* const ai = SubjectComponent<NAIComponent>(self);
    return ai != nullptr && ai->IsFacingPlayer();
}

bool Grounded(NUtilVector<NString> const&, NHandle self, NHandle) {
    NPhysicsComponent* const physics = SubjectComponent<NPhysicsComponent>(self);
    return physics != nullptr && physics->bGrounded;
}

// Needs exactly four words and a generator before it draws, so a malformed sentence leaves the
// random stream where it was. The comparison is strict: with threshold 0.25 a draw of 0.2 passes
// and a draw of 0.25 fails.
bool Roll(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count != kRollWords) return false;
    NRNGComponent* const rng = ResolveFromToken<NRNGComponent>(words[1], self, other);
    if (rng == nullptr) return false;
    float const value = rng->RandomFloat(words[2].ToHashedString(false));
    return words[3].ToFloat() > value;
}

bool FoundTarget(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 2) return false;
    return ResolveEntityToken(words[1].ToHashedString(false), self, other) != nullptr;
}

bool HasTag(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return false;
    NTagComponent* const tags = ResolveFromToken<NTagComponent>(words[1], self, other);
    return tags != nullptr && tags->tags.contains(words[2].ToHashedString(false));
}

// The map takes the test first and its keyword second.
void FillTable() {
    EngineConditionTable.insert(&Data, NHashedString("data"));
    EngineConditionTable.insert(&CanSpawn, NHashedString("canspawn"));
    EngineConditionTable.insert(&CanMove, NHashedString("canmove"));
    EngineConditionTable.insert(&FacingPlayer, NHashedString("facingplayer"));
    EngineConditionTable.insert(&Grounded, NHashedString("grounded"));
    EngineConditionTable.insert(&Roll, NHashedString("roll"));
    EngineConditionTable.insert(&FoundTarget, NHashedString("foundtarget"));
    EngineConditionTable.insert(&HasTag, NHashedString("hastag"));
}

}  // namespace

bool EngineConditionHandler(bool& result, NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other) {
    // An empty table is the only sign that filling is due, so a call after
    // ClearEngineConditionTable fills it again.
    if (EngineConditionTable.count == 0) FillTable();
    NUtilMap<EngineConditionTest, NHashedString>::Node const* const entry = EngineConditionTable.find(name);
    if (entry == nullptr || entry->value == nullptr) return false;
    // Written only once a test is found; a false result still returns true below, which marks the
    // sentence as handled.
    result = entry->value(words, self, other);
    return true;
}

void ClearEngineConditionTable() { EngineConditionTable.clear(); }
