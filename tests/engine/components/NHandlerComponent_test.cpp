// Who answers for an entity: stored and resolved handlers along chains, pass-throughs, destroyed
// handlers, loops, the saved handler, and the Game library's banner.
#include "NHandlerComponent.h"

#include <cstring>

#include "engine/entity/EntityTestSupport.h"
#include "NStringMgr.h"

using namespace EntityTest;

namespace {

// Builds entities from one-line definitions, links them with SetHandler and compares what
// GetHandler has stored with what ResolveHandler finds at the end of the chain. The two differ on
// purpose: pass-through handlers are already skipped in the stored value, while ordinary ones are
// followed only on resolving. The save test goes through NSerialResource, where a destroyed entity
// leaves its block for the next build. The last test stands apart and checks one fixed string.
class HandlerTest : public Fixture {
protected:
    // The counter is never reset, so each call registers its definition under a new name, such as
    // handler0.ndd and then handler1.ndd, and no entity is built from an earlier one's XML.
    NEntity* Make(char const* xml) {
        static int counter = 0;
        NString const name = FormatString("handler%d.ndd", counter++);
        AddDefinition(name.text, xml);
        return NEntityFactory::BuildEntity(Defs({name.text}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
    // Meant for entities whose definition has a Handler block; the result is used without a null
    // check.
    static NHandlerComponent* H(NEntity* e) { return e->GetComponent<NHandlerComponent>(); }
};

TEST_F(HandlerTest, ResolvesAlongTheChain) {
    NEntity* const a = Make("<Handler/>");
    NEntity* const b = Make("<Handler/>");
    NEntity* const c = Make("<Name Name=\"C\"/>");
    NEntity* const plainB = Make("<Name Name=\"B\"/>");
    EXPECT_EQ(H(a)->ResolveHandler(), a->GetHandle());  // no handler: itself
    H(a)->SetHandler(plainB->GetHandle());
    EXPECT_EQ(H(a)->ResolveHandler(), plainB->GetHandle());  // B without a handler component
    H(a)->SetHandler(b->GetHandle());
    EXPECT_EQ(H(a)->ResolveHandler(), b->GetHandle());  // B's handler is empty
    H(b)->SetHandler(c->GetHandle());
    EXPECT_EQ(H(a)->GetHandler(), b->GetHandle());  // B is no pass-through: B stays stored
    EXPECT_EQ(H(a)->ResolveHandler(), c->GetHandle());
    // A component of the handler stands for its entity.
    H(a)->SetHandler(H(b)->GetHandle());
    EXPECT_EQ(H(a)->ResolveHandler(), c->GetHandle());
}

TEST_F(HandlerTest, PassThroughHandsOnItsOwnHandler) {
    NEntity* const a = Make("<Handler/>");
    NEntity* const b = Make("<Handler PassThrough=\"yes\"/>");
    NEntity* const b2 = Make("<Handler PassThrough=\"true\"/>");
    NEntity* const c = Make("<Name Name=\"C\"/>");
    // The chain is built from its far end, so that b2 already leads to C when b is given b2 as its
    // handler.
    H(b2)->SetHandler(c->GetHandle());
    H(b)->SetHandler(b2->GetHandle());  // through b2 to C
    EXPECT_EQ(H(b)->GetHandler(), c->GetHandle());
    H(a)->SetHandler(b->GetHandle());
    EXPECT_EQ(H(a)->GetHandler(), c->GetHandle());
}

TEST_F(HandlerTest, DestroyedHandlerResolvesToTheEntityItself) {
    NEntity* const a = Make("<Handler/>");
    NEntity* const b = Make("<Handler/>");
    H(a)->SetHandler(b->GetHandle());
    NEntityFactory::DestroyEntity(b);
    // The stored handle no longer leads to an entity, and the answer falls back to the owner
    // instead of an empty handle.
    EXPECT_EQ(H(a)->ResolveHandler(), a->GetHandle());
}

TEST_F(HandlerTest, LoopsEndInsteadOfSpinning) {
    NEntity* const a = Make("<Handler/>");
    NEntity* const b = Make("<Handler PassThrough=\"true\"/>");
    NEntity* const c = Make("<Handler PassThrough=\"true\"/>");
    H(a)->SetHandler(a->GetHandle());  // its own handler
    EXPECT_EQ(H(a)->ResolveHandler(), a->GetHandle());
    // The fields are written directly, past SetHandler, so that the loop is exactly b to c and c
    // to b.
    H(b)->handler = c->GetHandle();
    H(c)->handler = b->GetHandle();
    H(a)->SetHandler(b->GetHandle());  // pass-throughs that lead to each other
    NHandle const stored = H(a)->GetHandler();
    // Either member of the loop is accepted, since what matters is that the walk ends on one of
    // them.
    EXPECT_TRUE(stored == b->GetHandle() || stored == c->GetHandle());
    NHandle const resolved = H(a)->ResolveHandler();
    EXPECT_TRUE(resolved == b->GetHandle() || resolved == c->GetHandle());
}

TEST_F(HandlerTest, SavedHandlerFollowsItsEntityAcrossARebuild) {
    AddDefinition("boss.ndd", "<GUID GUID=\"50\"/><Name Name=\"Boss\"/>");
    AddDefinition("minion.ndd", "<GUID GUID=\"51\"/><Handler PassThrough=\"true\"/>");
    NEntity* boss = NEntityFactory::BuildEntity(Defs({"boss.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    NEntity* minion = NEntityFactory::BuildEntity(Defs({"minion.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(minion, nullptr);
    H(minion)->SetHandler(boss->GetHandle());
    // Destroying the minion is what stores its block, found below under 0x51: the GUID text is
    // read as hexadecimal.
    NEntityFactory::DestroyEntity(minion);
    bool found = false;
    NSerialDataPackage const& package = NSerialResource::GetInstance()->GetPackage(0x51, &found, NHashedString());
    NDefFileNode const* const block = package.GetChildByName(NHashedString("Handler"));
    // The handler is saved as the GUID of its entity in eight digits, not as a handle, so it can
    // be found again after a rebuild.
    EXPECT_EQ(block->GetChildByName(NHashedString("EZNode"))->GetKeyValue(NHashedString("MyHandler")), NString("00000050"));
    // PassThrough comes from the definition, so it is left out of the save and is still true after
    // the rebuild.
    EXPECT_FALSE(block->GetChildByName(NHashedString("EZNode"))->keys.contains(NHashedString("PassThrough")));
    minion = NEntityFactory::BuildEntity(Defs({"minion.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(minion, nullptr);
    EXPECT_EQ(H(minion)->ResolveHandler(), boss->GetHandle());
    EXPECT_TRUE(H(minion)->passThrough);
}

TEST(GameLibraryTest, BannerText) {
    EXPECT_STREQ(GetGameLibConfig(), "VORK Game:  _ZLTM _FINALRELEASE _PLAT_MAC\r\n");
}

}  // namespace
