/*
 * Checks a component's starting state, the hook that runs when it gets an owner, and the order
 * comparison that sorts component lists. OwnerWatcher records what the hook sees, and the
 * comparison is tried directly on pairs before a list sort relies on it.
 */
#include "NComponent.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "NEntity.h"
#include "NUtilVector.h"

namespace {

class OwnerWatcher : public NComponent {
    N_DECLARE_RTTI(OwnerWatcher, NComponent)
public:
    // Copies owner at the moment of the call, so a hook run before the assignment would leave
    // ownerSeen null and fail the test.
    void OnSetOwner() override { ownerSeen = owner; ++calls; }
    NEntity* ownerSeen = nullptr;
    int calls = 0;
};

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

TEST(NComponent, StartsWithoutOwnerAndOrder) {
    NComponent component;
    EXPECT_EQ(nullptr, component.owner);
    EXPECT_EQ(0, component.order);
}

TEST(NComponent, OnSetOwnerRunsAfterTheOwnerIsSet) {
    NEntity entity;
    OwnerWatcher watcher;
    watcher.SetOwner(&entity);
    EXPECT_EQ(&entity, watcher.ownerSeen);
    EXPECT_EQ(1, watcher.calls);
}

TEST(NComponent, CompareComponentOrderGivesTheSignOfTheDifference) {
    NComponent a, b;
    NComponent* pa = &a;
    NComponent* pb = &b;
    NComponent* none = nullptr;
    struct Case {
        int orderA, orderB, expected;
    } const cases[] = {
        {1, 5, -1}, {5, 1, 1}, {3, 3, 0}, {-4, 2, -1},
        {INT_MIN, INT_MAX, -1},  // the plain difference would overflow and flip the sign
        {INT_MAX, INT_MIN, 1},
    };
    for (Case const& c : cases) {
        a.order = c.orderA;
        b.order = c.orderB;
        // The comparison promises a sign and no particular magnitude, so the result is folded to
        // -1, 0 or 1 first.
        EXPECT_EQ(c.expected, Sign(CompareComponentOrder(&pa, &pb, nullptr))) << c.orderA << " vs " << c.orderB;
    }
    // The arguments point at list slots. A null slot pointer and a slot holding null both compare
    // as equal.
    EXPECT_EQ(0, CompareComponentOrder(&pa, &none, nullptr));
    EXPECT_EQ(0, CompareComponentOrder(&none, &pb, nullptr));
    EXPECT_EQ(0, CompareComponentOrder(nullptr, &pb, nullptr));
}

TEST(NComponent, ComponentListsSortByOrder) {
    NComponent c[4];
    int const orders[4] = {30, -2, 7, 0};
    NUtilVector<NComponent*> list;
    for (int i = 0; i < 4; ++i) {
        c[i].order = orders[i];
        list.push(&c[i]);
    }
    list.sort(CompareComponentOrder, nullptr, true);
    std::vector<int> sorted;
    for (uint32_t i = 0; i < list.count; ++i) sorted.push_back(list[i]->order);
    EXPECT_EQ((std::vector<int>{-2, 0, 7, 30}), sorted);
}
