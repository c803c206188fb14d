#pragma once
// The collision primitives of an entity: named boxes and points built from the definition (or handed
// over by game code), attached to the entity's spatial component as their controller and owned here.
// Boxes are primary: one name at a time is the current primary, the shape the spatial component sweeps
// with; a switch to another waits while the new shape would overlap something solid. Contacts become
// the script events "OnTouchedOther", "OnTouchedByOther" and "OnTouch" and calls of the hooks game code
// registers. The component decides whether its primitives block others: never, always ("Blocker"), or
// only from above ("ShallowLedge", a one-way platform that a down jump drops through).
// Nothing is saved: a restored entity gets its primitives from its definition again.
//
// Main thread only; ticked in the fixed step and per frame, to retry a queued primary switch.

#include <cstdint>

#include "NCollisionResult.h"
#include "NSerialComponent.h"
#include "NTickableBase.h"
#include "NUtilMap.h"

class NCollisionInterface;
class NEntity;

class NCollisionComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(NCollisionComponent, NSerialComponent)
public:
    typedef void (*TouchHook)(NEntity* owner, NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact);

    // A contact with a normal closer than 45 degrees to straight down onto a shallow ledge lands on it.
    static constexpr float kLedgeTopCosine = 0.707107f;

    NUtilVector<TouchHook> touchedOtherHooks;    // this entity, moving, touched another
    NUtilVector<TouchHook> touchedByOtherHooks;  // another touched this entity
    NUtilVector<TouchHook> touchHooks;           // either of the two
    uint64_t sweepMask;                  // mask of this entity's sweeps and overlap tests; low 32 bits set at construction
    NHashedString defaultPrimitiveName;  // the empty name at construction
    NHashedString primaryOverrideName;   // the primary when not the empty name
    NHashedString queuedPrimaryName;     // waiting to become primary; the default name ("NULL") when none waits
    bool blocker;                        // the primitives block every mover
    bool shallowLedge;                   // the primitives block movers that meet them from above
    bool passThrough;                    // "PassThrough": a body standing on a shallow ledge may drop through it
    NUtilMap<NCollisionInterface*, NHashedString> primitives;  // name -> primitive; owned

    explicit NCollisionComponent(EEnforcement enforcement = kEnforce);
    ~NCollisionComponent() override;  // destroys the primitives

    // The primitive under the name; the empty name is first replaced, in the caller's variable, by the
    // default primitive name. Null when there is none.
    NCollisionInterface* GetPrimitive(NHashedString& name);
    // Stores the primitive under the name and takes ownership. A different primitive already under that
    // name is destroyed first (it leaves the collision space), unless another name still holds it.
    void SetPrimitive(NCollisionInterface* primitive, NHashedString name);
    NHashedString GetPrimaryName() const;  // the override, or the default name when the override is empty
    NCollisionInterface* GetPrimaryPrimitive();
    CollisionResponse GetPrimaryDefaultResponse();  // slide without a primary primitive
    void SetPrimitivesResponseType(CollisionResponse response);  // the current response of every primitive
    // Disabling turns every primitive off; enabling turns on every point and only the current primary box,
    // and reports at once, to both sides, whatever the enabled shapes already overlap.
    void EnableCollision(bool enable);
    // Calls the touch hooks (not the script events) once for each thing the enabled primary primitive
    // overlaps where it stands and that a sweep would report. A sweep reports only the contacts that begin
    // on its way, so a touch that goes on while neither side moves, or while one moves inside the other,
    // is met again only through this. Answers how many contacts it reported.
    int ReportStandingTouches();
    // Makes the named primitive primary now, moving the enabled state of the old primary to it, or queues
    // the switch while the new shape would overlap something solid.
    void SetPrimaryPrimitive(NHashedString name);
    bool CanActivatePrimitive(NHashedString name);  // attached entities never wait; else not blocked
    bool IsPrimitiveBlocked(NHashedString name);    // overlaps something solid (a lone hint tile does not count)
    void DestroyPrimitives();                       // every primitive leaves the space; the map is emptied

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    // Primitives built before the spatial component existed get it as their controller here.
    void PostBuildComponent(NHandle context, bool restored) override;
    NHashedString GetSerialDataTag() override;  // "Collision"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
    void Tick(uint8_t group, float timeStep) override;      // retries a queued primary switch
    void PostTick(uint8_t group, float timeStep) override;  // nothing

    // The functions installed on box primitives (public so that game code building its own boxes can use them).
    // The collision component a shape answers for: ResolveComponent's answer, through the link its
    // controller keeps when that is a spatial component (as for every primitive made here).
    static NCollisionComponent* OfShape(NCollisionInterface* shape);
    static bool TouchedOtherHandler(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact);
    static bool TouchedByOtherHandler(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact);
    static bool BlockerAnswer(NCollisionInterface* self, NCollisionInterface* other);
    static bool LedgeAnswer(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact);
    static bool RespondAnswer(NCollisionInterface* self, NCollisionInterface* other);  // true

private:
    void TouchHandler(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact);
    bool IsStoredElsewhere(NCollisionInterface* primitive, NHashedString name) const;
};
