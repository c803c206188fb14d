#include "NHandleTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "NEntity.h"
#include "NRTTIBase.h"

namespace {

NHandleTable* Table() { return NHandleTable::GetInstance(); }

// Records whether its handle still resolved to it while its own destructor ran.
class Watched : public NRTTIBase {
    N_DECLARE_RTTI(Watched, NRTTIBase)
public:
    explicit Watched(bool* resolvedInDestructor) : seen(resolvedInDestructor) {}
    ~Watched() override { *seen = handle.GetObject() == this; }
    bool* seen;
};

}  // namespace

TEST(NHandleTable, ObjectsTakeConsecutiveValuesThatResolveUntilDestroyed) {
    NRTTIBase* a = new NRTTIBase();
    NRTTIBase* b = new NRTTIBase();
    NEntity* c = new NEntity();
    EXPECT_EQ(a->handle.value + 1, b->handle.value);
    EXPECT_EQ(b->handle.value + 1, c->handle.value);
    EXPECT_EQ(c->handle.value + 1, gNextHandle);
    EXPECT_EQ(a, Table()->Resolve(a->handle.value));
    EXPECT_EQ(c, c->handle.operator->());

    NHandle const handleOfB = b->handle;
    delete b;
    EXPECT_EQ(nullptr, handleOfB.GetObject());
    EXPECT_EQ(nullptr, Table()->Resolve(handleOfB.value));
    EXPECT_EQ(a, a->handle.GetObject());  // the neighbours are untouched
    EXPECT_EQ(c, c->handle.GetObject());
    delete a;
    delete c;
}

TEST(NHandleTable, ValuesNeverHandedOutResolveToNothing) {
    EXPECT_EQ(nullptr, NHandle().GetObject());
    EXPECT_EQ(nullptr, NHandle(gNextHandle + 7).GetObject());
    EXPECT_EQ(nullptr, Table()->Resolve(0));
    EXPECT_EQ(kNoGUID, Table()->GetGUIDForHandle(NHandle(gNextHandle + 7)));
}

TEST(NHandleTable, HandlesAreEqualWhenTheyResolveToTheSameObject) {
    NRTTIBase* first = new NRTTIBase();
    NRTTIBase* second = new NRTTIBase();
    NHandle const a = first->handle;
    NHandle const b = second->handle;
    EXPECT_TRUE(a == NHandle(a.value));
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a != NHandle());
    delete first;
    delete second;
    // Both gone: equal to each other and to the null handle.
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == NHandle());
}

TEST(NHandleTable, TheHandleStillResolvesDuringTheDerivedDestructor) {
    bool resolved = false;
    delete new Watched(&resolved);
    EXPECT_TRUE(resolved);
}

TEST(NHandleTable, RegisteringAGUIDTwiceKeepsTheFirstLink) {
    NRTTIBase first;
    NRTTIBase second;
    unsigned int const guid = 0xC0000101u;
    EXPECT_EQ(first.handle.value, Table()->RegisterGUID(guid, first.handle).value);
    EXPECT_EQ(0u, Table()->RegisterGUID(guid, second.handle).value);
    EXPECT_EQ(0u, Table()->RegisterGUID(guid, NHandle()).value);
    EXPECT_EQ(first.handle.value, Table()->GetHandleForGUID(guid).value);
    EXPECT_EQ(guid, Table()->GetGUIDForHandle(first.handle));
    EXPECT_EQ(kNoGUID, Table()->GetGUIDForHandle(second.handle));
}

TEST(NHandleTable, ReservingForAGUIDConsumesAHandleValue) {
    unsigned int const guid = 0xC0000102u;
    unsigned int const expected = gNextHandle;
    NHandle const reserved = Table()->GetHandleForGUID(guid);
    EXPECT_EQ(expected, reserved.value);
    EXPECT_EQ(nullptr, reserved.GetObject());
    EXPECT_EQ(reserved.value, Table()->GetHandleForGUID(guid).value);  // asked again: the same reservation
    NRTTIBase next;
    EXPECT_EQ(expected + 1, next.handle.value);
}

TEST(NHandleTable, AdoptionMakesHandlesTakenEarlierResolveToTheNewObject) {
    unsigned int const guid = 0xC0000103u;
    // Saved state names the entity before it is rebuilt.
    NHandle const early = Table()->GetHandleForGUID(guid);
    NHandle const alsoEarly = Table()->GetHandleForGUID(guid);
    ASSERT_EQ(nullptr, early.GetObject());

    NEntity* entity = new NEntity();
    NHandle const own = entity->handle;
    Table()->AdoptGUIDHandle(entity, guid);
    EXPECT_EQ(early.value, entity->handle.value);
    EXPECT_EQ(entity, early.GetObject());
    EXPECT_EQ(entity, alsoEarly.GetObject());
    EXPECT_EQ(nullptr, own.GetObject());  // its construction handle is given up
    EXPECT_EQ(kNoGUID, Table()->GetGUIDForHandle(early));  // both links are gone

    // The entity is destroyed with its GUID registered, then rebuilt: saved references follow.
    EXPECT_EQ(early.value, Table()->RegisterGUID(guid, entity->handle).value);
    delete entity;
    EXPECT_EQ(nullptr, early.GetObject());
    NEntity* rebuilt = new NEntity();
    Table()->AdoptGUIDHandle(rebuilt, guid);
    EXPECT_EQ(rebuilt, early.GetObject());
    delete rebuilt;
    EXPECT_EQ(nullptr, early.GetObject());
}

TEST(NHandleTable, AdoptionWithoutALinkOrObjectChangesNothing) {
    unsigned int const guid = 0xC0000104u;
    NEntity entity;
    unsigned int const own = entity.handle.value;
    Table()->AdoptGUIDHandle(&entity, guid);
    EXPECT_EQ(own, entity.handle.value);
    EXPECT_EQ(&entity, entity.handle.GetObject());

    NHandle const reserved = Table()->GetHandleForGUID(guid);
    Table()->AdoptGUIDHandle(nullptr, guid);
    EXPECT_EQ(reserved.value, Table()->GetHandleForGUID(guid).value);  // the link is still there
}

TEST(NHandleTable, AnObjectWhoseHandleWasAdoptedAwayDoesNotUnregisterItsSuccessor) {
    unsigned int const guid = 0xC0000105u;
    NEntity* old = new NEntity();
    Table()->RegisterGUID(guid, old->handle);
    // The successor is built while the old entity still lives.
    NEntity* successor = new NEntity();
    Table()->AdoptGUIDHandle(successor, guid);
    ASSERT_EQ(old->handle.value, successor->handle.value);
    delete old;
    EXPECT_EQ(successor, successor->handle.GetObject());
    delete successor;
}

TEST(NHandleTableDeathTest, AfterShutdownHandleOperationsDoNothing) {
    // The table is process-wide, so the shutdown runs in a child process.
    EXPECT_EXIT(
        {
            NEntity* survivor = new NEntity();
            NHandle const handle = survivor->handle;
            NHandleTable::DestroyInstance();
            bool const ok = gHandleTableDestroyed && NHandleTable::GetInstance() == nullptr && handle.GetObject() == nullptr;
            delete survivor;                  // releasing after the table is gone is harmless
            NRTTIBase* late = new NRTTIBase();  // and so is constructing
            bool const lateIsNull = late->handle.value == 0;
            delete late;
            std::exit(ok && lateIsNull ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Resolved values are kept in a small table by their low bits: values that share a place must each
// resolve to their own object, and nothing kept may outlive a release or an adoption.
TEST(NHandleTable, KeptResolutionsNeverOutliveTheirRecords) {
    std::vector<std::unique_ptr<NRTTIBase>> objects;
    for (int i = 0; i < 9000; ++i) objects.push_back(std::make_unique<NRTTIBase>());
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < objects.size(); i += 97) ASSERT_EQ(objects[i].get(), objects[i]->handle.GetObject());
        for (size_t i = 0; i < objects.size(); ++i) ASSERT_EQ(objects[i].get(), Table()->Resolve(objects[i]->handle.value)) << i;
    }
    NHandle const gone = objects[5]->handle;
    ASSERT_EQ(objects[5].get(), gone.GetObject());
    objects[5].reset();
    EXPECT_EQ(nullptr, gone.GetObject());

    unsigned int const guid = 0xC0000106u;
    NRTTIBase* const old = objects[6].get();
    Table()->RegisterGUID(guid, old->handle);
    ASSERT_EQ(old, old->handle.GetObject());
    NEntity successor;
    NHandle const own = successor.handle;
    ASSERT_EQ(&successor, own.GetObject());
    Table()->AdoptGUIDHandle(&successor, guid);
    EXPECT_EQ(&successor, NHandle(old->handle.value).GetObject()) << "the adopted value now names the successor";
    EXPECT_EQ(nullptr, own.GetObject()) << "its own value was given up";
    objects[6].reset();
    EXPECT_EQ(&successor, successor.handle.GetObject());
}
