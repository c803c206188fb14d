#pragma once
// Carries consequences from one play session into the next. Scripts record named events while a session
// runs; its end rolls them over into the previous session's events with the session's outcome (success
// at the ending, failure at a game over); the next session's start applies them: for each event the data
// file "SessionEvents.ndd" says, per outcome, which actions to run and which legacy entry the player
// inherits. It sits on the persistent "Session Event Entity" and is saved with it. Main thread only.
//
// "SessionEvents.ndd": root child "Events" holding "Event" nodes (key "Name"; several may share a name),
// each with "Condition" nodes (key "Type": "Any", "Success", "Failure"; any other type matches both
// outcomes) whose "Result" holds "Effects" (action nodes) and "Legacy" (its first child is the entry).

#include "NDefFileNode.h"
#include "NHandle.h"
#include "NSerialComponent.h"
#include "NUtilMap.h"

class SuccessionComponent : public NSerialComponent {
    N_DECLARE_RTTI(SuccessionComponent, NSerialComponent)
public:
    static constexpr char const* kEventsFile = "SessionEvents.ndd";

    NUtilMap<int, NHashedString> EvOccs;      // this session's events and their counts
    NUtilMap<int, NHashedString> PrevEvOccs;  // the previous session's
    bool Success = false;                     // the previous session ended in success
    bool bVanilla = false;                    // previous events are not applied

    explicit SuccessionComponent(EEnforcement enforcement = kEnforce);
    ~SuccessionComponent() override;

    // Saved "EvOccs" add to the counts held; saved "PrevEvOccs" replace theirs; "Success" on
    // "PrevEvOccs" when present; the EZ key "bVanilla".
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;  // "Succession"
    void WriteSerialData(NDefFileNode& block) override;

    void RecordEvent(NHashedString name, int count);  // the event's count grows by count (a new one starts at it)
    // The previous session's events become this session's (the old ones dropped), with the outcome;
    // this session's list empties.
    void RollOverEventOccurrences(bool success);
    // Unless bVanilla: each previous event's result for the previous outcome runs its effects with the
    // target as self and the world entity as other, and the player target inherits its legacy entry.
    // Then, with clear, the previous events and outcome are forgotten (also when vanilla).
    void ApplySessionEvents(NHandle target, bool clear);
    // The "Result" of the first condition of the first matching event that matches the outcome; the
    // dummy node when none does (a matched condition without "Result" gives the dummy node too).
    static NDefFileNode const* FindEventResult(NDefFileNode const& events, NHashedString name, bool success);
};
