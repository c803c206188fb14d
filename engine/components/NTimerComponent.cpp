/*
 * Counts named timers down and runs a timer's nodes when its time is up. The definition reader and
 * the setters write into one map of records, which Tick walks: it collects the names, steps each
 * record and runs the nodes of those that elapsed. The setters index the map, so a new name gets a
 * default record, while Tick looks names up without making any. Saving writes a timer's progress,
 * which the reader takes back through the same keys.
 */
#include "NTimerComponent.h"

#include <cmath>

#include "NEntity.h"
#include "NStringMgr.h"

namespace {

struct TimerNames {
    NHashedString timer{"Timer"};
    NHashedString name{"Name"};
    NHashedString duration{"Duration"};
    NHashedString looping{"Looping"};
    NHashedString onElapsed{"OnElapsed"};
    NHashedString remaining{"Remaining"};
    NHashedString active{"Active"};
};

// Built at the first call and never deleted, so the names also outlast static destruction.
TimerNames const& TimerComponentNames() {
    static TimerNames const* names = new TimerNames();  // kept for the run
    return *names;
}

}  // namespace

NTimerComponent::NTimerComponent(EEnforcement enforcement) : NSerialComponent(enforcement), NTickableGameFixed() {}

NTimerComponent::~NTimerComponent() { timers.clear(); }

NHashedString NTimerComponent::GetSerialDataTag() {
    static NHashedString const StdTagTimer("Timer");
    return StdTagTimer;
}

TimerRecord* NTimerComponent::FindTimer(NHashedString name) {
    NUtilMap<TimerRecord, NHashedString>::Node* const node = timers.find(name);
    return node != nullptr ? &node->value : nullptr;
}

// Time already run is carried over: with duration 10 and 4 remaining, 6 have run, so a new
// duration of 15 leaves 9. A negative remaining means no time has run and takes the whole new
// duration.
void NTimerComponent::SetDuration(TimerRecord& record, float duration) {
    if (record.remaining < 0.0f) record.remaining = duration;
    else record.remaining = duration - (record.duration - record.remaining);
    record.duration = duration;
}

// A timer may be started before it has a duration: it is marked running, StepTimer refuses its
// duration of -1, and counting begins once SetDuration has filled in both values.
void NTimerComponent::StartTimer(NHashedString name, bool restart) {
    TimerRecord& record = timers[name];
    if (record.remaining < 0.0f || restart) record.remaining = record.duration;
    record.running = true;
}

void NTimerComponent::ResetTimer(NHashedString name) {
    TimerRecord& record = timers[name];
    record.remaining = record.duration;
}

void NTimerComponent::StopTimer(NHashedString name) {
    TimerRecord& record = timers[name];
    record.running = false;
    record.remaining = record.duration;
}

void NTimerComponent::ToggleTimerPause(NHashedString name) {
    TimerRecord& record = timers[name];
    record.running = !record.running;
}

void NTimerComponent::SetTimerDuration(NHashedString name, float duration) { SetDuration(timers[name], duration); }
void NTimerComponent::SetTimerLooping(NHashedString name, bool looping) { timers[name].looping = looping; }
void NTimerComponent::SetTimerOnElapsed(NHashedString name, NDefFileNode const& node) { timers[name].OnElapsed = node; }
// Not checked against the duration. Zero makes a running timer with a usable duration elapse on
// its next step; a negative value also reads as never started in StartTimer.
void NTimerComponent::SetTimerRemaining(NHashedString name, float remaining) { timers[name].remaining = remaining; }
void NTimerComponent::SetTimerActive(NHashedString name, bool active) { timers[name].running = active; }

bool NTimerComponent::StepTimer(TimerRecord& record, float dt) {
    if (!record.running) return false;
    // NaN and infinite durations never elapse, like those not above 0.
    if (!(record.duration > 0.0f) || !std::isfinite(record.duration)) return false;
    record.remaining -= dt;
    if (record.remaining > 0.0f) return false;
    // Whole periods are skipped in one step (a long step fires once and keeps the phase). fmod instead of
    // repeated adding: a huge or non-finite remainder would never climb above 0 one period at a time.
    if (std::isfinite(record.remaining)) {
        // fmod keeps the sign: with duration 2 and 0.5 left, a step of 5 gives -4.5, fmod makes it
        // -0.5, and adding one period gives 1.5.
        record.remaining = std::fmod(record.remaining, record.duration);
        if (record.remaining <= 0.0f) record.remaining += record.duration;
    }
    if (!(record.remaining > 0.0f) || !std::isfinite(record.remaining)) record.remaining = record.duration;
    record.running = record.looping;
    return true;
}

void NTimerComponent::Tick(uint8_t group, float timeStep) {
    if ((group & kTickGroupFixedStep) == 0) return;
    NHandle const self = owner != nullptr ? owner->GetHandle() : NHandle();
    // Names first: an elapsed timer's nodes may add timers, which changes the map being walked.
    NUtilVector<NHashedString> names;
    for (NUtilMap<TimerRecord, NHashedString>::Iter it(timers); it.valid(); it.next()) names.push(it.node->key);
    // Each name is looked up afresh, as nodes run earlier in this loop may have changed the map.
    // Timers they add are not in the list and first count in the next fixed step.
    for (uint32_t i = 0; i < names.count; ++i) {
        TimerRecord* const record = FindTimer(names[i]);
        // The record is stepped before its nodes run, so nodes that restart or stop this same
        // timer have the last word.
        if (record == nullptr || !StepTimer(*record, timeStep)) continue;
        NDefFileNode const nodes = record->OnElapsed;  // a copy: the nodes may replace the record's own
        ExecuteNodeChildren(nodes, self, NHandle());
    }
}

void NTimerComponent::PostTick(uint8_t, float) {}

void NTimerComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    TimerNames const& names = TimerComponentNames();
    for (NDefFileNodeIter it(&node, names.timer); it.IsValid(); it.Next()) {
        NDefFileNode const* const child = it.Get();
        if (!child->keys.contains(names.name)) continue;
        NHashedString const name(child->GetKeyValue(names.name).text);
        // A child with only a name makes no timer.
        bool const hasAny = child->keys.contains(names.duration) || child->keys.contains(names.looping) ||
                            child->GetChildByName(names.onElapsed)->dummy == 0 || child->keys.contains(names.remaining) ||
                            child->keys.contains(names.active);
        if (!hasAny) continue;
        TimerRecord& record = timers[name];
        if (child->keys.contains(names.duration)) SetDuration(record, child->GetKeyValue(names.duration).ToFloat());
        if (child->keys.contains(names.looping)) record.looping = child->GetKeyValue(names.looping).EqualsNoCase("true");
        NDefFileNode const* const elapsed = child->GetChildByName(names.onElapsed);
        if (elapsed->dummy == 0) record.OnElapsed = *elapsed;
        // Read after the duration, or SetDuration would shift it: 4 remaining over the default
        // duration of -1, then a duration of 10, would give 10 - (-1 - 4) = 15.
        if (child->keys.contains(names.remaining)) record.remaining = child->GetKeyValue(names.remaining).ToFloat();
        if (child->keys.contains(names.active)) record.running = child->GetKeyValue(names.active).ToBool();
    }
}

void NTimerComponent::WriteSerialData(NDefFileNode& block) {
    TimerNames const& names = TimerComponentNames();
    for (NUtilMap<TimerRecord, NHashedString>::Iter it(timers); it.valid(); it.next()) {
        // Remaining or Active is enough for ReadDefinition to accept this child when it is read
        // back.
        NDefFileNode child;
        child.name = names.timer;
        child.SetKeyValueHashed(names.name, it.node->key);
        child.SetKeyValueFloat(names.remaining, it.node->value.remaining);
        child.SetKeyValueBool(names.active, it.node->value.running);
        block.children.push(child);
    }
}
