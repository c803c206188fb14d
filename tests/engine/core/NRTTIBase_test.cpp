/*
 * Exercises the run-time type system on small component classes: names, IsA, Cast and object
 * handles. Each class declares itself and one parent through N_DECLARE_RTTI, and IsA and Cast
 * answer from that declared chain instead of the full C++ inheritance. The helper classes add
 * mix-in bases before or after the engine base, to show that mix-ins are not part of the chain and
 * that pointers are still adjusted correctly.
 */
#include "NRTTIBase.h"

#include <gtest/gtest.h>

#include <string>

#include "NComponent.h"
#include "NEntity.h"
#include "NTickableBase.h"

namespace {

// A component that is also ticked: the tickable part is a mix-in outside the is-a chain.
class TickedComponent : public NComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(TickedComponent, NComponent)
public:
    void Tick(uint8_t, float) override {}
    void PostTick(uint8_t, float) override {}
};

// Adds a further level below TickedComponent, so that lookups have to climb more than one declared
// parent.
class SteeringComponent : public TickedComponent {
    N_DECLARE_RTTI(SteeringComponent, TickedComponent)
};

// The engine object is the second base, so it does not start at the object's address.
class MixinFirst : public NTickableEngine, public NComponent {
    // The parent named here is NComponent although it is listed second among the bases. The
    // declaration, not the base order, decides the chain.
    N_DECLARE_RTTI(MixinFirst, NComponent)
public:
    // Read back through the recovered pointer: an unadjusted address would most likely not show
    // 42.
    int marker = 42;
    void Tick(uint8_t, float) override {}
    void PostTick(uint8_t, float) override {}
};

NHashedString Name(char const* text) { return NHashedString(text); }

}  // namespace

TEST(NRTTIBase, ClassNamesAreTheClassesOwnNames) {
    NRTTIBase base;
    NEntity entity;
    SteeringComponent steering;
    // Comparing as std::string checks the exact spelling, which the case-insensitive hashed names
    // could not tell apart.
    EXPECT_EQ(std::string("NRTTIBase"), base.GetClassName().GetString());
    EXPECT_EQ(std::string("NEntity"), entity.GetClassName().GetString());
    EXPECT_EQ(std::string("SteeringComponent"), steering.GetClassName().GetString());
    EXPECT_EQ(std::string("NEnforcer"), NEnforcer::StaticGetClassName().GetString());
    // Through a base pointer the dynamic class answers.
    NRTTIBase* asBase = &steering;
    EXPECT_EQ(SteeringComponent::StaticGetClassName(), asBase->GetClassName());
    // Names are hashed without regard to case.
    EXPECT_EQ(Name("ncomponent"), NComponent::StaticGetClassName());
}

TEST(NRTTIBase, IsAFollowsThePrimaryBaseChainOnly) {
    NEntity entity;
    SteeringComponent steering;
    struct Case {
        NRTTIBase const* object;
        char const* name;
        bool expected;
    } const cases[] = {
        {&entity, "NEntity", true},
        {&entity, "NRTTIBase", true},
        {&entity, "NEnforcer", true},
        {&entity, "NComponent", false},
        {&steering, "SteeringComponent", true},
        {&steering, "TickedComponent", true},
        {&steering, "NComponent", true},
        {&steering, "NRTTIBase", true},
        {&steering, "NEnforcer", true},
        {&steering, "NEntity", false},
        {&steering, "NTickableGameFixed", false},
        {&steering, "NTickableBase", false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.expected, c.object->IsA(Name(c.name))) << c.object->GetClassName().GetString() << " is a " << c.name;
    }
    // The static form needs no object and climbs from the named class towards its parents, so a
    // derived class is not found.
    EXPECT_TRUE(TickedComponent::StaticIsA(Name("NComponent")));
    EXPECT_FALSE(TickedComponent::StaticIsA(Name("SteeringComponent")));
}

TEST(NRTTIBase, CastTestsTheTypeAndNeverLooksIntoComponents) {
    // The cast gives the null pointer a type from which the template can deduce its source. A null
    // input yields null.
    EXPECT_EQ(nullptr, Cast<NEntity>(static_cast<NRTTIBase*>(nullptr)));

    TickedComponent ticked;
    SteeringComponent steering;
    NRTTIBase* tickedBase = &ticked;
    NRTTIBase* steeringBase = &steering;
    EXPECT_EQ(&ticked, Cast<TickedComponent>(tickedBase));
    EXPECT_EQ(nullptr, Cast<SteeringComponent>(tickedBase));  // a base is not its derived class
    EXPECT_EQ(&steering, Cast<TickedComponent>(steeringBase));
    EXPECT_EQ(nullptr, Cast<NEntity>(steeringBase));

    NEntity entity;
    NComponent* component = new NComponent();
    component->SetOwner(&entity);
    entity.components.insert(component, NComponent::StaticGetClassName());
    // The entity now holds a component filed under that very class name, yet Cast only asks what
    // the entity itself is and returns null.
    EXPECT_EQ(nullptr, Cast<NComponent>(static_cast<NRTTIBase*>(&entity)));

    NRTTIBase const* constBase = &steering;
    EXPECT_EQ(&steering, Cast<SteeringComponent>(constBase));
}

TEST(NRTTIBase, CastAdjustsThePointerWhenTheObjectIsASecondaryBase) {
    MixinFirst object;
    NRTTIBase* base = &object;
    // Both sides are turned into raw addresses, since comparing typed pointers would convert one
    // to the other and hide the offset. If the addresses were equal, the rest of the test would
    // prove nothing.
    ASSERT_NE(static_cast<void*>(base), static_cast<void*>(&object));
    // The way back has to undo the base offset; merely reinterpreting the address would point into
    // the middle of the object.
    MixinFirst* back = Cast<MixinFirst>(base);
    ASSERT_EQ(&object, back);
    EXPECT_EQ(42, back->marker);
}

TEST(NRTTIBase, EveryObjectHoldsAHandleUntilItIsDestroyed) {
    // Declared outside the block so that it outlives the object and can be asked again after the
    // destructor has run.
    NHandle handle;
    {
        SteeringComponent steering;
        handle = steering.GetHandle();
        EXPECT_NE(0u, handle.value);
        EXPECT_EQ(&steering, handle.GetObject());
    }
    EXPECT_EQ(nullptr, handle.GetObject());
}
