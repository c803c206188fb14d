#pragma once
// Counters that outlive a room or a session, each on a fixed persistent entity and saved with it as
// EZNode fields: the play time and the streak on the session event entity, the new-game-plus levels on
// the player, the event lock on the world entity. A field missing from a block read keeps its value.
// Main thread only.

#include "NHandle.h"
#include "NSerialComponent.h"
#include "NUtilVector.h"
#include "NTickableBase.h"

// Seconds of play in the current session: grows with the real frame time while a player exists and
// nothing blocks play (a menu, a transition), so the pause menu stops the clock.
class PlayTimeComponent : public NSerialComponent, public NTickableEngine {
    N_DECLARE_RTTI(PlayTimeComponent, NSerialComponent)
public:
    // More than anyone plays (about 114 years): a larger saved time is damage, not a record.
    static constexpr float kMaxPlayTime = 3.6e9f;

    float PlayTime = 0.0f;

    explicit PlayTimeComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    // A time of 0 to kMaxPlayTime seconds; anything else (infinite, NaN, negative, absurd) is damage.
    static bool IsPlausiblePlayTime(float seconds);
    // Reads "PlayTime"; a saved value that is not plausible is refused with a warning and the time kept.
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;  // "PlayTime"
    void WriteSerialData(NDefFileNode& block) override;
    void Tick(uint8_t group, float step) override;  // the engine-time group only
    void PostTick(uint8_t, float) override {}

private:
    // The clock counts in double: a float of some days' seconds no longer takes a frame's 1/60 s whole (past
    // about 73 hours each frame rounds to 0 or 1/32 s, past 146 hours to nothing). PlayTime shows and saves it;
    // a PlayTime set from outside is taken up at the next tick.
    double exactPlayTime = 0.0;
};

// The run of completed (positive) or failed (negative) sessions; a change of outcome restarts at 1 or -1.
class StreakComponent : public NSerialComponent {
    N_DECLARE_RTTI(StreakComponent, NSerialComponent)
public:
    int32_t Streak = 0;

    explicit StreakComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;  // "Streak"
    void WriteSerialData(NDefFileNode& block) override;
    void RecordSuccess();  // 1 after failures, else one more
    void RecordFailure();  // -1 after successes, else one less
};

// The new-game-plus level earned in this session (potential) and the one a completed session committed.
class NewGamePlusComponent : public NSerialComponent {
    N_DECLARE_RTTI(NewGamePlusComponent, NSerialComponent)
public:
    int32_t PotentialLevel = 0;
    int32_t ActualLevel = 0;

    explicit NewGamePlusComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;  // "NewGamePlus"
    void WriteSerialData(NDefFileNode& block) override;
    void IncrementPotentialLevel() { ++PotentialLevel; }
    void CommitLevel();  // both become the larger of the two: a commit never lowers either
    int32_t GetActualLevel() const { return ActualLevel; }
};

// Nested locks that close the current room's side exits. Unbounded below: an unlock without a lock
// leaves the counter negative, and the room locks again only once it climbs above 0.
// Most locks are held by foes (an EventLockHolderComponent each), which give theirs back however they leave
// the world; the component knows them so that a respawn releases every lock but theirs (a level restarted
// where the hero fell goes on in a room shut while its foes live, an arena while its boss does). The saved counter
// is not taken back by a load: the foes restored with the save take their locks again as they are built,
// so a save made while a room was shut (or an older save whose counter outlived its foes) never leaves the
// rooms shut without a foe to beat.
class EventLockComponent : public NSerialComponent {
    N_DECLARE_RTTI(EventLockComponent, NSerialComponent)
public:
    int32_t LockCounter = 0;
    NUtilVector<NHandle> Holders;  // the holder components whose locks are counted; not saved

    explicit EventLockComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // from a save: only the live holders' locks
    void PostBuildComponent(NHandle context, bool restored) override;  // a locked room shows closed at once
    NHashedString GetSerialDataTag() override;  // "EventLock"
    void WriteSerialData(NDefFileNode& block) override;
    void AdjustLockCounter(bool lock);  // one lock more or less; the world rebuilds when locked-ness flips
    bool IsLocked() const { return LockCounter > 0; }
    void ReleaseUnheld();  // the counter comes down to the holders' locks (a lower one stays); the holders keep theirs
    void AddHolder(NHandle holder);     // one lock more, held by that holder component
    void RemoveHolder(NHandle holder);  // that holder's lock given back; nothing when it held none
};

// On a foe that keeps its room shut while it lives: it takes one of the world entity's event locks when
// built, fresh or restored, and gives it back when it is destroyed with the foe (its room or region
// unloaded, a map change, a load, a level's end). A foe that falls goes only at the end of the fixed step:
// the mix-in's "eventlock false" action, run by its "OnDeleted" event, gives the lock back through this
// holder as it falls. Taking and giving back are idempotent, so the mix-in's "eventlock" actions and the
// foe's destruction never count one lock twice.
class EventLockHolderComponent : public NSerialComponent {
    N_DECLARE_RTTI(EventLockHolderComponent, NSerialComponent)
public:
    NHandle HeldLock;  // the EventLockComponent holding this foe's lock; null while it holds none
    // "FlyerComesDown": a flying foe holding the lock comes to the hero's height (FlyingComponent), since a
    // flyer bobbing under a ceiling out of the sword's reach would keep the room shut for good.
    bool FlyerComesDown = false;

    explicit EventLockHolderComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    ~EventLockHolderComponent() override;  // gives the lock back
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;  // takes the lock unless the foe is dead
    NHashedString GetSerialDataTag() override;  // "EventLockHolder"
    void WriteSerialData(NDefFileNode&) override {}
    void TakeLock();     // the game world entity's lock, once; nothing without one or for a dead foe
    void ReleaseLock();  // the lock held, once
    bool HoldsLock() const { return HeldLock.GetObject() != nullptr; }
};
