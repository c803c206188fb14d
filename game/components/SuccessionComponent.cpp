/*
 * Keeps two tables of event counts, one for the running session and one for the session before it,
 * and turns the older one into effects and a legacy entry. The order of calls matters: RecordEvent
 * fills EvOccs, RollOverEventOccurrences hands it to PrevEvOccs together with the outcome, and
 * ApplySessionEvents then looks up each of those names with FindEventResult. Counts are saved and
 * restored, but applying goes by name alone: an event recorded five times has its result applied
 * once.
 */
#include "SuccessionComponent.h"

#include "GameServices.h"
#include "LegacyComponent.h"
#include "NDefMgr.h"
#include "NEntity.h"

namespace {

struct SuccessionNames {
    NHashedString evOccs{"EvOccs"};
    NHashedString evOcc{"EvOcc"};
    NHashedString prevEvOccs{"PrevEvOccs"};
    NHashedString prevEvOcc{"PrevEvOcc"};
    NHashedString name{"Name"};
    NHashedString count{"Count"};
    NHashedString success{"Success"};
    NHashedString vanilla{"bVanilla"};
    NHashedString events{"Events"};
    NHashedString event{"Event"};
    NHashedString condition{"Condition"};
    NHashedString type{"Type"};
    NHashedString result{"Result"};
    NHashedString effects{"Effects"};
    NHashedString legacy{"Legacy"};
};

// The names are hashed once, on the first call, and serve both the save block and the data file.
SuccessionNames const& SuccessionKeys() {
    static SuccessionNames const names;
    return names;
}

// Event names match without regard to case, whether they come from a script, a save or the data file.
NHashedString EventName(NDefFileNode const& node) { return node.GetKeyValue(SuccessionKeys().name).ToHashedString(false); }

bool ConditionMatches(NString const& type, bool success) {
    if (type.EqualsNoCase("Success")) return success;
    if (type.EqualsNoCase("Failure")) return !success;
    return true;  // "Any", and every type the file does not know
}

// The entry name is a parameter because the two tables use different child names in the save.
void WriteOccurrences(NDefFileNode& parent, NHashedString const& entryName, NUtilMap<int, NHashedString> const& occurrences) {
    for (NUtilMapIter<int, NHashedString> it(occurrences); it.valid(); it.next()) {
        NDefFileNode entry;
        entry.name = entryName;
        entry.SetKeyValueHashed(SuccessionKeys().name, it.node->key);
        entry.SetKeyValueInt(SuccessionKeys().count, it.node->value);
        parent.children.push(entry);
    }
}

}  // namespace

SuccessionComponent::SuccessionComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

SuccessionComponent::~SuccessionComponent() {
    EvOccs.clear();
    PrevEvOccs.clear();
}

void SuccessionComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    SuccessionNames const& n = SuccessionKeys();
    // A missing child comes back as the dummy node rather than null, so the result can be
    // dereferenced without a test.
    NDefFileNode const& current = *node.GetChildByName(n.evOccs);
    // Goes through RecordEvent, so counts add up: 2 held and 3 saved give 5. The previous events
    // below are assigned instead, and the last entry of a name wins.
    for (NDefFileNodeIter it(&current, n.evOcc); it.IsValid(); it.Next()) RecordEvent(EventName(*it.Get()), it.Get()->GetKeyValue(n.count).ToInt());
    NDefFileNode const& previous = *node.GetChildByName(n.prevEvOccs);
    for (NDefFileNodeIter it(&previous, n.prevEvOcc); it.IsValid(); it.Next()) PrevEvOccs[EventName(*it.Get())] = it.Get()->GetKeyValue(n.count).ToInt();
    if (previous.keys.contains(n.success)) Success = previous.GetKeyValue(n.success).ToBool();
    ReadEZBool(node, n.vanilla, bVanilla);
}

NHashedString SuccessionComponent::GetSerialDataTag() {
    static NHashedString const tag("Succession");
    return tag;
}

void SuccessionComponent::WriteSerialData(NDefFileNode& block) {
    SuccessionNames const& n = SuccessionKeys();
    NDefFileNode& current = block.GetChildForOutput(n.evOccs);
    WriteOccurrences(current, n.evOcc, EvOccs);
    NDefFileNode& previous = block.GetChildForOutput(n.prevEvOccs);
    WriteOccurrences(previous, n.prevEvOcc, PrevEvOccs);
    // The outcome is stored on the node of the previous events because it belongs to them, not to
    // the running session.
    previous.SetKeyValueBool(n.success, Success);
    WriteEZBool(block, n.vanilla, bVanilla);
}

// A count of 0 still creates the entry, and after a rollover its name is applied like any other.
void SuccessionComponent::RecordEvent(NHashedString name, int count) { EvOccs[name] += count; }

// The copy has to come before EvOccs is cleared. A second call with nothing recorded in between
// leaves the previous events empty.
void SuccessionComponent::RollOverEventOccurrences(bool success) {
    PrevEvOccs.clear();
    PrevEvOccs.CopyDataFrom(EvOccs);
    Success = success;
    EvOccs.clear();
}

// An event node of the right name but without a matching condition does not end the search: if the
// first one has only a "Success" condition and the session failed, the next node of that name is
// tried.
NDefFileNode const* SuccessionComponent::FindEventResult(NDefFileNode const& events, NHashedString name, bool success) {
    SuccessionNames const& n = SuccessionKeys();
    for (NDefFileNodeIter event(&events, n.event); event.IsValid(); event.Next()) {
        if (EventName(*event.Get()) != name) continue;
        for (NDefFileNodeIter condition(event.Get(), n.condition); condition.IsValid(); condition.Next()) {
            // The first match decides, even when it has no "Result", so a condition of type "Any"
            // hides those listed after it.
            if (ConditionMatches(condition.Get()->GetKeyValue(n.type), success)) return condition.Get()->GetChildByName(n.result);
        }
    }
    return NDefFileNode::GetDummyNode();
}

void SuccessionComponent::ApplySessionEvents(NHandle target, bool clear) {
    // Skips only the applying; the clearing at the end still takes place.
    if (!bVanilla) {
        SuccessionNames const& n = SuccessionKeys();
        NDefFileNode const& events = *NDefMgr::GetInstance()->GetDefFile(NHashedString(kEventsFile))->GetChildByName(n.events);
        NEntity* const world = GetGameWorldEntity();
        NHandle const other = world != nullptr ? world->GetHandle() : NHandle();
        // The effects may record events or change this component; the previous events are read first.
        NUtilVector<NHashedString> names;
        for (NUtilMapIter<int, NHashedString> it(PrevEvOccs); it.valid(); it.next()) names.push(it.node->key);
        bool const success = Success;
        for (uint32_t i = 0; i < names.count; ++i) {
            NDefFileNode const* const result = FindEventResult(events, names[i], success);
            // Either no condition matched or the matching one has no "Result"; the remaining names
            // still get their turn.
            if (result->dummy != 0) continue;
            ExecuteNodeChildren(*result->GetChildByName(n.effects), target, other);
            // Fetched again for each event, after its effects have run, because those may have
            // changed which entity is the player.
            NEntity* const player = GetGamePlayerEntity();
            if (player == nullptr || player->GetHandle() != target) continue;
            LegacyComponent* const legacy = player->GetComponent<LegacyComponent>();
            NDefFileNode const& entries = *result->GetChildByName(n.legacy);
            // A "Legacy" without an entry node leaves nothing to inherit.
            if (legacy != nullptr && entries.children.count > 0) legacy->AddEntry(entries.children[0]);
        }
    }
    if (clear) {
        // With the names gone, another call applies nothing; without clear, the same events would
        // be applied again.
        PrevEvOccs.clear();
        Success = false;
    }
}
