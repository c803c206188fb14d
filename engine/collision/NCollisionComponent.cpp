/*
 * Builds an entity's collision shapes from its definition, answers the collision space's questions
 * about them and passes contacts on to game code. ReadDefinition fills the primitives map and
 * installs static handlers on each box; when a handler is called it gets only the shape, and
 * OfShape leads from there back to the component whose flags and hooks decide. The name-based
 * methods share defaultPrimitiveName and primaryOverrideName, which together select the current
 * primary. SetPrimaryPrimitive either switches at once or parks the name in queuedPrimaryName,
 * from where Tick tries again. Controllers still missing after ReadDefinition are filled in by
 * PostBuildComponent.
 */
#include "NCollisionComponent.h"

#include <cmath>

#include "NCollisionBox.h"
#include "NCollisionPoint.h"
#include "NCollisionSpace.h"
#include "NEntity.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "ResolveComponent.h"

namespace {

// A function-local static is built on first use, so the name is ready even if a component is
// constructed during static initialisation. Callers share one object by reference.
NHashedString const& EmptyName() {
    static NHashedString const name("");
    return name;
}

// The match ignores case. Text that matches none of the four words, a misspelling included, gives
// slide without any report, the same answer GetPrimaryDefaultResponse falls back on.
CollisionResponse ResponseFromText(NString const& text) {
    if (text.EqualsNoCase("bounce")) return kCollisionResponseBounce;
    if (text.EqualsNoCase("stop")) return kCollisionResponseStop;
    if (text.EqualsNoCase("penetrate")) return kCollisionResponsePenetrate;
    if (text.EqualsNoCase("redirect")) return kCollisionResponseRedirect;
    return kCollisionResponseSlide;
}

// Half extents that span an odd number of whole units (7.5 spans 15) have their centre on a half unit:
// the offset moves half a unit so that the box's edges fall on whole units.
float HalfUnitFix(float extent) {
    // The doubled extent is cut to a whole number before the odd test: 7.5 gives 15, odd, so 0.5;
    // 8 gives 16, so 0; 7.3 gives 14.6, cut to 14, so 0. Around a centre at 10, extent 7.5 would
    // reach from 2.5 to 17.5; with the fix it reaches from 3 to 18. Zero and negative extents get
    // no shift.
    double const span = std::trunc(2.0 * static_cast<double>(extent));
    return span > 0.0 && std::fmod(span, 2.0) == 1.0 ? 0.5f : 0.0f;
}

}  // namespace

// Two different markers stand for "no name": the default and override names start as EmptyName(),
// which GetPrimitive and GetPrimaryName test for, while the queued name starts as NHashedString(),
// which Tick tests for. Each field must be reset to its own marker.
NCollisionComponent::NCollisionComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement),
      NTickableGameFixed(),
      sweepMask(0xFFFFFFFFull),
      defaultPrimitiveName(EmptyName()),
      primaryOverrideName(EmptyName()),
      queuedPrimaryName(),
      blocker(false),
      shallowLedge(false),
      passThrough(false) {}

// The map holds plain pointers, so the primitives have to be deleted explicitly here.
NCollisionComponent::~NCollisionComponent() {
    DestroyPrimitives();
    touchedOtherHooks.free();
    touchedByOtherHooks.free();
    touchHooks.free();
}

// The name is a non-const reference on purpose: after the call the caller holds the key that was
// really searched, which ReadDefinition then uses to store the new primitive.
NCollisionInterface* NCollisionComponent::GetPrimitive(NHashedString& name) {
    if (name == EmptyName()) name = defaultPrimitiveName;
    NUtilMap<NCollisionInterface*, NHashedString>::Node* const found = primitives.find(name);
    return found != nullptr ? found->value : nullptr;
}

// Tells whether deleting a primitive that loses this name would leave another key pointing at
// freed memory. The entry under the given name itself is not counted.
bool NCollisionComponent::IsStoredElsewhere(NCollisionInterface* primitive, NHashedString name) const {
    for (NUtilMap<NCollisionInterface*, NHashedString>::Iter it(primitives); it.valid(); it.next()) {
        if (it.node->value == primitive && !(it.node->key == name)) return true;
    }
    return false;
}

void NCollisionComponent::SetPrimitive(NCollisionInterface* primitive, NHashedString name) {
    NUtilMap<NCollisionInterface*, NHashedString>::Node* const found = primitives.find(name);
    if (found != nullptr && found->value != primitive) {
        // The earlier primitive is ours and still registered with our controller: left in the space it
        // would outlive the entity and be swept against through a dangling controller.
        NCollisionInterface* const old = found->value;
        // The entry is overwritten before the old primitive is deleted, so anything its destructor
        // sets off that looks up this name finds the new one.
        found->value = primitive;
        if (old != nullptr && !IsStoredElsewhere(old, name)) delete old;
        return;
    }
    primitives.insert(primitive, name);
}

NHashedString NCollisionComponent::GetPrimaryName() const { return primaryOverrideName == EmptyName() ? defaultPrimitiveName : primaryOverrideName; }

NCollisionInterface* NCollisionComponent::GetPrimaryPrimitive() {
    // A local copy, because GetPrimitive may write the default name into its argument and the
    // stored names must stay as they are.
    NHashedString name = GetPrimaryName();
    return GetPrimitive(name);
}

CollisionResponse NCollisionComponent::GetPrimaryDefaultResponse() {
    NCollisionInterface* const primary = GetPrimaryPrimitive();
    return primary != nullptr ? primary->GetDefaultCollisionResponseType() : kCollisionResponseSlide;
}

void NCollisionComponent::SetPrimitivesResponseType(CollisionResponse response) {
    for (NUtilMap<NCollisionInterface*, NHashedString>::Iter it(primitives); it.valid(); it.next()) {
        if (it.node->value != nullptr) it.node->value->SetCollisionResponseType(response);
    }
}

void NCollisionComponent::EnableCollision(bool enable) {
    // Taken once before the walk, so each box is compared with the same primary name.
    NHashedString const primaryName = GetPrimaryName();
    NUtilVector<NCollisionInterface*> enabled;
    for (NUtilMap<NCollisionInterface*, NHashedString>::Iter it(primitives); it.valid(); it.next()) {
        NCollisionInterface* const primitive = it.node->value;
        if (primitive == nullptr) continue;
        // With boxes "a" and "b", a point "p" and "a" as primary, enabling turns on "a" and "p"
        // and turns "b" off. The key is compared, not the pointer. With enable false the whole
        // expression is false for each of them.
        bool const e = enable && (!primitive->GetPrimary() || it.node->key == primaryName);
        primitive->SetCollision(e);
        if (e && primitive->GetController() != nullptr) enabled.push(primitive);
    }
    // The touch reports run after the map walk: their events may reach back into this component.
    NUtilVector<NCollisionResult> contacts;
    for (uint32_t i = 0; i < enabled.count; ++i) {
        NCollisionInterface* const primitive = enabled[i];
        contacts.setSize(0);
        // No flags, unlike IsPrimitiveBlocked: contacts that do not block must be reported as
        // touches too.
        uint64_t const flags = 0;
        NCollisionSpace::GetInstance()->OverlapTest(contacts, primitive, primitive->GetController()->GetPosition(), &flags, &sweepMask);
        for (uint32_t c = 0; c < contacts.count; ++c) {
            NCollisionResult const contact = contacts[c];
            // The handle is resolved only when its turn comes, since the events of an earlier
            // contact may have destroyed this shape.
            NCollisionInterface* const other = Cast<NCollisionInterface>(contact.other.GetObject());
            if (other == nullptr) continue;
            // Each contact is told four ways: both shapes hear that they hit and that they were
            // hit. On boxes built here this reaches TouchedOtherHandler and TouchedByOtherHandler,
            // whichever of the two was enabled.
            primitive->IHitOther(primitive, other, contact);
            primitive->OtherHitMe(primitive, other, contact);
            other->IHitOther(other, primitive, contact);
            other->OtherHitMe(other, primitive, contact);
        }
    }
}

// Goes straight to touchHooks, passing by TouchHandler and the two direction-specific hook lists.
// With no touch hook registered it returns 0 before paying for the overlap test, so 0 does not
// prove that nothing overlaps.
int NCollisionComponent::ReportStandingTouches() {
    NCollisionInterface* const primary = GetPrimaryPrimitive();
    if (primary == nullptr || !primary->GetCollision() || primary->GetController() == nullptr || touchHooks.count == 0) return 0;
    NUtilVector<NCollisionResult> contacts;
    uint64_t const flags = 0;
    NCollisionSpace::GetInstance()->OverlapTest(contacts, primary, primary->GetController()->GetPosition(), &flags, &sweepMask);
    // The hooks run game code that may take either side away: both are looked up again for every contact.
    NHandle const self = primary->GetHandle();
    int reported = 0;
    for (uint32_t c = 0; c < contacts.count; ++c) {
        NCollisionResult const contact = contacts[c];
        NCollisionInterface* const mine = Cast<NCollisionInterface>(self.GetObject());
        NCollisionInterface* const other = Cast<NCollisionInterface>(contact.other.GetObject());
        // Without its own shape no later contact can be reported either, so the loop ends; a
        // vanished other shape costs only its own contact.
        if (mine == nullptr) break;
        // What a sweep would have met: a shape that answers to touches, or one that stops this one.
        if (other == nullptr || !((other->PingsOther(mine, &contact) && !other->BlocksOther(mine, &contact)) || other->BlocksOtherResult(mine, contact))) continue;
        // Counts contacts, not hook calls: two contacts with three hooks answer 2.
        ++reported;
        // The primitive lives as long as this component: while it answers, the hook list is still ours.
        for (uint32_t i = 0; self.GetObject() != nullptr && i < touchHooks.count; ++i) touchHooks[i](owner, mine, other, contact);
    }
    return reported;
}

// Asking for the name that is already the override cancels a waiting switch. Otherwise the newest
// request replaces the queued one, so at most one name waits. No touch handlers are called from
// here, unlike in EnableCollision.
void NCollisionComponent::SetPrimaryPrimitive(NHashedString name) {
    if (name == primaryOverrideName) {
        queuedPrimaryName = NHashedString();
        return;
    }
    if (!CanActivatePrimitive(name)) {
        queuedPrimaryName = name;  // retried by every tick until the overlap is gone
        return;
    }
    queuedPrimaryName = NHashedString();
    // The old primary must be fetched and turned off before the override changes, because
    // GetPrimaryPrimitive answers by that field. Its enabled state is carried over rather than set
    // to true, so a switch made while collision is disabled does not turn it back on.
    NCollisionInterface* const old = GetPrimaryPrimitive();
    bool const was = old != nullptr && old->GetCollision();
    if (old != nullptr) old->SetCollision(false);
    primaryOverrideName = name;
    if (NCollisionInterface* const now = GetPrimaryPrimitive()) now->SetCollision(was);
}

bool NCollisionComponent::CanActivatePrimitive(NHashedString name) {
    // The attachment component lives in the components library above: it is looked for by class name.
    static NHashedString const attachment("NAttachmentComponent");
    if (ResolveComponentByName(this, attachment) != nullptr) return true;
    return !IsPrimitiveBlocked(name);
}

// A missing primitive or spatial component counts as not blocked, so a switch does not wait for
// either.
bool NCollisionComponent::IsPrimitiveBlocked(NHashedString name) {
    static NHashedString const hintEdge("PM_XTT_HintEdge"), hintWall("PM_XTT_HintWall");
    NUtilVector<NCollisionResult> contacts;
    NCollisionInterface* const primitive = GetPrimitive(name);
    NSpatialComponent* const spatial = ResolveComponent<NSpatialComponent>(this);
    if (primitive == nullptr || spatial == nullptr) return false;
    uint64_t const flags = NCollisionSpace::kFlagStopAtContacts | NCollisionSpace::kFlagBlockingOnly;
    bool const blocked = NCollisionSpace::GetInstance()->OverlapTest(contacts, primitive, spatial->GetPosition(), &flags, &sweepMask);
    // The exemption needs exactly one contact. A hint surface together with any second contact,
    // even another hint surface, leaves the overlap test's answer standing.
    if (contacts.count == 1 && (contacts[0].element.surface == hintEdge || contacts[0].element.surface == hintWall)) return false;
    return blocked;
}

void NCollisionComponent::DestroyPrimitives() {
    // A primitive filed under two names is deleted once.
    NUtilVector<NCollisionInterface*> owned;
    for (NUtilMap<NCollisionInterface*, NHashedString>::Iter it(primitives); it.valid(); it.next()) {
        if (it.node->value != nullptr) owned.pushUniqueElement(it.node->value);
    }
    // The map is emptied before the deletes, so a lookup made while a destructor runs finds
    // nothing instead of a pointer already freed.
    primitives.clear();
    for (uint32_t i = 0; i < owned.count; ++i) delete owned[i];
}

// The shared last step of both touch handlers. Script events go out before the hooks, and a null
// other is passed to the hooks as it is, while the event gets an empty handle.
void NCollisionComponent::TouchHandler(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact) {
    static NHashedString const onTouch("OnTouch");
    FireEvent(onTouch, GetHandle(), other != nullptr ? other->GetHandle() : NHandle());
    for (uint32_t i = 0; i < touchHooks.count; ++i) touchHooks[i](owner, self, other, contact);
}

NCollisionComponent* NCollisionComponent::OfShape(NCollisionInterface* shape) {
    NCollisionInterfaceController* const controller = shape != nullptr ? shape->GetController() : nullptr;
    NRTTIBase* const steering = controller != nullptr ? controller->GetCollisionOwner() : nullptr;
    // The usual case, a plain box on a plain spatial component, by their classes alone: neither is one
    // of the classes below.
    if (steering != nullptr && steering->GetClassName() == NSpatialComponent::StaticGetClassName() &&
        shape->GetClassName() == NCollisionBox::StaticGetClassName()) {
        // Comparing exact class names proves the type, which makes the static_cast valid without a
        // Cast. A class derived from NSpatialComponent has another name and is handled by the Cast
        // below.
        return Cast<NCollisionComponent>(static_cast<NSpatialComponent*>(steering)->CollisionComponent());
    }
    NSpatialComponent* const spatial = Cast<NSpatialComponent>(steering);
    // A shape that is itself a component, or is steered by something else, takes the long way.
    if (spatial == nullptr || spatial->IsA(StaticGetClassName()) || shape->IsA(StaticGetClassName()) || shape->IsA(NComponent::StaticGetClassName()) ||
        shape->IsA(NEntity::StaticGetClassName())) {
        return ResolveComponent<NCollisionComponent>(shape);
    }
    return Cast<NCollisionComponent>(spatial->CollisionComponent());
}

// Installed on a box's hitList. The order is fixed: the specific event, the specific hooks, then
// "OnTouch" and the general hooks through TouchHandler. The answer is true even when no component
// is found.
bool NCollisionComponent::TouchedOtherHandler(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact) {
    static NHashedString const onTouchedOther("OnTouchedOther");
    NCollisionComponent* const component = OfShape(self);
    if (component == nullptr) return true;
    component->FireEvent(onTouchedOther, component->GetHandle(), other != nullptr ? other->GetHandle() : NHandle());
    for (uint32_t i = 0; i < component->touchedOtherHooks.count; ++i) component->touchedOtherHooks[i](component->owner, self, other, contact);
    component->TouchHandler(self, other, contact);
    return true;
}

// The mirror of TouchedOtherHandler for hitByList, so one touch between two such boxes raises
// "OnTouch" on both components.
bool NCollisionComponent::TouchedByOtherHandler(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact) {
    static NHashedString const onTouchedByOther("OnTouchedByOther");
    NCollisionComponent* const component = OfShape(self);
    if (component == nullptr) return true;
    component->FireEvent(onTouchedByOther, component->GetHandle(), other != nullptr ? other->GetHandle() : NHandle());
    for (uint32_t i = 0; i < component->touchedByOtherHooks.count; ++i) component->touchedByOtherHooks[i](component->owner, self, other, contact);
    component->TouchHandler(self, other, contact);
    return true;
}

// Has no contact to judge by, so a shallow ledge answers true here and leaves the direction to
// LedgeAnswer. The flags are read on each call, so changing them affects shapes already built.
bool NCollisionComponent::BlockerAnswer(NCollisionInterface* self, NCollisionInterface*) {
    NCollisionComponent* const component = OfShape(self);
    return component != nullptr && (component->blocker || component->shallowLedge);
}

// When shallowLedge is set, blocker is not consulted: a component with both flags still acts as a
// one-way platform.
bool NCollisionComponent::LedgeAnswer(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact) {
    NCollisionComponent* const component = OfShape(self);
    if (component == nullptr) return false;
    if (!component->shallowLedge) return component->blocker;
    NPhysicsComponent* const moverPhysics = NSpatialComponent::PhysicsOf(other);
    if (moverPhysics != nullptr && moverPhysics->IsDownJumping()) return false;
    // A normal along WorldUpVector gives 1 and blocks; a sideways normal gives 0 and does not. At
    // exactly 45 degrees the cosine, about 0.7071068, is just under the limit, so that contact
    // does not block.
    return contact.normal.Dot(WorldUpVector) > kLedgeTopCosine;
}

bool NCollisionComponent::RespondAnswer(NCollisionInterface*, NCollisionInterface*) { return true; }

void NCollisionComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const sweepKey("Sweep"), blockerKey("Blocker"), ledgeKey("ShallowLedge"), primitiveName("Primitive"), nameKey("Name"),
        typeKey("Type"), extentsName("Extents"), offsetName("Offset"), vectorName("Vector"), filterKey("Filter"), defaultKey("Default"),
        responseKey("Response");
    // Keys that are absent leave their fields alone, so reading a further definition changes only
    // what it names.
    if (node.keys.contains(sweepKey)) sweepMask = static_cast<uint64_t>(node.GetKeyValue(sweepKey).ToHexUInt());
    // Only the word "True", in any case, sets this flag and the next; other text, "1" included,
    // clears them.
    if (node.keys.contains(blockerKey)) blocker = node.GetKeyValue(blockerKey).EqualsNoCase("True");
    if (node.keys.contains(ledgeKey)) shallowLedge = node.GetKeyValue(ledgeKey).EqualsNoCase("True");
    static NHashedString const passThroughKey("PassThrough");
    if (node.keys.contains(passThroughKey)) passThrough = node.GetKeyValue(passThroughKey).ToBool();

    NSpatialComponent* const spatial = ResolveComponent<NSpatialComponent>(this);
    // Null when the spatial component does not exist yet. The primitives are then stored without a
    // controller until PostBuildComponent supplies it.
    NCollisionInterfaceController* const controller = spatial;
    for (uint32_t i = 0; i < node.children.count; ++i) {
        NDefFileNode const& child = node.children[i];
        if (!(child.name == primitiveName)) continue;
        bool const named = child.keys.contains(nameKey);
        NHashedString name = named ? child.GetKeyValue(nameKey).ToHashedString(false) : NHashedString();
        // Looked up before the type is examined, so a child whose type is neither Box nor Point
        // can still adjust the filter, default and response of a primitive already stored under
        // that name.
        NCollisionInterface* primitive = GetPrimitive(name);
        NString const& type = child.GetKeyValue(typeKey);
        NVec3 const offset = ReadVector3(*child.GetChildByName(offsetName)->GetChildByName(vectorName));
        if (type.EqualsNoCase("Box")) {
            NVec3 extents = ReadVector3(*child.GetChildByName(extentsName)->GetChildByName(vectorName));
            NVec3 boxOffset = offset;
            boxOffset.x += HalfUnitFix(extents.x);
            boxOffset.y += HalfUnitFix(extents.y);
            // A box defined flat in z gets a half extent of 1, so its local bounds have some
            // depth.
            if (extents.z <= 0.0f) extents.z = 1.0f;
            NCollisionBox* const box = new NCollisionBox(extents, boxOffset);
            box->SetController(controller);
            box->SetPrimary(true);
            box->hitList.functions.push(&TouchedOtherHandler);
            box->hitByList.functions.push(&TouchedByOtherHandler);
            box->blockList.functions.push(&BlockerAnswer);
            box->blockResultList.functions.push(&LedgeAnswer);
            box->respondList.functions.push(&RespondAnswer);
            SetPrimitive(box, name);
            // SetPrimitive may just have deleted the primitive found above under this name, so the
            // pointer has to move to the new box before the shared keys below use it.
            primitive = box;
        } else if (type.EqualsNoCase("Point")) {
            // A probe that moves: with filter type 0 no sweep ever meets it, and without list functions it
            // never pings or blocks.
            NCollisionPoint* const point = new NCollisionPoint();
            point->SetLocalOffset(offset);
            point->SetController(controller);
            point->SetPrimary(false);
            point->SetCollisionFilterType(0);
            SetPrimitive(point, name);
            primitive = point;
        }
        if (primitive == nullptr) continue;
        // Applied after construction, so a Filter key also replaces the 0 given to a new point.
        if (child.keys.contains(filterKey)) primitive->SetCollisionFilterType(static_cast<uint64_t>(child.GetKeyValue(filterKey).ToHexUInt()));
        // Without this key the enabled state stays as it was. If several children are marked as
        // default, the last one supplies the default name; a false value turns the shape off but
        // does not withdraw a name set earlier.
        if (child.keys.contains(defaultKey)) {
            bool const isDefault = child.GetKeyValue(defaultKey).ToBool();
            primitive->SetCollision(isDefault);
            if (isDefault) defaultPrimitiveName = named ? name : EmptyName();
        }
        if (child.keys.contains(responseKey)) primitive->SetDefaultCollisionResponseType(ResponseFromText(child.GetKeyValue(responseKey)));
    }
}

void NCollisionComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    NSpatialComponent* const spatial = ResolveComponent<NSpatialComponent>(this);
    if (spatial == nullptr) return;
    for (NUtilMap<NCollisionInterface*, NHashedString>::Iter it(primitives); it.valid(); it.next()) {
        // Only empty controllers are filled, so a primitive that was given another controller
        // keeps it.
        if (it.node->value != nullptr && it.node->value->GetController() == nullptr) it.node->value->SetController(spatial);
    }
}

NHashedString NCollisionComponent::GetSerialDataTag() {
    static NHashedString const StdTagCollision("Collision");
    return StdTagCollision;
}

void NCollisionComponent::WriteSerialData(NDefFileNode&) {}

// The name is passed by value, so SetPrimaryPrimitive can clear or rewrite queuedPrimaryName while
// still working with it. Each tick with a name waiting repeats the activation check, whatever the
// group.
void NCollisionComponent::Tick(uint8_t, float) {
    if (!(queuedPrimaryName == NHashedString())) SetPrimaryPrimitive(queuedPrimaryName);
}

void NCollisionComponent::PostTick(uint8_t, float) {}
