/*
 * Keeps a map from achievement name to unlocked flag and sends the unlocked names to the store. An
 * unlock changes the map first and then sends all of it; loading fills the map in ReadDefinition,
 * and PostBuildComponent sends the result. Data flows one way, as nothing here reads states back
 * from the store.
 */
#include "NAchievementsComponent.h"

#include "NSteamworks.h"

namespace {

NHashedString const& AchName() {
    static NHashedString const name("Ach");
    return name;
}
NHashedString const& NameKey() {
    static NHashedString const key("Name");
    return key;
}
NHashedString const& UnlockedKey() {
    static NHashedString const key("Unlocked");
    return key;
}

}  // namespace

NAchievementsComponent::NAchievementsComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NAchievementsComponent::~NAchievementsComponent() {}

void NAchievementsComponent::UnlockAchievement(NHashedString name) {
    AchievementStates[name] = true;
    SyncAchievements();
}

void NAchievementsComponent::ResetAchievements() {
    // The map must be emptied along with the store, or the next sync would send the old unlocks
    // again.
    AchievementStates.clear();
    NSteamworks::GetInstance()->ClearAllAchievements();
}

void NAchievementsComponent::SyncAchievements() {
    NSteamworks* const store = NSteamworks::GetInstance();
    for (NUtilMapIter<bool, NHashedString> it(AchievementStates); it.valid(); it.next()) {
        // Locked entries are skipped, so a sync never takes an achievement back.
        if (it.node->value) store->SetAchievement(it.node->key.GetString());
    }
}

void NAchievementsComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    for (uint32_t i = 0; i < node.children.count; ++i) {
        NDefFileNode const& child = node.children[i];
        // A child lacking either key is skipped whole; of two children with one name, the later
        // decides.
        if (child.name != AchName() || !child.keys.contains(NameKey()) || !child.keys.contains(UnlockedKey())) continue;
        AchievementStates[child.GetKeyValue(NameKey()).ToHashedString(false)] = child.GetKeyValue(UnlockedKey()).ToBool();
    }
}

void NAchievementsComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    SyncAchievements();
}

NHashedString NAchievementsComponent::GetSerialDataTag() {
    static NHashedString const StdTagAchievements("Achievements");
    return StdTagAchievements;
}

void NAchievementsComponent::WriteSerialData(NDefFileNode& block) {
    for (NUtilMapIter<bool, NHashedString> it(AchievementStates); it.valid(); it.next()) {
        NDefFileNode ach;
        ach.name = AchName();
        ach.SetKeyValueHashed(NameKey(), it.node->key);
        ach.SetKeyValueBool(UnlockedKey(), it.node->value);
        block.children.push(ach);
    }
}
