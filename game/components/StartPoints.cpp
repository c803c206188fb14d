/*
 * Keeps the game's start-point list in step with the lifetimes of its components and puts it in
 * order, times how long the controls have been idle, and loads and saves the blocks that a
 * rollover leaves out. A start point's handle enters the list at construction but its priority
 * comes later, in ReadDefinition, so the list has no useful order until SortStartPoints has run.
 * The idle watch is split over two calls that share IdleTime: Tick adds to it or clears it, and
 * PostTick holds it against a limit and opens the prompt through the game's services.
 */
#include "StartPoints.h"

#include <algorithm>
#include <vector>

#include "GameServices.h"
#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NEntity.h"
#include "NGameMenu.h"
#include "NMenuMgr.h"
#include "NSpatialComponent.h"

namespace {

// Null when the services have no such hook or the hook returns null; construction and destruction
// then leave the list alone.
NUtilVector<NHandle>* StartPointList() {
    GameServices const& services = GetGameServices();
    return services.getStartPoints != nullptr ? services.getStartPoints() : nullptr;
}

// One start point's place in the order; a handle that is no start point has none.
struct StartKey {
    bool valid = false;
    int32_t priority = 0;
    bool placed = false;
    float x = 0.0f;
};

// Reads all that the order depends on once per handle, so the comparisons need no further look-ups
// or casts.
StartKey KeyOf(NHandle handle) {
    StartKey key;
    DebugStartComponent* const start = CastRelated<DebugStartComponent>(handle.GetObject());
    if (start == nullptr) return key;
    key.valid = true;
    key.priority = start->Priority;
    NSpatialComponent* const spatial = CastRelated<NSpatialComponent>(start);
    key.placed = spatial != nullptr;
    // The 0 of a start point without a position is never compared: Before looks at x only when
    // both keys are placed.
    key.x = spatial != nullptr ? spatial->Game_Curr.Position.x : 0.0f;
    return key;
}

// A strict weak ordering, so the sort never reads outside the list whatever the handles hold.
bool Before(StartKey const& a, StartKey const& b) {
    if (a.valid != b.valid) return a.valid;
    if (!a.valid) return false;
    // Priority 5 at x 300 goes before priority 0 at x 20, which goes before priority 0 at x 100.
    if (a.priority != b.priority) return a.priority > b.priority;
    if (a.placed != b.placed) return a.placed;
    return a.placed && a.x < b.x;
}

}  // namespace

DebugStartComponent::DebugStartComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {
    if (NUtilVector<NHandle>* const points = StartPointList()) points->pushUniqueElement(GetHandle());
}

DebugStartComponent::~DebugStartComponent() {
    if (NUtilVector<NHandle>* const points = StartPointList()) points->eraseElement(GetHandle());
}

void DebugStartComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const key("Priority");
    // A node without the key keeps the earlier value instead of resetting it to 0.
    if (node.keys.contains(key)) Priority = node.GetKeyValue(key).ToInt();
}

NHashedString DebugStartComponent::GetSerialDataTag() {
    static NHashedString const tag("DebugStart");
    return tag;
}

void DebugStartComponent::SortStartPoints(NUtilVector<NHandle>& points) {
    std::vector<std::pair<StartKey, NHandle>> keyed;
    keyed.reserve(points.count);
    for (uint32_t i = 0; i < points.count; ++i) keyed.emplace_back(KeyOf(points[i]), points[i]);
    // The sort must be stable, since Before finds no order between two invalid handles or two
    // start points with equal keys.
    std::stable_sort(keyed.begin(), keyed.end(), [](auto const& a, auto const& b) { return Before(a.first, b.first); });
    for (uint32_t i = 0; i < points.count; ++i) points[i] = keyed[i].second;
}

NHashedString IdleComponent::GetSerialDataTag() {
    static NHashedString const tag("Idle");
    return tag;
}

void IdleComponent::Tick(uint8_t group, float step) {
    // The group is a bit mask; without this test, ticks of other groups would add their steps too
    // and the time would run fast.
    if ((group & kTickGroupEngine) == 0) return;
    NControlConfig* const controls = NControlConfig::PeekInstance();
    // Tested before the menus, so input clears the time even while a menu holds it still.
    if (controls != nullptr && controls->IsAnyControlActive()) {
        IdleTime = 0.0f;
        return;
    }
    NMenuMgr* const menus = NMenuMgr::PeekInstance();
    if (menus != nullptr && menus->menus.count > 0) {
        NGameMenu* const top = menus->menus[menus->menus.count - 1];
        // Only the last menu in the list is asked. The time is held, not cleared: 30 s counted
        // before the menu came up still count once it is gone, unless input clears them.
        if (top == nullptr || !top->AllowDemoReset()) return;
    }
    IdleTime += step;
}

void IdleComponent::PostTick(uint8_t group, float) {
    if ((group & kTickGroupEngine) == 0) return;
    static NHashedString const demoMode("DemoMode");
    if (!NConfigFile::GetInstance()->GetBool(NHashedString(), demoMode)) return;
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    // Chosen anew on each call: 20 s of idling is past the limit of a paused game but not of a
    // running one. Without a game object the longer limit applies.
    float const limit = game != nullptr && game->IsPaused() ? kPausedIdleLimit : kIdleLimit;
    if (IdleTime <= limit) return;
    // Cleared before the prompt is opened, so the next tick does not open it again and a full idle
    // period has to pass first.
    IdleTime = 0.0f;
    if (GameServices const& links = GetGameServices(); links.openDemoIdlePrompt != nullptr) links.openDemoIdlePrompt();
}

void RolloverComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const exception("Exception"), text("Text");
    for (uint32_t i = 0; i < node.children.count; ++i) {
        NDefFileNode const& child = node.children[i];
        if (child.name != exception || !child.keys.contains(text)) continue;
        // Names are added to those already held, so a save read after the definition extends the
        // list, and a name found in both stays single.
        Exceptions.pushUniqueElement(NHashedString(child.GetKeyValue(text).text));
    }
}

NHashedString RolloverComponent::GetSerialDataTag() {
    static NHashedString const tag("Rollover");
    return tag;
}

void RolloverComponent::WriteSerialData(NDefFileNode& block) {
    static NHashedString const rollover("Rollover"), exception("Exception"), text("Text");
    // Gives the block a key of its own even when there are no exceptions to list.
    block.SetKeyValueString(rollover, NString("True"));
    for (uint32_t i = 0; i < Exceptions.count; ++i) {
        NDefFileNode entry;
        entry.name = exception;
        entry.SetKeyValueHashed(text, Exceptions[i]);
        block.children.push(entry);
    }
}
