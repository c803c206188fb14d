/*
 * Holds the entity's side as a number and answers hostility by looking up a table with both sides.
 * ReadDefinition applies the name first and the saved number second, so a valid saved side
 * overrides the one in the definition. The number is range-checked both when read and when looked
 * up, because it indexes the table and the field is public.
 */
#include "NAllegianceComponent.h"

namespace {

NHashedString const& MyAllegianceKey() {
    static NHashedString const key("MyAllegiance");
    return key;
}

// Row: this side, column: the other side.
bool const kHostile[NAllegianceComponent::kAllegianceCount][NAllegianceComponent::kAllegianceCount] = {
    // None   Player Enemy  Envir. Passive
    {false, true, true, true, true},     // None
    {true, false, true, true, false},    // Player
    {true, true, false, true, false},    // Enemy
    {true, true, true, false, true},     // Environmental
    {true, true, false, true, false},    // Passive
};

// With five sides, 0 to 4 pass, while -1 and 5 fail.
bool IsSide(int value) { return value >= 0 && value < NAllegianceComponent::kAllegianceCount; }

}  // namespace

NAllegianceComponent::NAllegianceComponent(EEnforcement enforcement) : NSerialComponent(enforcement), allegiance(kNone) {}

NAllegianceComponent::~NAllegianceComponent() {}

void NAllegianceComponent::SetAllegiance(NHashedString name) {
    static NHashedString const none("None"), player("Player"), enemy("Enemy"), environmental("Environmental"), passive("Passive"),
        passiveEnemy("PassiveEnemy");
    if (name == none) allegiance = kNone;
    else if (name == player) allegiance = kPlayer;
    else if (name == enemy) allegiance = kEnemy;
    else if (name == environmental) allegiance = kEnvironmental;
    else if (name == passive || name == passiveEnemy) allegiance = kPassive;
}

bool NAllegianceComponent::IsEnemyOf(NAllegianceComponent const* other) const {
    if (other == nullptr) return false;
    // A saved number outside the sides (a damaged save) is hostile to nobody.
    if (!IsSide(allegiance) || !IsSide(other->allegiance)) return false;
    // The order of the indices matters: Passive asking about Player reads [4][1], which is true,
    // while Player asking about Passive reads [1][4], which is false.
    return kHostile[allegiance][other->allegiance];
}

void NAllegianceComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const nameKey("Name");
    if (node.keys.contains(nameKey)) SetAllegiance(node.GetKeyValue(nameKey).ToHashedString(false));
    int saved = allegiance;
    // A saved 7 fails the range check and leaves the side that "Name" or the constructor set.
    if (ReadEZInt(node, MyAllegianceKey(), saved) && IsSide(saved)) allegiance = saved;
}

NHashedString NAllegianceComponent::GetSerialDataTag() {
    static NHashedString const StdTagAllegiance("Allegiance");
    return StdTagAllegiance;
}

void NAllegianceComponent::WriteSerialData(NDefFileNode& block) { WriteEZInt(block, MyAllegianceKey(), allegiance); }
