#include "NEntity.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "NComponent.h"

namespace {

// Counts deletions by handle value, so a double delete shows (ASan would also catch it).
std::map<unsigned int, int> sDeletions;

class CountedComponent : public NComponent {
    N_DECLARE_RTTI(CountedComponent, NComponent)
public:
    ~CountedComponent() override { ++sDeletions[handle.value]; }
};

class HealthComponent : public CountedComponent {
    N_DECLARE_RTTI(HealthComponent, CountedComponent)
};

class ArmourComponent : public CountedComponent {
    N_DECLARE_RTTI(ArmourComponent, CountedComponent)
};

// Looks up a sibling while being destroyed, as a component unhooking itself from another would.
class CuriousComponent : public CountedComponent {
    N_DECLARE_RTTI(CuriousComponent, CountedComponent)
public:
    ~CuriousComponent() override {
        NComponent* sibling = owner->GetComponentByName(NHashedString("HealthComponent"));
        if (sibling != nullptr) siblingOrder = sibling->order;  // reads freed memory if a deleted sibling were returned
    }
    int siblingOrder = 0;
};

class PlatedArmourComponent : public ArmourComponent {
    N_DECLARE_RTTI(PlatedArmourComponent, ArmourComponent)
};

template <class T>
T* Add(NEntity& entity) {
    T* component = new T();
    component->SetOwner(&entity);
    entity.components.insert(component, T::StaticGetClassName());
    return component;
}

// The component stored first in the map's key order.
NComponent* FirstInKeyOrder(NEntity& entity) {
    NUtilMap<NComponent*, NHashedString>::Iter it(entity.components);
    return it.valid() ? it.node->value : nullptr;
}

}  // namespace

TEST(NEntity, GetComponentFindsTheClassDirectly) {
    NEntity entity;
    HealthComponent* health = Add<HealthComponent>(entity);
    ArmourComponent* armour = Add<ArmourComponent>(entity);
    EXPECT_EQ(health, entity.GetComponent<HealthComponent>());
    EXPECT_EQ(armour, entity.GetComponent<ArmourComponent>());
    EXPECT_EQ(2u, entity.components.count);
    EXPECT_EQ(nullptr, entity.GetComponent<CuriousComponent>());
    EXPECT_EQ(2u, entity.components.count);  // a miss registers nothing
}

TEST(NEntity, GetComponentOfABaseTakesTheFirstInKeyOrderAndRegistersIt) {
    sDeletions.clear();
    NEntity* entity = new NEntity();
    Add<HealthComponent>(*entity);
    Add<ArmourComponent>(*entity);
    NComponent* first = FirstInKeyOrder(*entity);

    NComponent* found = entity->GetComponent<NComponent>();
    EXPECT_EQ(first, found);
    ASSERT_TRUE(entity->components.contains(NComponent::StaticGetClassName()));
    EXPECT_EQ(first, entity->components[NComponent::StaticGetClassName()]);
    EXPECT_EQ(3u, entity->components.count);

    CountedComponent* counted = entity->GetComponent<CountedComponent>();
    EXPECT_EQ(first, counted);  // the same first component, now under a fourth name
    EXPECT_EQ(4u, entity->components.count);

    unsigned int const firstHandle = first->handle.value;
    delete entity;
    EXPECT_EQ(2u, sDeletions.size());
    EXPECT_EQ(1, sDeletions[firstHandle]);  // deleted once though it stood under three names
    for (auto const& entry : sDeletions) EXPECT_EQ(1, entry.second);
}

TEST(NEntity, ComponentsDestroyedLastNeverSeeSiblingsAlreadyDeleted) {
    sDeletions.clear();
    NEntity* entity = new NEntity();
    Add<HealthComponent>(*entity)->order = 7;
    Add<CuriousComponent>(*entity);
    Add<ArmourComponent>(*entity);
    entity->GetComponent<CountedComponent>();  // one of them under a second name
    delete entity;
    EXPECT_EQ(3u, sDeletions.size());
    for (auto const& entry : sDeletions) EXPECT_EQ(1, entry.second);
}

TEST(NEntity, ANullEntryUnderTheNameIsAnswered) {
    NEntity entity;
    Add<HealthComponent>(entity);
    entity.components.insert(nullptr, NComponent::StaticGetClassName());
    // The direct entry answers, even when it is empty.
    EXPECT_EQ(nullptr, entity.GetComponent<NComponent>());
    EXPECT_NE(nullptr, entity.GetComponent<CountedComponent>());
}

TEST(NEntity, AClassAskedForInVainIsFoundThroughItsBaseOnceSuchAComponentArrives) {
    NEntity entity;
    Add<HealthComponent>(entity);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(nullptr, entity.GetComponent<ArmourComponent>());
    PlatedArmourComponent* const plated = Add<PlatedArmourComponent>(entity);
    EXPECT_EQ(plated, entity.GetComponent<ArmourComponent>());

    // More names missed than are remembered at once: every one still answered as it stands.
    char name[32];
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 40; ++i) {
            std::snprintf(name, sizeof(name), "MissingComponent%d", i);
            EXPECT_EQ(nullptr, entity.GetComponentByName(NHashedString(name))) << name;
        }
        EXPECT_EQ(plated, entity.GetComponent<ArmourComponent>());
    }

    // Emptied and filled again to the same count with other classes: a name missed before is found.
    entity.DestroyAllComponents();
    Add<HealthComponent>(entity);
    Add<CuriousComponent>(entity);
    uint32_t const count = entity.components.count;
    EXPECT_EQ(nullptr, entity.GetComponent<ArmourComponent>());
    entity.DestroyAllComponents();
    Add<HealthComponent>(entity);
    PlatedArmourComponent* const again = Add<PlatedArmourComponent>(entity);
    ASSERT_EQ(count, entity.components.count);
    EXPECT_EQ(again, entity.GetComponent<ArmourComponent>());
}

// Answers are kept between look-ups (the collision code asks for the same few components for every pair):
// none may outlive the components it named, whether they go with the map emptied or come into it, and names
// that share a place among the kept answers never answer for each other.
TEST(NEntity, KeptAnswersFollowTheComponentsAsTheyComeAndGo) {
    NEntity entity;
    HealthComponent* const health = Add<HealthComponent>(entity);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(health, entity.GetComponent<HealthComponent>());
    ASSERT_EQ(nullptr, entity.GetComponent<ArmourComponent>());

    // Many names asked in turn: each still answers for itself.
    char name[32];
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 12; ++i) {
            std::snprintf(name, sizeof(name), "AbsentComponent%d", i);
            EXPECT_EQ(nullptr, entity.GetComponentByName(NHashedString(name))) << name;
            EXPECT_EQ(health, entity.GetComponent<HealthComponent>());
        }
    }

    ArmourComponent* const armour = Add<ArmourComponent>(entity);
    EXPECT_EQ(armour, entity.GetComponent<ArmourComponent>()) << "a miss kept before the component came";

    NComponentLink link;
    EXPECT_EQ(health, link.Get(&entity, HealthComponent::StaticGetClassName()));
    ASSERT_EQ(2u, entity.components.count);
    // Emptied and filled again to the same count with no look-up between: the answers kept for the old
    // components must not come back.
    entity.DestroyAllComponents();
    Add<CuriousComponent>(entity);
    Add<PlatedArmourComponent>(entity);
    ASSERT_EQ(2u, entity.components.count);
    EXPECT_EQ(nullptr, entity.GetComponent<HealthComponent>()) << "an answer naming a deleted component";
    EXPECT_EQ(nullptr, link.Get(&entity, HealthComponent::StaticGetClassName()));
    HealthComponent* const again = Add<HealthComponent>(entity);
    EXPECT_EQ(again, entity.GetComponent<HealthComponent>());
    EXPECT_EQ(again, link.Get(&entity, HealthComponent::StaticGetClassName()));
}
