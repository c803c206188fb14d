/*
 * Keeps the session's running numbers and the count of locks that shut rooms. The play clock
 * advances by engine ticks, while the streak and level change only through their own calls or a
 * block read. For the locks, a holder registers its handle with the world entity's lock component,
 * which keeps the handle list and the counter in step; the holder's destructor undoes this. A
 * change between locked and unlocked asks the world for a rebuild, so code that writes the counter
 * directly must ask for it too.
 */
#include "SessionCounters.h"

#include <algorithm>

#include "FlyingComponent.h"
#include "GameServices.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NLogger.h"
#include "NStringMgr.h"
#include "World.h"

namespace {

// The world's tiles beside a locked room close or open at its next tile-edit update.
void RequestWorldRebuild() {
    GameServices const& services = GetGameServices();
    World* const world = services.getWorld != nullptr ? services.getWorld() : nullptr;
    if (world != nullptr) world->rebuildRequested = true;
}

}  // namespace

// A NaN fails both comparisons and is refused without a test of its own; infinity fails the upper
// one.
bool PlayTimeComponent::IsPlausiblePlayTime(float seconds) { return seconds >= 0.0f && seconds <= kMaxPlayTime; }

void PlayTimeComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const key("PlayTime");
    // Read into a local so that a refused value never touches PlayTime.
    float read = PlayTime;
    if (!ReadEZFloat(node, key, read)) return;
    if (!IsPlausiblePlayTime(read)) {
        // Kept as it was, so the damage is never written back over the slot.
        LogWarning(FormatString("A %s play time of %g seconds is refused; the play time stays %g seconds", fromSave ? "saved" : "defined",
                                static_cast<double>(read), static_cast<double>(PlayTime)));
        return;
    }
    PlayTime = read;
}

NHashedString PlayTimeComponent::GetSerialDataTag() {
    static NHashedString const tag("PlayTime");
    return tag;
}

void PlayTimeComponent::WriteSerialData(NDefFileNode& block) {
    static NHashedString const key("PlayTime");
    WriteEZFloat(block, key, PlayTime);
}

void PlayTimeComponent::Tick(uint8_t group, float step) {
    if ((group & kTickGroupEngine) == 0) return;
    GameServices const& services = GetGameServices();
    if (GetGamePlayerEntity() == nullptr) return;
    if (services.isPlayBlocked != nullptr && services.isPlayBlocked()) return;
    // The two differ here only when PlayTime was changed from outside, by a block read for
    // instance, since each tick ends by storing the rounded double. Comparing in float matters:
    // compared in double, the rounding alone would look like a change and throw away the fraction
    // the double is there to keep.
    if (static_cast<float>(exactPlayTime) != PlayTime) exactPlayTime = PlayTime;
    exactPlayTime += step;
    PlayTime = static_cast<float>(exactPlayTime);
}

void StreakComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const key("Streak");
    ReadEZInt(node, key, Streak);
}

NHashedString StreakComponent::GetSerialDataTag() {
    static NHashedString const tag("Streak");
    return tag;
}

void StreakComponent::WriteSerialData(NDefFileNode& block) {
    static NHashedString const key("Streak");
    WriteEZInt(block, key, Streak);
}

// From -3 a success gives 1, from 0 it gives 1, from 2 it gives 3.
void StreakComponent::RecordSuccess() { Streak = Streak < 0 ? 1 : Streak + 1; }

// The mirror of RecordSuccess: 4 becomes -1, 0 becomes -1, and -1 becomes -2.
void StreakComponent::RecordFailure() { Streak = Streak > 0 ? -1 : Streak - 1; }

void NewGamePlusComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const potential("PotentialLevel"), actual("ActualLevel");
    ReadEZInt(node, potential, PotentialLevel);
    ReadEZInt(node, actual, ActualLevel);
}

NHashedString NewGamePlusComponent::GetSerialDataTag() {
    static NHashedString const tag("NewGamePlus");
    return tag;
}

void NewGamePlusComponent::WriteSerialData(NDefFileNode& block) {
    static NHashedString const potential("PotentialLevel"), actual("ActualLevel");
    WriteEZInt(block, potential, PotentialLevel);
    WriteEZInt(block, actual, ActualLevel);
}

// Potential 3 with actual 1 makes both 3; potential 0 with actual 2 makes both 2.
void NewGamePlusComponent::CommitLevel() { ActualLevel = PotentialLevel = std::max(PotentialLevel, ActualLevel); }

void EventLockComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const key("LockCounter");
    if (!fromSave) {
        ReadEZInt(node, key, LockCounter);
        return;
    }
    // The foes a save holds take their locks again as they are built; a saved count of foes that are not
    // restored (or long gone) would shut the land's rooms with nothing left to beat.
    int32_t saved = 0;
    if (ReadEZInt(node, key, saved) && saved != static_cast<int32_t>(Holders.count)) {
        LogLine(FormatString("The saved event lock counter %d is not taken back; the %u foes holding a lock now count", saved, Holders.count));
    }
    bool const wasLocked = IsLocked();
    // Set even when the save has no counter field. Holders built before this read are already in
    // the list, and those built after it add themselves through AddHolder, so either order ends
    // with the same count.
    LockCounter = static_cast<int32_t>(Holders.count);
    if (wasLocked != IsLocked()) RequestWorldRebuild();
}

void EventLockComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    // A counter read from a definition is stored without a rebuild request, so a room locked that
    // way is asked for here.
    if (IsLocked()) RequestWorldRebuild();
}

NHashedString EventLockComponent::GetSerialDataTag() {
    static NHashedString const tag("EventLock");
    return tag;
}

void EventLockComponent::WriteSerialData(NDefFileNode& block) {
    static NHashedString const key("LockCounter");
    WriteEZInt(block, key, LockCounter);
}

void EventLockComponent::AdjustLockCounter(bool lock) {
    bool const wasLocked = IsLocked();
    LockCounter += lock ? 1 : -1;
    // Only crossing between 0 and 1 matters: 1 to 2 or -1 to 0 leaves the rooms as they are and
    // asks for nothing.
    if (wasLocked != IsLocked()) RequestWorldRebuild();
}

// Steps down through AdjustLockCounter so that an unlock asks for the rebuild. A counter of 3 with
// one holder stops at 1, still locked; with no holder it reaches 0 and the last step asks.
void EventLockComponent::ReleaseUnheld() {
    int32_t const held = static_cast<int32_t>(Holders.count);
    while (LockCounter > held) AdjustLockCounter(false);
}

// Does not look for duplicates: a holder added twice would count twice. TakeLock prevents that by
// asking HoldsLock first.
void EventLockComponent::AddHolder(NHandle holder) {
    Holders.push(holder);
    AdjustLockCounter(true);
}

void EventLockComponent::RemoveHolder(NHandle holder) {
    // Compared by value: a holder being destroyed may no longer resolve to itself.
    for (uint32_t i = 0; i < Holders.count; ++i) {
        if (Holders[i].GetValue() != holder.GetValue()) continue;
        Holders.erase(i, 1);
        // Lowered only after a match, so a second call for the same holder changes nothing.
        AdjustLockCounter(false);
        return;
    }
}

EventLockHolderComponent::~EventLockHolderComponent() { ReleaseLock(); }

void EventLockHolderComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const key("FlyerComesDown");
    if (node.keys.contains(key)) FlyerComesDown = node.GetKeyValue(key).ToBool();
}

void EventLockHolderComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    TakeLock();
    FlyingComponent* const flying = owner != nullptr ? owner->GetComponent<FlyingComponent>() : nullptr;
    if (flying != nullptr && FlyerComesDown) flying->bComesToPlayerHeight = true;
}

NHashedString EventLockHolderComponent::GetSerialDataTag() {
    static NHashedString const tag("EventLockHolder");
    return tag;
}

void EventLockHolderComponent::TakeLock() {
    // HoldsLock resolves the handle, so a holder whose lock component has been destroyed counts as
    // free and may take a lock again.
    if (HoldsLock() || owner == nullptr) return;
    // A foe restored dead, or falling as it is built, holds nothing.
    NDeleteComponent* const deletion = owner->GetComponent<NDeleteComponent>();
    if (deletion != nullptr && deletion->IsDead()) return;
    NEntity* const world = GetGameWorldEntity();
    EventLockComponent* const lock = world != nullptr ? world->GetComponent<EventLockComponent>() : nullptr;
    if (lock == nullptr) return;
    HeldLock = lock->GetHandle();
    lock->AddHolder(GetHandle());
}

void EventLockHolderComponent::ReleaseLock() {
    EventLockComponent* const lock = Cast<EventLockComponent>(HeldLock.GetObject());
    // Cleared whether or not the lock component still exists. A later call, such as the
    // destructor's after an earlier release, then finds null and gives nothing back twice.
    HeldLock = NHandle();
    if (lock != nullptr) lock->RemoveHolder(GetHandle());
}
