/*
 * Runs an entity's weighted behaviours: a random draw picks one from the active set, and fixed
 * steps work through its event nodes, with waits between them, until they run out and a new draw
 * follows. Event nodes can set the wait or queue another set. Choices and runs requested during a
 * pass are put off until RunSteps has let go of the behaviour it is reading, because they may
 * rebuild the list. The resulting move and jump wishes are hidden, not erased, while the entity is
 * incapacitated, and PostTick wears down the distance left to walk.
 */
#include "NAIComponent.h"

#include <cmath>

#include "GenericData.h"
#include "NAnimComponent.h"
#include "NCamera.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NGameplayHooks.h"
#include "NHandlerComponent.h"
#include "NHealthComponent.h"
#include "NPhysicsComponent.h"
#include "NRNGComponent.h"
#include "NSpatialComponent.h"

namespace {

// Some settings have two keys, one for definitions and one for saves, such as "IgnoreHintWalls"
// and "bIgnoreHintWalls"; ReadDefinition accepts both.
struct AIKeys {
    NHashedString rng{"RNG"}, behaviorSet{"BehaviorSet"}, behavior{"Behavior"}, weight{"Weight"}, name{"Name"}, wait{"Wait"}, time{"Time"};
    NHashedString onHitWall{"OnHitWall"}, newSetNode{"NewSetNode"};
    NHashedString ignoreHintWalls{"IgnoreHintWalls"}, ignoreAllHintWalls{"IgnoreAllHintWalls"}, suppressUntilVisible{"SuppressUntilVisible"};
    NHashedString index{"ActiveSet.MyBehaviorIndex"}, tagIndex{"ActiveSet.MyBehaviorTagIndex"}, waitTime{"ActiveSet.WaitTime"};
    NHashedString moveAttempt{"MoveAttempt"}, jumpAttempt{"bJumpAttempt"}, moveAttemptDist{"MoveAttemptDist"}, newSetIncoming{"bNewSetIncoming"};
    NHashedString dirtySet{"bDirtySet"}, needsReset{"bNeedsReset"}, savedIgnoreHintWalls{"bIgnoreHintWalls"}, savedIgnoreAllHintWalls{"bIgnoreAllHintWalls"};
    NHashedString rngName{"MyRNGName"}, dead{"bDead"}, hasBeenVisible{"bHasBeenVisible"}, fakingNonSentience{"bFakingNonSentience"};
};

// The names are hashed once, on first use, and shared by all AI components.
AIKeys const& Keys() {
    static AIKeys const keys;
    return keys;
}

// Saved numbers that are not finite would feed the physics a move that is not a number: refused.
void ReadFiniteEZFloat(NDefFileNode const& node, NHashedString key, float& field) {
    float value = 0.0f;
    if (NSerialComponent::ReadEZFloat(node, key, value) && std::isfinite(value)) field = value;
}

// One bad coordinate refuses the whole vector, and the field keeps its former value.
void ReadFiniteEZVec3(NDefFileNode const& node, NHashedString key, NVec3& field) {
    NVec3 value;
    if (NSerialComponent::ReadEZVec3(node, key, value) && std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) field = value;
}

void ReadBoolKey(NDefFileNode const& node, NHashedString key, bool& field) {
    if (node.keys.contains(key)) field = node.GetKeyValue(key).ToBool();
}

}  // namespace

// A MoveAttemptDist of -1 stands for a walk without a distance limit, and the null pending state
// for no request put off.
NAIComponent::NAIComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement),
      NTickableGameFixed(),
      bNewSetIncoming(false),
      bDirtySet(false),
      bNeedsReset(false),
      bIgnoreHintWalls(false),
      bIgnoreAllHintWalls(false),
      MoveAttempt(0.0f, 0.0f, 0.0f),
      bJumpAttempt(false),
      MoveAttemptDist(-1.0f),
      MyRNGName(),
      bDead(false),
      SuppressUntilVisible(false),
      bHasBeenVisible(false),
      bFakingNonSentience(false),
      bInPass(false),
      pending(kNothingPending),
      pendingBehavior() {
    SetPriority(kTickPriority);
}

NAIComponent::~NAIComponent() {}

void NAIComponent::BuildList(NDefFileNode const& setNode) {
    // A copy first: the node may live in the list being rebuilt.
    NDefFileNode const source = setNode;
    ActiveSet.behaviors.setSize(0);
    // Index -1 together with a negative wait makes the next UpdateBehavior choose at once.
    ActiveSet.MyBehaviorIndex = -1;
    ActiveSet.MyBehaviorTagIndex = -1;
    ActiveSet.WaitTime = -1.0f;
    AIKeys const& k = Keys();
    for (uint32_t i = 0; i < source.children.count; ++i) {
        NDefFileNode const& child = source.children[i];
        if (child.name != k.behavior) continue;
        NAIBehavior behavior;
        behavior.Weight = child.GetKeyValue(k.weight).ToFloat();
        behavior.Threshold = -1.0f;
        // The whole node is copied, so the steps do not depend on the source set staying alive.
        behavior.node = child;
        ActiveSet.behaviors.push(behavior);
    }
}

// Turns weights into running shares of their sum: weights 1, 1 and 2 give thresholds 0.25, 0.5 and
// 1. ChooseBehavior takes the first threshold that reaches the draw, so 0.3 picks the second
// behaviour.
void NAIComponent::ComputeThresholds() {
    NUtilVector<NAIBehavior>& list = ActiveSet.behaviors;
    float sum = 0.0f;
    for (uint32_t i = 0; i < list.count; ++i) sum += list[i].Weight;
    float running = 0.0f;
    for (uint32_t i = 0; i < list.count; ++i) {
        running += list[i].Weight;
        // Weights that sum to nothing leave no share a draw can reach.
        list[i].Threshold = sum != 0.0f ? running / sum : -1.0f;
    }
}

// Uses the entity's own generator, or else that of its handler. With neither, the draw is 0, which
// picks the first behaviour whose threshold is not negative.
float NAIComponent::Draw() {
    NRNGComponent* rng = owner != nullptr ? owner->GetComponent<NRNGComponent>() : nullptr;
    if (rng == nullptr && owner != nullptr) {
        NHandlerComponent* const handler = owner->GetComponent<NHandlerComponent>();
        NEntity* const other = handler != nullptr ? CastRelated<NEntity>(handler->GetHandler().GetObject()) : nullptr;
        rng = other != nullptr ? other->GetComponent<NRNGComponent>() : nullptr;
    }
    return rng != nullptr ? rng->RandomFloatInclusive(MyRNGName) : 0.0f;
}

// Rebuilds from the definition's set only when both flags are up: bDirtySet says a queued set was
// installed, bNeedsReset that a behaviour was spent.
bool NAIComponent::RestoreBaseList() {
    if (!(bNeedsReset && bDirtySet)) return false;
    bNeedsReset = false;
    bDirtySet = false;
    BuildList(BaseSetNode);
    return true;
}

// Returns true when the caller must stop because a pass is running. Only one request is kept, so a
// later one within the same event node replaces the earlier.
bool NAIComponent::PutOffDuringPass(EPending what, NHashedString name) {
    if (!bInPass) return false;
    pending = what;
    pendingBehavior = name;
    return true;
}

// Picks a behaviour by weighted draw and starts it at its first step without a wait.
void NAIComponent::ChooseBehavior() {
    int const index = ActiveSet.MyBehaviorIndex;
    NUtilVector<NAIBehavior> const& list = ActiveSet.behaviors;
    if (!bNeedsReset && index >= 0) {
        // An index past the list, or a step index at or past the last step's end, counts as a
        // spent behaviour.
        if (static_cast<uint32_t>(index) >= list.count || ActiveSet.MyBehaviorTagIndex >= static_cast<int>(list[static_cast<uint32_t>(index)].node.children.count)) {
            bNeedsReset = true;
        }
    }
    // Must come before anything that changes the list, since RunSteps holds a pointer into it
    // during a pass.
    if (PutOffDuringPass(kChoicePending, NHashedString())) return;
    RestoreBaseList();
    ComputeThresholds();
    float const r = Draw();
    // Stays -1 when no threshold reaches the draw, as with an empty list or weights that sum to
    // zero. The zero wait set below then drops under zero in the next update, and the one after
    // that draws again.
    ActiveSet.MyBehaviorIndex = -1;
    for (uint32_t i = 0; i < ActiveSet.behaviors.count; ++i) {
        if (ActiveSet.behaviors[i].Threshold >= r) {
            ActiveSet.MyBehaviorIndex = static_cast<int>(i);
            break;
        }
    }
    ActiveSet.MyBehaviorTagIndex = 0;
    ActiveSet.WaitTime = 0.0f;
}

// Starts the first behaviour with the given name; an unknown name falls back to a weighted draw.
void NAIComponent::RunBehavior(NHashedString name) {
    if (PutOffDuringPass(kRunPending, name)) return;
    RestoreBaseList();
    if (ActiveSet.behaviors.count == 0) {
        // With a negative index ChooseBehavior does not take the old behaviour for a spent one.
        ActiveSet.MyBehaviorIndex = -1;
        ActiveSet.MyBehaviorTagIndex = 0;
        ActiveSet.WaitTime = 0.0f;
        ChooseBehavior();
        return;
    }
    ComputeThresholds();
    AIKeys const& k = Keys();
    for (uint32_t i = 0; i < ActiveSet.behaviors.count; ++i) {
        if (ActiveSet.behaviors[i].node.GetKeyValue(k.name).ToHashedString(false) != name) continue;
        ActiveSet.MyBehaviorIndex = static_cast<int>(i);
        ActiveSet.MyBehaviorTagIndex = 0;
        ActiveSet.WaitTime = 0.0f;
        return;
    }
    ChooseBehavior();
}

// Only a positive distance is counted down by PostTick; zero or less lets the walk go on until
// something replaces it.
void NAIComponent::SetMoveAttempt(NVec3 const& move, bool jump, float distance) {
    MoveAttempt = move;
    bJumpAttempt = jump;
    MoveAttemptDist = distance;
}

// Swaps left and right, leaves other facings alone, and then points the move along the facing at
// its old length. A move of (3, 0, 4) has length 5, so with a unit facing direction it becomes 5
// units in the plane with z at 0.
void NAIComponent::Turn() {
    NFacingComponent* const facing = owner != nullptr ? owner->GetComponent<NFacingComponent>() : nullptr;
    if (facing == nullptr) return;
    if (facing->facing == NFacingComponent::kLeft) facing->facing = NFacingComponent::kRight;
    else if (facing->facing == NFacingComponent::kRight) facing->facing = NFacingComponent::kLeft;
    float const length = MoveAttempt.Length();
    NVec2 const direction = facing->GetFacingDirection();
    MoveAttempt = NVec3(direction.x * length, direction.y * length, 0.0f);
}

// Leaves the active list in place, so a step may call this while RunSteps is still reading its
// behaviour; bDead then ends the loop and suppresses later updates.
void NAIComponent::Kill() {
    MoveAttempt = NVec3(0.0f, 0.0f, 0.0f);
    bJumpAttempt = false;
    MoveAttemptDist = -1.0f;
    BaseSetNode.keys.clear();
    BaseSetNode.children.setSize(0);
    NewSetNode.keys.clear();
    NewSetNode.children.setSize(0);
    bNewSetIncoming = false;
    bDirtySet = false;
    bNeedsReset = false;
    bDead = true;
}

bool NAIComponent::IsFacingPlayer() const {
    NFacingComponent* const facing = owner != nullptr ? owner->GetComponent<NFacingComponent>() : nullptr;
    NEntity* const player = NGameplayHooks::PlayerEntity();
    NSpatialComponent* const mine = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    NSpatialComponent* const theirs = player != nullptr ? player->GetComponent<NSpatialComponent>() : nullptr;
    if (facing == nullptr || mine == nullptr || theirs == nullptr) return false;
    NVec2 const d = facing->GetFacingDirection();
    NVec3 const toPlayer = theirs->Game_Curr.Position - mine->Game_Curr.Position;
    // The sign of the dot product decides, and height in z is ignored. Facing (1, 0), a player at
    // offset (-2, 5) gives -2 and false; one at (0, 5) gives 0 and still counts as faced.
    return d.x * toPlayer.x + d.y * toPlayer.y >= 0.0f;
}

// Resolves a weak point first, so the answer comes from the health it belongs to.
bool NAIComponent::IsIncapacitated() const {
    NHealthComponent* const own = Cast<NHealthComponent>(healthLink.Get(owner, NHealthComponent::StaticGetClassName()));
    NHealthComponent* const health = NHealthComponent::ResolveWeakPoint(own);
    return health != nullptr && health->IsIncapacitated();
}

// The stored wish survives, so the walk goes on once the hurt state ends.
NVec3 NAIComponent::GetMoveAttempt() const { return IsIncapacitated() ? NVec3(0.0f, 0.0f, 0.0f) : MoveAttempt; }

bool NAIComponent::GetJumpAttempt() const { return bJumpAttempt && !IsIncapacitated(); }

// Decides whether this step may think. It also has a lasting effect: the first time the entity is
// found in view it sets bHasBeenVisible, and the view is not tested again.
bool NAIComponent::IsSuppressed() {
    if (bDead) return true;
    // Asked afresh every step, nothing remembered: the step after the hurt state ends thinks again.
    if (IsIncapacitated()) return true;
    if (!SuppressUntilVisible || bHasBeenVisible) return false;
    NEntityFactory::GameHooks const& game = NEntityFactory::GetGameHooks();
    NCamera* const camera = game.getDefaultCameraForComponents != nullptr ? game.getDefaultCameraForComponents() : nullptr;
    NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    // Without a camera or a position nothing can be seen yet, so the AI keeps waiting.
    if (camera == nullptr || spatial == nullptr) return true;
    NVec4 const view = camera->GetOrthoBounds();  // top, bottom, left, right
    // The tests below treat y as growing downwards, so top is the smaller number.
    float const top = view.x, bottom = view.y, left = view.z, right = view.w;
    NVec3 const p = spatial->Game_Curr.Position;

    // Both view tests start as passed and both must fail to keep the AI waiting, so an entity
    // lacking either a box or a sprite wakes at the first check.
    bool boxInView = true;
    NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>();
    NCollisionInterface* const primitive = collision != nullptr ? collision->GetPrimaryPrimitive() : nullptr;
    if (primitive != nullptr) {
        // Start and end are the same point, so the sweep covers just the box where it stands.
        NAABB const b = primitive->GetSweptBounds(p, p, 0);
        boxInView = !(left > b.max.x || b.min.x > right || top > b.max.y || b.min.y > bottom);
    }
    bool spriteInView = true;
    if (NAnimComponent* const anim = owner->GetComponent<NAnimComponent>()) {
        NMatrix const frame = anim->ApplyFrameTransform();
        float const cx = p.x + frame.m[12], cy = p.y + frame.m[13];
        // The row lengths give the sprite's width and height even when the frame is rotated. It is
        // taken as centred on the translation: width 64 at x 100 spans 68 to 132.
        float const w = NVec3(frame.m[0], frame.m[1], frame.m[2]).Length();
        float const h = NVec3(frame.m[4], frame.m[5], frame.m[6]).Length();
        spriteInView = !(left > cx + w / 2.0f || cx - w / 2.0f > right || top > cy + h / 2.0f || cy - h / 2.0f > bottom);
    }
    if (!boxInView && !spriteInView) return true;
    bHasBeenVisible = true;
    return false;
}

// A valid index runs steps; without one, a negative wait leads to a choice and any other wait is
// counted down first.
void NAIComponent::UpdateBehavior(float dt) {
    if (IsSuppressed()) return;
    int const index = ActiveSet.MyBehaviorIndex;
    if (index >= 0 && static_cast<uint32_t>(index) < ActiveSet.behaviors.count) {
        RunSteps(dt);
    } else if (ActiveSet.WaitTime < 0.0f) {
        ChooseBehavior();
    } else {
        ActiveSet.WaitTime -= dt;
    }
}

void NAIComponent::RunSteps(float dt) {
    NAIBehavior const* const behavior = &ActiveSet.behaviors[static_cast<uint32_t>(ActiveSet.MyBehaviorIndex)];
    uint32_t const steps = behavior->node.children.count;
    // Taken before the pass, because after a step the handle is the means to tell whether this
    // object still exists before a member is touched.
    NHandle const me = GetHandle();
    NHandle const self = owner != nullptr ? owner->GetHandle() : NHandle();
    bool ranOut = false;
    if (!bDead && dt > 0.0f) {
        bInPass = true;
        do {
            float const w = ActiveSet.WaitTime;
            // A negative wait holds the behaviour at this step until a new wait, choice or run
            // replaces it.
            if (w < 0.0f) break;
            if (w > dt) {
                ActiveSet.WaitTime = w - dt;
                break;
            }
            int const step = ActiveSet.MyBehaviorTagIndex;
            // A saved step index below 0 reads as run out, like one past the last step.
            if (step < 0 || static_cast<uint32_t>(step) >= steps) {
                ranOut = true;
                break;
            }
            HandleEventNode(behavior->node.children[static_cast<uint32_t>(step)], self, NHandle());
            if (me.GetObject() != this) return;  // a step destroyed this component (its entity respawned)
            // Advanced before the loop can break, so the step is not repeated and ChooseBehavior
            // can see a last step as spent.
            ActiveSet.MyBehaviorTagIndex += 1;
            if (bNewSetIncoming || bDead || pending != kNothingPending) break;
            dt -= w;
        } while (dt > 0.0f);
        // Must be cleared before the calls below, which would otherwise only put themselves off
        // again.
        bInPass = false;
    }
    // The behaviour record is not touched from here on: what follows may rebuild the list.
    if (ranOut) {
        bNeedsReset = true;
        ChooseBehavior();
    }
    // Taken and cleared first, so the request is not carried out again after a later pass.
    EPending const wanted = pending;
    pending = kNothingPending;
    if (wanted == kChoicePending) ChooseBehavior();
    if (wanted == kRunPending) RunBehavior(pendingBehavior);
    // Comes after the put-off requests, whose pick it discards, because BuildList resets the
    // index.
    if (bNewSetIncoming) {
        bNewSetIncoming = false;
        bDirtySet = true;
        BuildList(NewSetNode);
        NewSetNode = NDefFileNode();
        ChooseBehavior();
    }
}

// Offers the node to the base class first and returns false for a name neither knows. A wait
// replaces the time left instead of adding to it.
bool NAIComponent::HandleEventNode(NDefFileNode const& node, NHandle self, NHandle other) {
    if (NSerialComponent::HandleEventNode(node, self, other)) return true;
    AIKeys const& k = Keys();
    if (node.name == k.wait) {
        // A number, or a reference such as a property of an entity, through the logic core; without
        // the logic core the text is read as a number.
        NDefinedComponent::LogicHooks const& logic = NDefinedComponent::GetLogicHooks();
        if (logic.resolveValue != nullptr) {
            GenericData value;
            logic.resolveValue(self, other, node.GetKeyValue(k.time), value);
            ActiveSet.WaitTime = value.GetFloat();
        } else {
            ActiveSet.WaitTime = node.GetKeyValue(k.time).ToFloat();
        }
        return true;
    }
    // Only queued here, as this node may lie in the list being run; a second set arriving before
    // RunSteps installs it takes its place.
    if (node.name == k.behaviorSet) {
        bNewSetIncoming = true;
        NewSetNode = node;
        return true;
    }
    return false;
}

void NAIComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    AIKeys const& k = Keys();
    if (node.keys.contains(k.rng)) MyRNGName = node.GetKeyValue(k.rng).ToHashedString(false);
    for (NDefFileNodeIter it(&node, k.behaviorSet); it.IsValid(); it.Next()) {
        NDefFileNode const& set = *it.Get();
        if (set.children.count == 0) continue;
        // Sets add up, also over several calls: blocks with 2 and 3 children give a base set of 5.
        for (uint32_t i = 0; i < set.children.count; ++i) BaseSetNode.children.push(set.children[i]);
        BuildList(BaseSetNode);
    }
    // The saved position must be read after the sets, since BuildList resets the index, the step
    // and the wait.
    ReadEZInt(node, k.index, ActiveSet.MyBehaviorIndex);
    ReadEZInt(node, k.tagIndex, ActiveSet.MyBehaviorTagIndex);
    ReadFiniteEZFloat(node, k.waitTime, ActiveSet.WaitTime);
    ReadFiniteEZVec3(node, k.moveAttempt, MoveAttempt);
    ReadEZBool(node, k.jumpAttempt, bJumpAttempt);
    ReadFiniteEZFloat(node, k.moveAttemptDist, MoveAttemptDist);
    ReadBoolKey(node, k.ignoreHintWalls, bIgnoreHintWalls);
    ReadBoolKey(node, k.ignoreAllHintWalls, bIgnoreAllHintWalls);
    ReadBoolKey(node, k.suppressUntilVisible, SuppressUntilVisible);
    ReadEZBool(node, k.newSetIncoming, bNewSetIncoming);
    NDefFileNode const* const waiting = node.GetChildByName(k.newSetNode);
    // The child counts only when dummy is 0; the queued set lies one level down, where
    // WriteSerialData pushes it.
    if (waiting->dummy == 0 && waiting->children.count > 0) NewSetNode = waiting->children[0];
    ReadEZBool(node, k.dirtySet, bDirtySet);
    ReadEZBool(node, k.needsReset, bNeedsReset);
    // Read after the definition's keys, so the saved value wins when a node holds both.
    ReadEZBool(node, k.savedIgnoreHintWalls, bIgnoreHintWalls);
    ReadEZBool(node, k.savedIgnoreAllHintWalls, bIgnoreAllHintWalls);
    ReadEZHashedString(node, k.rngName, MyRNGName);
    ReadEZBool(node, k.dead, bDead);
    ReadEZBool(node, k.hasBeenVisible, bHasBeenVisible);
    ReadEZBool(node, k.fakingNonSentience, bFakingNonSentience);
}

// Saves the position within the behaviours, not the behaviours themselves. Its keys must stay in
// step with those in ReadDefinition.
void NAIComponent::WriteSerialData(NDefFileNode& block) {
    AIKeys const& k = Keys();
    WriteEZInt(block, k.index, ActiveSet.MyBehaviorIndex);
    WriteEZInt(block, k.tagIndex, ActiveSet.MyBehaviorTagIndex);
    WriteEZFloat(block, k.waitTime, ActiveSet.WaitTime);
    WriteEZVec3(block, k.moveAttempt, MoveAttempt);
    WriteEZBool(block, k.jumpAttempt, bJumpAttempt);
    WriteEZFloat(block, k.moveAttemptDist, MoveAttemptDist);
    WriteEZBool(block, k.newSetIncoming, bNewSetIncoming);
    WriteEZBool(block, k.dirtySet, bDirtySet);
    WriteEZBool(block, k.needsReset, bNeedsReset);
    WriteEZBool(block, k.savedIgnoreHintWalls, bIgnoreHintWalls);
    WriteEZBool(block, k.savedIgnoreAllHintWalls, bIgnoreAllHintWalls);
    WriteEZHashedString(block, k.rngName, MyRNGName);
    WriteEZBool(block, k.dead, bDead);
    WriteEZBool(block, k.hasBeenVisible, bHasBeenVisible);
    WriteEZBool(block, k.fakingNonSentience, bFakingNonSentience);
    block.GetChildForOutput(k.newSetNode).children.push(NewSetNode);
}

void NAIComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    NPhysicsComponent* const physics = owner != nullptr ? owner->GetComponent<NPhysicsComponent>() : nullptr;
    if (physics == nullptr) return;
    // The AI owns both lists of its entity's physics.
    physics->OnUngroundHooks.functions.setSize(0);
    physics->OnUngroundHooks.functions.push(&OnUnground);
    physics->OnHitWallHooks.functions.setSize(0);
    physics->OnHitWallHooks.functions.push(&OnHitWall);
}

// A jump wish lasts for one take-off; left set, it would still be there on landing.
void NAIComponent::OnUnground(NEntity* entity) {
    NAIComponent* const ai = entity != nullptr ? entity->GetComponent<NAIComponent>() : nullptr;
    if (ai != nullptr) ai->bJumpAttempt = false;
}

// Passes on what was hit as the event's other entity, so the event's nodes can refer to it.
void NAIComponent::OnHitWall(NEntity* entity, NCollisionResult const& contact) {
    NAIComponent* const ai = entity != nullptr ? entity->GetComponent<NAIComponent>() : nullptr;
    if (ai != nullptr) ai->FireEvent(Keys().onHitWall, entity->GetHandle(), contact.other);
}

NHashedString NAIComponent::GetSerialDataTag() {
    static NHashedString const StdTagAI("AI");
    return StdTagAI;
}

void NAIComponent::Tick(uint8_t group, float dt) {
    // The group is a set of bits, and behaviours advance only in fixed steps.
    if ((group & kTickGroupFixedStep) != 0) UpdateBehavior(dt);
}

void NAIComponent::PostTick(uint8_t group, float) {
    // Written as a negated comparison so that a distance that is not a number is turned away too.
    if ((group & kTickGroupFixedStep) == 0 || !(MoveAttemptDist > 0.0f) || owner == nullptr) return;
    // A knockback while incapacitated is not the AI's own walk: it leaves the walk its whole remaining length.
    if (IsIncapacitated()) return;
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    if (spatial == nullptr) return;
    NVec3 const d = spatial->Game_Curr.Position - spatial->Game_Prev.Position;
    float const mm = MoveAttempt.LengthSquared();
    // Only the part of the motion along the move counts.
    NVec3 const along = mm > 0.0f ? MoveAttempt * (d.Dot(MoveAttempt) / mm) : d;
    MoveAttemptDist -= along.Length();
    if (MoveAttemptDist <= 0.0f) {
        MoveAttempt = NVec3(0.0f, 0.0f, 0.0f);
        bJumpAttempt = false;
        // Back to no limit, so later steps return early until a new distance is set.
        MoveAttemptDist = -1.0f;
    }
}
