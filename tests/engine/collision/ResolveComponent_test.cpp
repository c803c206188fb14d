// The component look-up of the collision code: from a shape through its controller's owner to the
// owning entity's components.

#include "ResolveComponent.h"

#include <gtest/gtest.h>

#include "CollisionTestSupport.h"
#include "NCollisionPoint.h"
#include "NComponent.h"
#include "NEntity.h"

namespace {

class ProbeComponent : public NComponent {
    N_DECLARE_RTTI(ProbeComponent, NComponent)
public:
    ProbeComponent() : NComponent(kEnforce) {}
};

class OtherComponent : public NComponent {
    N_DECLARE_RTTI(OtherComponent, NComponent)
public:
    OtherComponent() : NComponent(kEnforce) {}
};

// A controller whose owner is the shape it controls: a loop the look-up must leave.
class SelfOwnedPoint : public NCollisionPoint, public TestController {
public:
    SelfOwnedPoint() {
        owner = this;
        SetController(this);
    }
};

TEST(ResolveComponent, LeadsFromAShapeThroughItsControllerToTheEntitysComponent) {
    NEntity entity;
    ProbeComponent* const probe = new ProbeComponent();
    OtherComponent* const spatial = new OtherComponent();
    entity.components.insert(probe, ProbeComponent::StaticGetClassName());
    entity.components.insert(spatial, OtherComponent::StaticGetClassName());
    probe->SetOwner(&entity);
    spatial->SetOwner(&entity);

    TestController controller;
    controller.owner = spatial;  // a shape's controller owner is the entity's spatial component
    NCollisionPoint shape;
    shape.SetController(&controller);

    EXPECT_EQ(ResolveComponent<ProbeComponent>(&shape), probe);
    EXPECT_EQ(ResolveComponent<ProbeComponent>(&entity), probe);
    EXPECT_EQ(ResolveComponent<ProbeComponent>(spatial), probe);
    EXPECT_EQ(ResolveComponent<ProbeComponent>(probe), probe) << "the object itself when it is one";
    EXPECT_EQ(ResolveComponent<ProbeComponent>(nullptr), nullptr);

    NCollisionPoint loose;
    EXPECT_EQ(ResolveComponent<ProbeComponent>(&loose), nullptr) << "no controller";
    controller.owner = nullptr;
    EXPECT_EQ(ResolveComponent<ProbeComponent>(&shape), nullptr);
    NEntity bare;
    EXPECT_EQ(ResolveComponent<ProbeComponent>(&bare), nullptr);
}

TEST(ResolveComponent, AnOwnerLeadingBackToItselfGivesNull) {
    SelfOwnedPoint loop;
    EXPECT_EQ(ResolveComponent<ProbeComponent>(static_cast<NCollisionPoint*>(&loop)), nullptr);
}

}  // namespace
