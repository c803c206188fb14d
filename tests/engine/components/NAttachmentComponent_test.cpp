// Attached entities follow their basing parent: facing, placement in every motion snapshot with the
// mirrored offset and the relative depth, sub-palettes passed either way, and visibility.
#include "NAttachmentComponent.h"

#include "NBasingComponent.h"
#include "NFacingComponent.h"
#include "NRenderableComponent.h"
#include "NRenderableInterface.h"
#include "NSpatialComponent.h"
#include "NSpriteComponent.h"
#include "NSubPalMgr.h"
#include "NTickableManager.h"
#include "engine/entity/EntityTestSupport.h"

using namespace EntityTest;

namespace {

// Registers the XML under the name and builds an entity from that one definition. "child.ndd" is
// registered again with other attributes in the sub-palette cases, so registration has to come
// before each build.
NEntity* Build(char const* name, std::string const& xml) {
    AddDefinition(name, xml.c_str());
    return NEntityFactory::BuildEntity(Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID);
}

std::string At(float x, float y, float z = 0.0f) {
    return "<Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) + "\" Z=\"" + std::to_string(z) +
           "\"/></Position></Spatial>";
}

class AttachmentTest : public Fixture {
protected:
    NEntity* parent = nullptr;

    void SetUp() override {
        Fixture::SetUp();
        // The offsets and depths expected in the tests are worked out from this position, (100,
        // 50, 2).
        parent = Build("parent.ndd", "<Basing Role=\"parent\"/><Facing Facing=\"right\"/><Sprite Subpalette=\"Red\"/><Renderable/>" + At(100.0f, 50.0f, 2.0f));
        // Gives the component something to show, so that hiding the parent has an effect the child
        // can follow.
        parent->GetComponent<NRenderableComponent>()->SetRenderable(new NRenderableInterface(kEnforce), NHashedString("Body"));
    }
    void TearDown() override {
        // The table is global and outlives the fixture, so entries added by one test would
        // otherwise still be there in the next.
        g_SubpaletteTable.clear();
        Fixture::TearDown();
    }
    // A child built at (x, y, z), based on the parent and hard-attached there.
    NEntity* Attach(std::string const& attachment, float x, float y, float z = 0.0f) {
        NEntity* const child = Build("child.ndd", attachment + "<Basing/><Facing Facing=\"right\"/><Sprite/><Renderable/>" + At(x, y, z));
        // The parent still stands where it was built, so the offset the tests expect is the
        // child's position minus the parent's: (108, 46, 5) - (100, 50, 2) = (8, -4, 3).
        child->GetComponent<NBasingComponent>()->BaseOn(parent->GetHandle());
        child->GetComponent<NBasingComponent>()->MakeHardAttach();
        return child;
    }
    static void FixedStep() { NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, 1.0f / 60.0f); }
    static NSpatialComponent* Spatial(NEntity* e) { return e->GetComponent<NSpatialComponent>(); }
};

TEST_F(AttachmentTest, AChildFollowsItsParentInEverySnapshotAndMirrorsItsOffsetWhenTheParentTurns) {
    NEntity* const child = Attach("<Attachment/>", 108.0f, 46.0f, 5.0f);
    EXPECT_EQ(GetBasingParent(child), parent);
    EXPECT_EQ(GetBasingParent(child->GetComponent<NAttachmentComponent>()), parent);
    EXPECT_EQ(GetBasingParent(parent), nullptr);
    NSpatialComponent* const p = Spatial(parent);
    // Three snapshots get their own x while Game_Curr stays at 100, so a child that copied one
    // snapshot into the others would fail.
    p->Game_Prev.Position = NVec3(90.0f, 50.0f, 2.0f);
    p->Render_Prev.Position = NVec3(92.0f, 50.0f, 2.0f);
    p->Render_Curr.Position = NVec3(95.0f, 50.0f, 2.0f);
    // The field is written directly after attaching, so the child can turn only through the tick
    // below.
    parent->GetComponent<NFacingComponent>()->facing = NFacingComponent::kLeft;
    bool const flipped = parent->GetComponent<NFacingComponent>()->IsFlipped();
    FixedStep();
    EXPECT_EQ(child->GetComponent<NFacingComponent>()->facing, NFacingComponent::kLeft);
    // The sign comes from IsFlipped, not from an assumption about which facing is mirrored: the
    // child's current x is 100 - 8 = 92 if flipped, else 108.
    float const dx = flipped ? -8.0f : 8.0f;
    NSpatialComponent* const c = Spatial(child);
    EXPECT_FLOAT_EQ(c->Game_Curr.Position.x, 100.0f + dx);
    // Only x is mirrored; y keeps its offset, 50 - 4 = 46.
    EXPECT_FLOAT_EQ(c->Game_Curr.Position.y, 46.0f);
    EXPECT_FLOAT_EQ(c->Game_Curr.Position.z, 5.0f);  // the parent's depth plus the offset's
    EXPECT_FLOAT_EQ(c->Game_Prev.Position.x, 90.0f + dx);
    EXPECT_FLOAT_EQ(c->Render_Prev.Position.x, 92.0f + dx);
    EXPECT_FLOAT_EQ(c->Render_Curr.Position.x, 95.0f + dx);
}

TEST_F(AttachmentTest, ARelativeDepthWinsOverTheDepthTheChildWasBuiltWith) {
    NEntity* const child = Attach("<Attachment RelZ=\"-1\"/>", 108.0f, 46.0f, 9.0f);
    FixedStep();
    // RelZ replaces the built depth difference of 9 - 2 = 7, giving 2 - 1 = 1.
    EXPECT_FLOAT_EQ(Spatial(child)->Game_Curr.Position.z, 1.0f);
    EXPECT_FLOAT_EQ(Spatial(child)->Render_Curr.Position.z, 1.0f);
    // The relative depth is applied again at each step, so moving the parent to 7 takes the child
    // to 7 - 1 = 6.
    Spatial(parent)->Game_Curr.Position.z = 7.0f;
    FixedStep();
    EXPECT_FLOAT_EQ(Spatial(child)->Game_Curr.Position.z, 6.0f);
}

TEST_F(AttachmentTest, SubpalettesPassFromTheParentOrToItAsTheSettingsSay) {
    // The three entries share no value, so a colour comparison shows which one was applied.
    g_SubpaletteTable.insert(NSubpalette(0x000001, 0x000002, 0x000003), NHashedString("Red"));
    g_SubpaletteTable.insert(NSubpalette(0x000011, 0x000012, 0x000013), NHashedString("Blue"));
    g_SubpaletteTable.insert(NSubpalette(0x000021, 0x000022, 0x000023), NHashedString("Gold"));
    struct Case {
        char const* attachment;
        char const* parentAfter;   // the parent's sub-palette, override after one tick
        char const* parentOverrideAfter;
        char const* childAfter;
        char const* childOverrideAfter;
    };
    // The child starts "Blue" with override "Gold"; the parent "Red" with override "Blue".
    Case const cases[] = {
        {"<Attachment/>", "Red", "Blue", "Red", "Blue"},
        {"<Attachment OverrideOnly=\"true\"/>", "Red", "Blue", "Blue", "Blue"},
        {"<Attachment InheritSubpalette=\"false\"/>", "Red", "Blue", "Blue", "Gold"},
        {"<Attachment Transmit=\"true\"/>", "Blue", "Gold", "Blue", "Gold"},
        {"<Attachment Transmit=\"true\" InheritSubpalette=\"false\"/>", "Blue", "Gold", "Blue", "Gold"},
    };
    // One parent serves all the cases and the transmitting ones overwrite its names, so both are
    // reset before each case.
    for (Case const& c : cases) {
        NSpriteComponent* const ps = parent->GetComponent<NSpriteComponent>();
        ps->subpaletteName = NHashedString("Red");
        ps->subpaletteOverrideName = NHashedString("Blue");
        NEntity* const child = Attach(c.attachment, 100.0f, 50.0f);
        NSpriteComponent* const cs = child->GetComponent<NSpriteComponent>();
        // Set after attaching, so whatever was passed during the attach is overwritten and the
        // results below come from the tick alone.
        cs->subpaletteName = NHashedString("Blue");
        cs->subpaletteOverrideName = NHashedString("Gold");
        NTickableManager::GetInstance()->Tick(kTickGroupGameFrame, 0.0f);  // the per-frame pass passes them too
        EXPECT_EQ(ps->subpaletteName, NHashedString(c.parentAfter)) << c.attachment;
        EXPECT_EQ(ps->subpaletteOverrideName, NHashedString(c.parentOverrideAfter)) << c.attachment;
        // With OverrideOnly the child keeps its own "Blue" and takes just the parent's override,
        // also "Blue", in place of "Gold". Without inheritance it keeps both names, and with
        // Transmit it keeps them whatever InheritSubpalette says.
        EXPECT_EQ(cs->subpaletteName, NHashedString(c.childAfter)) << c.attachment;
        EXPECT_EQ(cs->subpaletteOverrideName, NHashedString(c.childOverrideAfter)) << c.attachment;
        // The side that took names shows its override's colours.
        bool const transmits = std::string(c.attachment).find("Transmit") != std::string::npos;
        // The only attribute set to "false" in the cases is InheritSubpalette, so finding that
        // word is enough.
        bool const inherits = std::string(c.attachment).find("false") == std::string::npos;
        // A transmitting child leaves the parent named "Blue" with override "Gold", and the
        // colours must be Gold's. When nothing is transmitted or inherited, neither branch checks
        // colours.
        if (transmits) EXPECT_EQ(ps->colorKeys[0], g_SubpaletteTable.find(NHashedString("Gold"))->value.colors[0]) << c.attachment;
        else if (inherits) EXPECT_EQ(cs->colorKeys[0], g_SubpaletteTable.find(NHashedString("Blue"))->value.colors[0]) << c.attachment;
        // A child left alive would still be based on the parent during the next case, and a
        // transmitting one could overwrite the parent's names again.
        NEntityFactory::DestroyEntity(child);
    }
}

TEST_F(AttachmentTest, HidingTheParentHidesTheChildAtTheNextTickAndShowingItShowsIt) {
    NEntity* const child = Attach("<Attachment/>", 100.0f, 50.0f);
    child->GetComponent<NRenderableComponent>()->SetRenderable(new NRenderableInterface(kEnforce), NHashedString("Body"));
    parent->GetComponent<NRenderableComponent>()->SetVisible(false);
    // Hiding the parent does not reach the child at once; the child's state changes in the tick.
    EXPECT_TRUE(child->GetComponent<NRenderableComponent>()->IsAnyVisible());
    FixedStep();
    EXPECT_FALSE(child->GetComponent<NRenderableComponent>()->IsAnyVisible());
    parent->GetComponent<NRenderableComponent>()->SetVisible(true);
    // Hiding went through the fixed step and showing goes through the game frame, so both passes
    // are shown to carry visibility.
    NTickableManager::GetInstance()->Tick(kTickGroupGameFrame, 0.0f);
    EXPECT_TRUE(child->GetComponent<NRenderableComponent>()->IsAnyVisible());
}

TEST_F(AttachmentTest, WithoutABaseNothingFollowsAndNothingIsSaved) {
    // Has a basing component but is never based on anything, so its position and left facing must
    // survive the step.
    NEntity* const loose = Build("loose.ndd", "<Attachment RelZ=\"3\"/><Basing/><Facing Facing=\"left\"/>" + At(1.0f, 2.0f, 3.0f));
    FixedStep();
    EXPECT_FLOAT_EQ(Spatial(loose)->Game_Curr.Position.x, 1.0f);
    EXPECT_EQ(loose->GetComponent<NFacingComponent>()->facing, NFacingComponent::kLeft);
    NDefFileNode block;
    loose->GetComponent<NAttachmentComponent>()->WriteSerialData(block);
    // Even the RelZ given in the definition is not written while there is no base.
    EXPECT_EQ(block.keys.count, 0u);
    EXPECT_EQ(block.children.count, 0u);
}

}  // namespace
