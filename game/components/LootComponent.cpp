/*
 * Turns definition nodes into weighted tables, and tables into entities launched into the world.
 * SpawnLoot works on a fresh copy of a table's candidates for each roll, picks one by running
 * weight and passes its name to SpawnDrop, which draws the scatter and launch. The entity is then
 * built at once or, during the post pass, put in a queue shared by every LootComponent, which
 * BuildPendingDrops must empty later. The pick and the launch draw from the same random stream, so
 * changing the number or order of draws changes every later result.
 */
#include "LootComponent.h"

#include <cstdio>
#include <limits>

#include "GameServices.h"
#include "NAnimComponent.h"
#include "NAnimSequence.h"
#include "NBaseGame.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NLogger.h"
#include "NRNGComponent.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"
#include "NStringMgr.h"
#include "NTableSine.h"
#include "NTickableManager.h"
#include "RLFWItemComponent.h"

namespace {

// More rolls than any table needs; a damaged or mistyped count must not build entities by the million.
constexpr int kMaxRolls = 64;
constexpr float kTwoPi = 6.2831855f;

struct LootNames {
    NHashedString rngKey{"RNG"};
    NHashedString opportunity{"Opportunity"};
    NHashedString name{"Name"};
    NHashedString weightCap{"WeightCap"};
    NHashedString weightScalar{"WeightScalar"};
    NHashedString rlfwHack{"RLFWHack"};
    NHashedString roll{"Roll"};
    NHashedString drop{"Drop"};
    NHashedString weight{"Weight"};
    NHashedString rolls{"Rolls"};
    NHashedString attPoint{"AttPoint"};
    NHashedString radius{"Radius"};
    NHashedString velX{"VelX"};
    NHashedString velY{"VelY"};
    NHashedString velXRange{"VelXRange"};
    NHashedString velYRange{"VelYRange"};
    NHashedString killOp{"KillOp"};
};

// Built on the first call, so the names are hashed once and not during static initialisation.
LootNames const& LootKeys() {
    static LootNames const names;
    return names;
}

// Leaves value untouched when the key is absent, so whatever the caller put there beforehand
// serves as the default.
bool ReadFloat(NDefFileNode const& node, NHashedString const& key, float& value) {
    if (!node.keys.contains(key)) return false;
    value = node.GetKeyValue(key).ToFloat();
    return true;
}

// A node without a name yields the null name, so nameless opportunities all add to one table, and
// a nameless "KillOp" removes that one.
NHashedString NameOf(NDefFileNode const& node) {
    return node.keys.contains(LootKeys().name) ? node.GetKeyValue(LootKeys().name).ToHashedString(false) : gNullHashedString;
}

// Null when there is no player or the player lacks the component; SpawnLoot then filters nothing
// and records nothing.
RLFWItemComponent* PlayerSpecialDrops() {
    NEntity* const player = GetGamePlayerEntity();
    return player != nullptr ? player->GetComponent<RLFWItemComponent>() : nullptr;
}

}  // namespace

LootComponent::LootComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

LootComponent::~LootComponent() {}

char const* LootComponent::FallbackDrop() { return "Big Heart (RLFW)"; }

void LootComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    LootNames const& n = LootKeys();
    if (node.keys.contains(n.rngKey)) rng = node.GetKeyValue(n.rngKey).ToHashedString(false);
    for (NDefFileNodeIter it(&node, n.opportunity); it.IsValid(); it.Next()) ReadOpportunity(*it.Get());
    if (node.keys.contains(n.attPoint)) attPoint = node.GetKeyValue(n.attPoint).ToHashedString(false);
    ReadFloat(node, n.radius, radius);
    ReadFloat(node, n.velX, velX);
    ReadFloat(node, n.velY, velY);
    ReadFloat(node, n.velXRange, velXRange);
    ReadFloat(node, n.velYRange, velYRange);
    // Runs after the opportunities are read, so a table that the same node both adds and kills
    // ends up removed.
    for (NDefFileNodeIter it(&node, n.killOp); it.IsValid(); it.Next()) opportunities.remove(NameOf(*it.Get()));
}

// Scales the weights as they are read. With a cap of 10 and rolls weighing 1 and 3, the sum is 4
// and the factor 2.5, giving 2.5 and 7.5; a scalar of 2 then makes them 5 and 15. The scalar
// applies after the cap, so the total may exceed it.
void LootComponent::ReadOpportunity(NDefFileNode const& node) {
    LootNames const& n = LootKeys();
    NHashedString const name = NameOf(node);
    float cap = -1.0f;
    float scalar = 1.0f;
    ReadFloat(node, n.weightCap, cap);
    ReadFloat(node, n.weightScalar, scalar);
    // Written only when the key is present, so a later node for the same table that omits it keeps
    // the earlier setting.
    if (node.keys.contains(n.rlfwHack)) opportunities[name].rlfwHack = node.GetKeyValue(n.rlfwHack).ToBool();
    float sum = 0.0f;
    for (NDefFileNodeIter it(&node, n.roll); it.IsValid(); it.Next()) sum += it.Get()->GetKeyValue(n.weight).ToFloat();
    // A cap over weights that sum to nothing leaves weights that are not numbers: nothing is picked.
    float factor = 1.0f;
    // A positive cap sets the node's total exactly, raising small sums as well as lowering large
    // ones; zero or a negative value leaves the weights uncapped.
    if (cap > 0.0f) factor = sum != 0.0f ? cap / sum : std::numeric_limits<float>::quiet_NaN();
    for (NDefFileNodeIter it(&node, n.roll); it.IsValid(); it.Next()) {
        LootDrop drop;
        drop.name = it.Get()->GetKeyValue(n.drop);
        drop.weight = it.Get()->GetKeyValue(n.weight).ToFloat() * factor * scalar;
        opportunities[name].drops.push(drop);
    }
    if (node.keys.contains(n.rolls)) {
        int rolls = node.GetKeyValue(n.rolls).ToInt();
        // Only the upper end is limited: 100 becomes 64, while zero or a negative count is stored
        // as it is and makes SpawnLoot's loop run no times.
        if (rolls > kMaxRolls) {
            LogLine(FormatString("Loot table %s asks for %d rolls; %d are taken", NString(name).text, rolls, kMaxRolls));
            rolls = kMaxRolls;
        }
        opportunities[name].rolls = rolls;
    }
}

// A named attachment point on an owner without an animation component gives the origin, not the
// owner's position.
NVec2 LootComponent::BasePosition() {
    if (owner == nullptr) return NVec2(0.0f, 0.0f);
    if (attPoint == gNullHashedString) {
        NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
        return spatial != nullptr ? NVec2(spatial->Game_Curr.Position) : NVec2(0.0f, 0.0f);
    }
    NAnimComponent* const anim = owner->GetComponent<NAnimComponent>();
    return anim != nullptr ? anim->GetAttachmentPointPosition(attPoint) : NVec2(0.0f, 0.0f);
}

// Lays the weights end to end and finds the stretch holding value: weights 1 and 3 cover [0, 1)
// and [1, 4), so 1.0 picks index 1 and 4.0 picks nothing. The half-open ends keep a zero weight
// from being picked, and a weight that is not a number fails both comparisons.
int LootComponent::Pick(NUtilVector<LootDrop> const& candidates, float value) {
    float start = 0.0f;
    for (uint32_t i = 0; i < candidates.count; ++i) {
        float const end = start + candidates[i].weight;
        if (start <= value && value < end) return static_cast<int>(i);
        start = end;
    }
    return -1;
}

void LootComponent::SpawnLoot(NVec2 const* position, NHashedString const* tableName) {
    NVec2 const base = position != nullptr ? *position : BasePosition();
    NRNGComponent* const random = owner != nullptr ? owner->GetComponent<NRNGComponent>() : nullptr;
    NUtilVector<LootDrop> candidates;
    for (NUtilMapIter<LootOpportunity, NHashedString> it(opportunities); it.valid(); it.next()) {
        if (tableName != nullptr && it.node->key != *tableName) continue;
        LootOpportunity const& table = it.node->value;
        for (int roll = 0; roll < table.rolls; ++roll) {
            // Copied anew for each roll because the filter below erases from it, and because a
            // special drop recorded by one roll must be missing from the next.
            candidates.copyFrom(table.drops);
            RLFWItemComponent* const received = table.rlfwHack ? PlayerSpecialDrops() : nullptr;
            if (table.rlfwHack) {
                if (received != nullptr) {
                    // Walks backwards so that erasing an element does not shift those still to be
                    // checked.
                    for (uint32_t i = candidates.count; i-- > 0;) {
                        bool excluded = false;
                        for (uint32_t j = 0; j < received->ExcludedDrops.count && !excluded; ++j) excluded = candidates[i].name.EqualsNoCase(received->ExcludedDrops[j]);
                        if (excluded) candidates.erase(i, 1);
                    }
                }
                // Also reached when the table had no drops to begin with. The fallback is added
                // after the filter, so it can be handed out again even once it is recorded as
                // received.
                if (candidates.count == 0) {
                    LootDrop fallback;
                    fallback.name = FallbackDrop();
                    candidates.push(fallback);
                }
            }
            float total = 0.0f;
            for (uint32_t i = 0; i < candidates.count; ++i) total += candidates[i].weight;
            // Without a random component the value is 0, which picks the first candidate of
            // positive weight when no weight is negative.
            float const value = random != nullptr ? total * random->RandomFloat(rng) : 0.0f;
            int const chosen = Pick(candidates, value);
            if (chosen < 0) continue;  // nothing to pick: this roll drops nothing
            NString const name = candidates[static_cast<uint32_t>(chosen)].name;
            SpawnDrop(name, base);
            // Recorded whatever SpawnDrop returned, since a drop held back for the end of the step
            // returns null as well.
            if (received != nullptr) {
                bool known = false;
                for (uint32_t j = 0; j < received->ExcludedDrops.count && !known; ++j) known = received->ExcludedDrops[j] == name;
                if (!known) received->ExcludedDrops.push(name);
            }
        }
    }
}

namespace {

// A drop asked for during the tickables' post pass, with its launch already drawn.
struct PendingDrop {
    NString path;
    // The centre of the scatter, the scattered point and the launch speed. The dropping entity is
    // not kept here, so the later build has none to ignore in its sweep.
    NVec2 from, target, velocity;
};

// One queue for all components, independent of their lifetime: a drop still gets built if the
// entity that asked for it is gone by then.
NUtilVector<PendingDrop>& PendingDrops() {
    static NUtilVector<PendingDrop> drops;
    return drops;
}

// No tickable manager counts as being outside the pass, so drops are then built at once.
bool InPostPass() {
    NTickableManager const* const tickables = NTickableManager::PeekInstance();
    return tickables != nullptr && tickables->postTicking;
}

// Builds the drop of that definition at target, swept there from `from` (passing through `ignore`), and
// launches it at velocity; null when nothing was built. A drop whose definition names no GUID of its own
// takes a drop GUID, so that a save made while it lies about can keep it.
NEntity* BuildDrop(NString const& path, NVec2 from, NVec2 target, NVec2 velocity, NHandle ignore) {
    static NHashedString const guidBlock("GUID");
    NUtilVector<NHashedString> definitions;
    definitions.push(NHashedString(path.text));
    // A definition with its own GUID block gets kNoGUID here, which leaves its own value to apply;
    // otherwise a free one is looked up just before the build.
    unsigned int const guid = NEntityFactory::HasTag(definitions, guidBlock) ? kNoGUID : LootComponent::NextDropGUID();
    NEntity* const drop = NEntityFactory::BuildEntity<NEntity>(definitions, NHandle(), guid);
    if (drop == nullptr) return nullptr;
    // Registered before the spatial check, so a drop without a position still joins the game's
    // entity list.
    if (NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance())) game->gameEntities.push(drop);
    NSpatialComponent* const spatial = drop->GetComponent<NSpatialComponent>();
    if (spatial == nullptr) return drop;
    spatial->Game_Curr.Position.x = target.x;
    spatial->Game_Curr.Position.y = target.y;
    PlaceEntityWithSweep(drop, ignore, false, NVec3(from.x, from.y, 0.0f), NVec3(target.x, target.y, 0.0f));
    spatial->Game_Curr.Velocity = NVec3(velocity.x, velocity.y, 0.0f);
    // Done after the position and velocity are final, so that interpolation does not start from
    // where the entity was first built.
    spatial->ResetInterpolation();
    return drop;
}

}  // namespace

NEntity* LootComponent::SpawnDrop(NString const& dropName, NVec2 position) {
    if (dropName.length <= 0) return nullptr;
    NString const file = dropName + ".ndd";
    GameServices const& services = GetGameServices();
    NString const path = services.resolveContentPath != nullptr ? services.resolveContentPath(file) : file;
    // Leaves before anything is drawn, so a name that resolves to no path does not advance the
    // random stream.
    if (path.length <= 0) return nullptr;

    // The launch is drawn from the owner's stream before the drop is built, so that a drop held back to the
    // end of the step takes the same draws as one built at once.
    NRNGComponent* const random = owner != nullptr ? owner->GetComponent<NRNGComponent>() : nullptr;
    NVec2 target = position;
    if (random != nullptr) {
        // Angle and distance are drawn even when radius is 0, so each launch takes four draws
        // whatever the settings. With a radius of 32 a distance draw of 0.5 lands 16 away, so
        // about half the drops fall in the inner quarter of the disc's area.
        float const angle = random->RandomFloat(rng) * kTwoPi;
        // Not the square root: drops cluster towards the centre.
        float const distance = radius * random->RandomFloatAboveZero(rng);
        target.x += TableCosine(angle) * distance;
        target.y += TableSine(angle) * distance;
    }
    NVec2 velocity(velX, velY);
    if (NFacingComponent* const facing = owner != nullptr ? owner->GetComponent<NFacingComponent>() : nullptr) {
        // Applied before the spread is added, so facing mirrors the set velocity but not the
        // random part.
        NVec3 const scale = facing->GetFacingScale();
        velocity.x *= scale.x;
        velocity.y *= scale.y;
    }
    if (random != nullptr) {
        // Separate statements fix which draw goes to x and which to y. With velXRange 80, a draw
        // of 0.25 adds 20 - 40 = -20, and the whole spread runs from -40 to 40.
        float const a = random->RandomFloatInclusive(rng);
        float const b = random->RandomFloatInclusive(rng);
        velocity.x += a * velXRange - velXRange / 2.0f;
        velocity.y += b * velYRange - velYRange / 2.0f;
    }
    if (InPostPass()) {
        PendingDrops().push(PendingDrop{path, position, target, velocity});
        // Null here means held back, not failed; a caller cannot tell the two apart by the result.
        return nullptr;
    }
    // Built at once, the drop passes through the entity it comes from during the sweep.
    return BuildDrop(path, position, target, velocity, GetHandle());
}

bool LootComponent::IsDropGUID(unsigned int guid) { return guid >= kFirstDropGUID && guid <= kLastDropGUID; }

unsigned int LootComponent::NextDropGUID() {
    // The lowest free one: a drop of a restored session never shares its GUID with one it brought back, and
    // a replay from a saved state hands out the same GUIDs as the play it recorded.
    NSerialResource* const store = NSerialResource::GetInstance();
    // Searches from the bottom on every call and reserves nothing: until an entity is built with
    // the GUID, another call returns the same one.
    for (unsigned int guid = kFirstDropGUID; guid <= kLastDropGUID; ++guid) {
        if (NEntityFactory::FindEntityByGUID(guid) == nullptr && !store->HasPackage(guid, NHashedString())) return guid;
    }
    LogWarning("Every drop GUID is in use; the drop is built without one, and no save keeps it");
    return kNoGUID;
}

uint32_t LootComponent::BuildPendingDrops() {
    // Taken out first: a drop's own build may ask for more, which wait for the next call.
    NUtilVector<PendingDrop> drops;
    drops.copyFrom(PendingDrops());
    // Emptied before the first build, so requests made meanwhile are neither lost nor built twice.
    PendingDrops().count = 0;
    PendingDrops().checkDeallocate();
    uint32_t built = 0;
    for (uint32_t i = 0; i < drops.count; ++i) {
        if (BuildDrop(drops[i].path, drops[i].from, drops[i].target, drops[i].velocity, NHandle()) != nullptr) ++built;
    }
    return built;
}

NHashedString LootComponent::GetSerialDataTag() {
    static NHashedString const tag("Loot");
    return tag;
}
