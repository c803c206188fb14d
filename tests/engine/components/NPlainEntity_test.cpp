// Actor and plain entities, the engine's entity classes by name, and the renderable and name components
// that tie entities to render groups and to names.
#include "NPlainEntity.h"

#include "engine/entity/EntityTestSupport.h"
#include "CreateEngineEntity.h"
#include "NCamera.h"
#include "NCameraComponent.h"
#include "NMaterialInterface.h"
#include "NStringMgr.h"
#include "NNameComponent.h"
#include "NRenderGroup.h"
#include "NRenderable.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NShaderParamMapping.h"
#include "NSpatialComponent.h"
#include "NTickableManager.h"

using namespace EntityTest;

namespace {

// A renderable that counts its deletions, so that ownership shows.
class CountedRenderable : public NRenderable {
public:
    // Counts every destructor call, for heap objects and for those on the stack alike. A test must
    // therefore read it while its local renderables are still in scope; SetUp sets it back to
    // zero.
    static int deleted;
    CountedRenderable() : NRenderable(kEnforce) {}
    ~CountedRenderable() override { ++deleted; }
};
int CountedRenderable::deleted = 0;

// The camera hooks are plain functions without access to the fixture, so they return this pointer.
// SetUp aims it at the fixture's camera and TearDown clears it before that camera goes away.
NCamera* gCamera = nullptr;
NCamera* TestCamera() { return gCamera; }
// The pass name is ignored: every pass gets the same camera, so the expected matrices can be
// worked out from that one camera.
NCamera* TestPassCamera(NHashedString) { return gCamera; }

class PlainEntityTest : public Fixture {
protected:
    NCamera camera{60.0f, 4.0f / 3.0f, 0.01f, 1000.0f};

    void SetUp() override {
        Fixture::SetUp();
        NTickableManager::DestroyInstance();
        // With the renderer made anew, no render group exists until a test creates it through
        // Group(). Tests rely on this when they attach to a group that is missing.
        NRenderer::DestroyInstance();
        CountedRenderable::deleted = 0;
        gCamera = &camera;
        NEntityFactory::GameHooks hooks = {};
        hooks.getCamera = &TestCamera;
        hooks.getDefaultCameraForComponents = &TestCamera;
        hooks.getCameraForPass = &TestPassCamera;
        NEntityFactory::SetGameHooks(hooks);
    }
    void TearDown() override {
        // The base teardown comes before the singletons go, so entities destroyed there can still
        // leave their render groups and the tickable manager.
        Fixture::TearDown();
        NRenderer::DestroyInstance();
        NTickableManager::DestroyInstance();
        gCamera = nullptr;
    }

    NRenderGroup* Group(char const* name) { return NRenderer::GetInstance()->CreateRenderGroup(NHashedString(name)); }
};

// Compares element by element with a tolerance of 0.00001, because the code under test may
// multiply in another order than the test and round differently.
bool MatricesNear(NMatrix const& a, NMatrix const& b) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > 1e-5f) return false;
    }
    return true;
}

TEST_F(PlainEntityTest, EngineClassesByNameAndTheAbstractActor) {
    struct Case {
        char const* name;
        char const* made;  // class name of the result, null for none
    } const cases[] = {
        {"NEntity", "NEntity"},
        {"NPlainEntity", "NPlainEntity"},
        {"nplainentity", "NPlainEntity"},  // names compare without case
        {"NDialogBackdrop", "NDialogBackdrop"},
        {"NActorEntity", nullptr},  // abstract
        {"Player", nullptr},        // the game's
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NEntity* const entity = CreateEngineEntity(NHashedString(c.name));
        if (c.made == nullptr) {
            // A null result is the expected answer for these rows; the loop moves on before
            // anything dereferences it.
            EXPECT_EQ(entity, nullptr);
            continue;
        }
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->GetClassName(), NHashedString(c.made));
        // CreateEngineEntity hands the new entity to its caller, who deletes it.
        delete entity;
    }
}

TEST_F(PlainEntityTest, PlainEntityCarriesItsComponentsAndTheGameCamera) {
    NPlainEntity entity;
    EXPECT_TRUE(entity.IsA(NActorEntity::StaticGetClassName()));
    EXPECT_NE(entity.GetComponent<NRenderableComponent>(), nullptr);
    EXPECT_NE(entity.GetComponent<NSpatialComponent>(), nullptr);
    ASSERT_NE(entity.GetComponent<NCameraComponent>(), nullptr);
    EXPECT_EQ(entity.GetComponent<NCameraComponent>()->camera, &camera);
    // The group name stays unset until AttachRenderable stores one.
    EXPECT_EQ(entity.group, NHashedString());
}

TEST_F(PlainEntityTest, AttachedRenderablesAreNumberedAcrossEntitiesAndDrawnInTheirGroup) {
    NRenderGroup* const world = Group("World");
    NMaterialInterface material(kEnforce);
    // The counter is shared by all plain entities and keeps running from test to test, so the
    // names below are worked out from its value at this point and not from zero.
    int const first = NPlainEntity::GetAttachedRenderableCount();
    // Declared outside the inner block so that the renderables outlive both entities; the checks
    // after the block look at what the entities' destructors did to them.
    CountedRenderable r[4];
    {
        NPlainEntity a, b;
        // Attaching sets the material, stores the renderable in the entity's component under a
        // numbered name and adds it to the named render group.
        a.AttachRenderable(&r[0], &material, NHashedString("World"));
        a.AttachRenderable(&r[1], nullptr, NHashedString("Missing"));
        b.AttachRenderable(&r[2], nullptr, NHashedString("World"));
        b.AttachRenderable(&r[3], nullptr, NHashedString("World"));
        // A null renderable also leaves the entity's group name alone, which the check for
        // "Missing" below depends on.
        a.AttachRenderable(nullptr, nullptr, NHashedString("World"));  // nothing, and no number taken
        NRenderableComponent* const ra = a.GetComponent<NRenderableComponent>();
        NRenderableComponent* const rb = b.GetComponent<NRenderableComponent>();
        // The number goes on from the starting count: if that was 7, name(2) is "__PLAIN_9". The
        // two entities draw from one sequence, so b's first renderable has number 2 and not 0.
        auto name = [first](int k) { return NHashedString(FormatString("__PLAIN_%d", first + k).text); };
        EXPECT_EQ(ra->GetRenderable(name(0)), &r[0]);
        EXPECT_EQ(ra->GetRenderable(name(1)), &r[1]);  // stored though its group is missing
        EXPECT_EQ(rb->GetRenderable(name(2)), &r[2]);
        EXPECT_EQ(rb->GetRenderable(name(3)), &r[3]);
        EXPECT_EQ(NPlainEntity::GetAttachedRenderableCount(), first + 4);
        EXPECT_EQ(r[0].material, &material);
        EXPECT_EQ(r[2].material, nullptr);
        // The name comes from the last attach that had a renderable, whether or not such a group
        // exists.
        EXPECT_EQ(a.group, NHashedString("Missing"));
        // Three of the four are drawn: r[0], r[2] and r[3]. The group named for r[1] was never
        // created.
        EXPECT_EQ(world->renderables.count, 3u);
    }
    // Destroying the entities leaves the renderables alive and out of every group.
    EXPECT_EQ(CountedRenderable::deleted, 0);
    // The group lives on in the renderer, so a pointer left in it would still be drawn after its
    // entity had gone.
    EXPECT_EQ(world->renderables.count, 0u);
}

TEST_F(PlainEntityTest, PlainEntityMovesOncePerFixedStepAndNotPerFrame) {
    NPlainEntity entity;
    NSpatialComponent* const spatial = entity.GetComponent<NSpatialComponent>();
    spatial->Game_Curr.Velocity = NVec3(2.0f, 0.0f, 0.0f);
    NTickableManager* const ticks = NTickableManager::GetInstance();
    // If the frame tick moved the entity, half a second at speed 2 would have put it at x = 1.
    ticks->Tick(kTickGroupGameFrame, 0.5f);
    EXPECT_EQ(spatial->Game_Curr.Position.x, 0.0f);
    ticks->Tick(kTickGroupFixedStep, 0.25f);
    // One step moves it 2 * 0.25 = 0.5. Were the entity registered twice, or its component ticked
    // beside it, this would read 1.
    EXPECT_FLOAT_EQ(spatial->Game_Curr.Position.x, 0.5f);
    ticks->Tick(kTickGroupFixedStep, 0.25f);
    EXPECT_FLOAT_EQ(spatial->Game_Curr.Position.x, 1.0f);
}

TEST_F(PlainEntityTest, DestroyedActorLeavesTheTickableManager) {
    NTickableManager* const ticks = NTickableManager::GetInstance();
    // Made on the heap so that it can be destroyed while the manager is still alive and about to
    // tick.
    NPlainEntity* const entity = new NPlainEntity();
    entity->GetComponent<NSpatialComponent>()->Game_Curr.Velocity = NVec3(1.0f, 0.0f, 0.0f);
    delete entity;
    // The two groups are combined as bits, so one call reaches the entity whichever of them it had
    // joined.
    ticks->Tick(kTickGroupFixedStep | kTickGroupGameFrame, 0.25f);  // would reach freed memory under ASan
    SUCCEED();
}

TEST_F(PlainEntityTest, ShaderMatricesFollowTheSpatialComponentAndThePassCamera) {
    NPlainEntity entity;
    NSpatialComponent* const spatial = entity.GetComponent<NSpatialComponent>();
    spatial->Game_Curr.Position = NVec3(3.0f, -2.0f, 1.0f);
    spatial->Game_Curr.Scale = NVec3(2.0f, 2.0f, 2.0f);
    spatial->ResetInterpolation();  // drawing follows the blended snapshot: placed at once, as after a teleport
    // The left factor applies first, so the scale does not touch the translation: the origin lands
    // at (3, -2, 1) and not at (6, -4, 2).
    NMatrix const world = NMatrix::MakeScale(spatial->Game_Curr.Scale) * NMatrix::MakeTranslation(spatial->Game_Curr.Position);
    EXPECT_TRUE(MatricesNear(entity.GetWorldMatrix(), world));
    EXPECT_TRUE(MatricesNear(entity.GetWorldViewProjectionMatrix(NHashedString("Any")), world * camera.GetViewProjMatrix()));
}

// A mapping that keeps the matrix it is given.
class MatrixRecorder : public NShaderParamMapping {
public:
    explicit MatrixRecorder(char const* name) : NShaderParamMapping(name, nullptr, kShaderParamUnknown, 1) {}
    // Overriding the setter keeps the value in memory, so the answer to a shader parameter can be
    // compared without a GL program.
    void SetMatrix(NMatrix const& value) override {
        matrix = value;
        set = true;
    }
    NMatrix matrix;
    bool set = false;
};

TEST_F(PlainEntityTest, AnAttachedRenderableAsksTheEntityForWhatItDoesNotAnswer) {
    CountedRenderable renderable;
    {
        NPlainEntity entity;
        NSpatialComponent* const spatial = entity.GetComponent<NSpatialComponent>();
        spatial->Game_Curr.Position = NVec3(1.0f, 2.0f, 3.0f);
        spatial->ResetInterpolation();
        // No group "World" exists in this test. The attach still makes the entity the renderable's
        // parent, which is all that is needed here.
        entity.AttachRenderable(&renderable, nullptr, NHashedString("World"));
        EXPECT_EQ(renderable.GetParentInformant(), &entity);
        MatrixRecorder world("worldMat");
        // The question goes to the renderable, which passes what it does not answer itself to its
        // parent; the entity then fills in the mapping through SetMatrix.
        EXPECT_TRUE(renderable.InformShaderParam(&world, NHashedString("Any"), nullptr));
        EXPECT_TRUE(MatricesNear(world.matrix, entity.GetWorldMatrix()));
        MatrixRecorder wvp("wvpMat");
        EXPECT_TRUE(renderable.InformShaderParam(&wvp, NHashedString("Any"), nullptr));
        EXPECT_TRUE(MatricesNear(wvp.matrix, entity.GetWorldViewProjectionMatrix(NHashedString("Any"))));
        MatrixRecorder other("Unknown");
        // False comes back through the whole chain when neither the renderable nor the entity
        // knows the name.
        EXPECT_FALSE(renderable.InformShaderParam(&other, NHashedString("Any"), nullptr));
    }
    // The entity is gone: the renderable has no parent left to ask.
    EXPECT_EQ(renderable.GetParentInformant(), nullptr);
}

TEST_F(PlainEntityTest, RenderableComponentOwnsDetachesAndNamesItsRenderables) {
    NRenderGroup* const group = Group("G");
    // Made outside the block because it has to survive both components; the test frees it at the
    // end.
    CountedRenderable* const kept = new CountedRenderable();
    {
        NRenderableComponent component;
        CountedRenderable* const first = new CountedRenderable();
        CountedRenderable* const second = new CountedRenderable();
        // Storing a renderable in the component does not draw it, so the test adds both to the
        // group itself.
        NRenderer::GetInstance()->AddToRenderGroup(first, NHashedString("G"));
        NRenderer::GetInstance()->AddToRenderGroup(second, NHashedString("G"));
        component.SetRenderable(first, NHashedString("Body"));
        component.SetRenderable(second, NHashedString("Body"));  // the first is forgotten, not deleted
        component.SetRenderable(second, NHashedString("Alias"));  // one renderable under two names
        EXPECT_EQ(component.GetRenderable(NHashedString("Body")), second);
        EXPECT_EQ(component.GetRenderable(NHashedString("Nothing")), nullptr);
        EXPECT_EQ(component.GetRenderableName(second), NHashedString("Alias"));  // first in key order
        EXPECT_EQ(component.GetRenderableName(first), NHashedString());
        // It leaves the groups before the delete, so that "G" holds no pointer to freed memory.
        NRenderer::GetInstance()->RemoveFromAllRenderGroups(first);  // the caller's again: it was forgotten
        delete first;
        EXPECT_EQ(CountedRenderable::deleted, 1);

        component.SetRenderable(kept, NHashedString("Kept"));
        // The call reaches every renderable held, and one that is held under two names is simply
        // set twice.
        component.SetVisible(false);
        EXPECT_FALSE(second->visible);
        EXPECT_FALSE(component.IsAnyVisible());
        CountedRenderable* const late = new CountedRenderable();
        component.SetRenderable(late, NHashedString("Late"));  // keeps its own flag until the next SetVisible
        EXPECT_TRUE(component.IsAnyVisible());
        component.SetVisible(false);
        EXPECT_FALSE(component.IsAnyVisible());

        // For a moment two components hold the same renderable, and each would delete it on
        // destruction. Clearing the name in one and detaching the other leaves it without an
        // owner.
        NRenderableComponent other;
        other.SetRenderable(kept, NHashedString("Kept"));
        component.SetRenderable(nullptr, NHashedString("Kept"));  // handed over: no longer this one's
        other.DetachRenderables();
        EXPECT_EQ(other.GetRenderable(NHashedString("Kept")), nullptr);
    }
    // The component deleted the renderable it held under two names once, and the late one.
    EXPECT_EQ(CountedRenderable::deleted, 3);
    EXPECT_EQ(group->renderables.count, 0u);
    // Neither component held it any longer when they were destroyed, so it is not among the three
    // deletions counted above, which were the first, the second and the late one.
    delete kept;
}

TEST_F(PlainEntityTest, HiddenRenderablesComeBackHiddenAndVisibleOnesSaveNothing) {
    AddDefinition("shown.ndd", "<GUID GUID=\"20\"/><Render/>");
    NEntity* const shown = NEntityFactory::BuildEntity(Defs({"shown.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(shown, nullptr);
    // Destroying an entity that has a GUID writes its state into the serial resource, from which
    // the checks below and later builds read it.
    NEntityFactory::DestroyEntity(shown);
    bool found = false;
    // The GUID text is hexadecimal: "20" in the definition is the package 0x20.
    NSerialDataPackage const& shownPackage = NSerialResource::GetInstance()->GetPackage(0x20, &found, NHashedString());
    // Looking up a missing child gives a dummy node and not null, so the result can be
    // dereferenced; its flag tells that no block was written.
    EXPECT_TRUE(shownPackage.GetChildByName(NHashedString("Renderable"))->dummy != 0);

    AddDefinition("hidden.ndd", "<GUID GUID=\"21\"/><Render/>");
    NEntity* hidden = NEntityFactory::BuildEntity(Defs({"hidden.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(hidden, nullptr);
    CountedRenderable* const body = new CountedRenderable();
    hidden->GetComponent<NRenderableComponent>()->SetRenderable(body, NHashedString("Body"));
    hidden->GetComponent<NRenderableComponent>()->SetVisible(false);
    NEntityFactory::DestroyEntity(hidden);
    // The component owned the body and deleted it along with the entity.
    EXPECT_EQ(CountedRenderable::deleted, 1);
    hidden = NEntityFactory::BuildEntity(Defs({"hidden.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(hidden, nullptr);
    // The rebuilt entity has no renderables yet, so what came back is the component's own flag and
    // not that of a renderable.
    EXPECT_FALSE(hidden->GetComponent<NRenderableComponent>()->visible);
}

TEST_F(PlainEntityTest, SavedNameOverridesTheDefinitionsName) {
    AddDefinition("gate.ndd", "<GUID GUID=\"30\"/><Name Name=\"Gate\"/>");
    NEntity* entity = NEntityFactory::BuildEntity(Defs({"gate.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetComponent<NNameComponent>()->name, NHashedString("gate"));
    entity->GetComponent<NNameComponent>()->name = NHashedString("Door");
    NEntityFactory::DestroyEntity(entity);
    // The definition sets "Gate" again and the saved state is applied after it, so the name given
    // at run time is the one that stays.
    entity = NEntityFactory::BuildEntity(Defs({"gate.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetComponent<NNameComponent>()->name, NHashedString("Door"));

    // No name at all saves the default name's text, which reads back as the default.
    AddDefinition("nameless.ndd", "<GUID GUID=\"31\"/><Name/>");
    entity = NEntityFactory::BuildEntity(Defs({"nameless.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(entity, nullptr);
    NEntityFactory::DestroyEntity(entity);
    entity = NEntityFactory::BuildEntity(Defs({"nameless.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetComponent<NNameComponent>()->name, NHashedString());
}

}  // namespace
