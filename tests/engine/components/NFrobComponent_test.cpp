// Interaction: the sweep ahead of the actor finds the first thing met and takes it as the target only
// when it is an interactable that both sides allow; an overlap counts when the sweep meets nothing;
// frobbing fires "OnFrobbed"; a switched-off interactable is saved as such.
#include "NFrobComponent.h"

#include <cmath>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "NCamera.h"
#include "NCameraComponent.h"
#include "NCollisionSpace.h"
#include "NControlConfig.h"
#include "NFont.h"
#include "NGameplayHooks.h"
#include "NINIFile.h"
#include "NInputHandler.h"
#include "NLangMgr.h"
#include "NLocMgr.h"
#include "NFacingComponent.h"
#include "NSpatialComponent.h"
#include "engine/entity/EntityTestSupport.h"
#include "support/UnitFont.h"

using namespace EntityTest;

namespace {

// Sets up small scenes along one horizontal line and asks the actor's frob component what it would
// act on. Box writes an entity's XML, Place registers and builds it, and Target runs
// UpdateFrobTarget and turns the stored handle into an entity. A test therefore changes a switch,
// a facing or a callback and calls Target again to see the effect. FrobCurrentTarget works on the
// target stored last, so it comes after such a call. The prompt test also needs font, control and
// language singletons, which it takes down itself.
std::string Box(float x, float y, float halfWidth, std::string const& more) {
    return "<Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) + "\"/></Position></Spatial>" +
           "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"" + std::to_string(halfWidth) +
           "\" Y=\"8\"/></Extents></Primitive></Collision>" + more;
}

class FrobTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The actor: a body and a small sweep shape, facing right at the origin, reaching 20 units.
        AddDefinition("actor.ndd",
                      "<Spatial/><Facing Facing=\"right\"/><Frob/><Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"8\"/>"
                      "</Extents></Primitive><Primitive Name=\"FrobSweep\" Type=\"Box\"><Extents><Vector X=\"2\" Y=\"2\"/></Extents></Primitive></Collision>");
        actor = NEntityFactory::BuildEntity(Defs({"actor.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
        ASSERT_NE(actor, nullptr);
        frob = actor->GetComponent<NFrobComponent>();
        // Counted as travel of the sweep shape, 20 units carry its front edge from x = 2 to x =
        // 22. The positions in the tests are chosen around that limit.
        frob->FrobReach = 20.0f;
        frob->FrobPrimitiveName = NHashedString("FrobSweep");
        // With every filter bit set, no missing bit can exclude a placed box, so the outcomes
        // depend on order, switches and callbacks.
        frob->FrobFilter = ~0ull;
    }
    // The y is fixed at 0, level with the actor, so that x and the half width alone decide whether
    // the sweep meets the box.
    NEntity* Place(char const* name, float x, float halfWidth, std::string const& more) {
        AddDefinition(name, Box(x, 0.0f, halfWidth, more).c_str());
        return NEntityFactory::BuildEntity(Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
    // The target is searched for anew on each call, because a changed switch or facing has no
    // effect on the handle already stored. A search that finds nothing comes back as null.
    NEntity* Target() {
        frob->UpdateFrobTarget();
        return CastRelated<NEntity>(frob->FrobTarget.GetObject());
    }
    NEntity* actor = nullptr;
    NFrobComponent* frob = nullptr;
};

TEST_F(FrobTest, TheFirstInteractableAheadBecomesTheTargetOnlyWhileItMayBeFrobbed) {
    NEntity* const chest = Place("chest.ndd", 15.0f, 4.0f, "<Frob><Event Name=\"OnFrobbed\"><Action Text=\"opened\"/></Event></Frob>");
    // Its near side is at 20, inside the sweep's limit of 22. It could be reached, so the null
    // result further down comes from the chest standing in front, whose near side is at 11.
    Place("far.ndd", 22.0f, 2.0f, "<Frob/>");
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(Target(), chest);
    chest->GetComponent<NFrobComponent>()->bFrobbable = false;
    EXPECT_EQ(Target(), nullptr);  // the chest is met first and refuses: the one behind it is not looked at
    chest->GetComponent<NFrobComponent>()->bFrobbable = true;
    EXPECT_EQ(Target(), chest);

    // Frobbing does not use the target up: two calls without a new search run the chest's action
    // twice.
    EXPECT_TRUE(frob->FrobCurrentTarget());
    EXPECT_TRUE(frob->FrobCurrentTarget());
    EXPECT_EQ(Ran(), (std::vector<std::string>{"opened", "opened"}));

    // Facing away, nothing lies ahead.
    actor->GetComponent<NFacingComponent>()->facing = NFacingComponent::kLeft;
    EXPECT_EQ(Target(), nullptr);
    EXPECT_FALSE(frob->FrobCurrentTarget());
    // The count stays at the two earlier entries, so the call that returned false ran no action.
    EXPECT_EQ(Ran().size(), 2u);
}

TEST_F(FrobTest, AWallMetFirstHidesTheInteractableBehindIt) {
    // The wall spans 8 to 12 and the chest 16 to 20, so both lie within the sweep. The wall has no
    // frob component, yet being met first is enough to end the search.
    Place("wall.ndd", 10.0f, 2.0f, "");
    Place("chest.ndd", 18.0f, 2.0f, "<Frob/>");
    EXPECT_EQ(Target(), nullptr);
}

TEST_F(FrobTest, WithNothingAheadAnInteractableOverlappingTheActorIsTheTargetWhateverTheFacing) {
    // The lever spans -3 to 3, inside the actor's body from -4 to 4, so it can be found by overlap
    // without any movement.
    NEntity* const lever = Place("lever.ndd", 0.0f, 3.0f, "<Frob/>");
    Place("far.ndd", -30.0f, 3.0f, "<Frob/>");
    actor->GetComponent<NFacingComponent>()->facing = NFacingComponent::kUp;  // a sweep of no length
    EXPECT_EQ(Target(), lever);
    actor->GetComponent<NFacingComponent>()->facing = NFacingComponent::kLeft;
    EXPECT_EQ(Target(), lever);  // the far one lies beyond the reach
}

TEST_F(FrobTest, BothSidesCallbacksDecideWhenBound) {
    NEntity* const chest = Place("chest.ndd", 15.0f, 4.0f, "<Frob/>");
    ASSERT_EQ(Target(), chest);
    // The actor's own callback refuses here while the chest still allows it, which shows that one
    // refusing side is enough.
    frob->CanFrobCallback.functions.push([](NEntity*, NHandle) { return false; });
    EXPECT_EQ(Target(), nullptr);
    // Emptying the list unbinds the callback. Otherwise the actor's refusal would hide what the
    // chest's callback does next.
    frob->CanFrobCallback.functions.setSize(0);
    NFrobComponent* const theirs = chest->GetComponent<NFrobComponent>();
    theirs->bFrobbable = false;
    theirs->IsFrobbableCallback.functions.push([](NEntity*, NHandle) { return true; });
    EXPECT_EQ(Target(), chest);  // the callback overrules the switch
    // Static, so that the lambda can write to it without a capture and still be stored like the
    // plain callbacks above.
    static NEntity* frobbedBy = nullptr;
    theirs->OnFrobbedCallback.functions.push([](NEntity*, NHandle who) { frobbedBy = CastRelated<NEntity>(who.GetObject()); });
    frob->FrobCurrentTarget();
    EXPECT_EQ(frobbedBy, actor);
    // Without the sweep's shape there is nothing to sweep.
    frob->FrobPrimitiveName = NHashedString("Missing");
    EXPECT_EQ(Target(), nullptr);
}

TEST_F(FrobTest, OnlyASwitchedOffInteractableSavesItsSwitchAndLoadsBackOff) {
    AddDefinition("door.ndd", "<Frob Offset=\"-6.5\"/>");
    NEntity* const door = NEntityFactory::BuildEntity(Defs({"door.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    NFrobComponent* const f = door->GetComponent<NFrobComponent>();
    EXPECT_FLOAT_EQ(f->Offset, -6.5f);
    NDefFileNode on;
    f->WriteSerialData(on);
    // Neither keys nor children are written, so the offset of -6.5, which the definition supplies
    // anyway, is not saved either.
    EXPECT_EQ(on.keys.count + on.children.count, 0u);
    f->bFrobbable = false;
    NDefFileNode off;
    f->WriteSerialData(off);
    // A second entity from the same definition starts switched on, so the false at the end can
    // only come from the saved block.
    NEntity* const again = NEntityFactory::BuildEntity(Defs({"door.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    NFrobComponent* const g = again->GetComponent<NFrobComponent>();
    EXPECT_TRUE(g->bFrobbable);
    g->ReadDefinition(off, true);
    EXPECT_FALSE(g->bFrobbable);
}

// Lets the font hook, a lambda without captures, reach the font that lives on the test's stack.
NFont* gFont = nullptr;

TEST_F(FrobTest, ThePromptShowsTheInteractionKeyCentredOverTheTargetWithItsShadowFirst) {
    NFont font;
    ASSERT_TRUE(test_support::LoadUnitFont(font));
    gFont = &font;
    NGameplayHooks hooks{};
    hooks.getDefaultInGameFont = []() { return gFont; };
    NGameplayHooks::Set(hooks);
    NLocMgr::GetInstance()->defaultFiles.insert(new NINIFile(), NHashedString("Input"));
    NControlConfig* const config = NControlConfig::GetInstance();
    NHashedString const group("Gameplay"), interact("Interact");
    config->AddControlGroup(group, false, true, false, false);
    config->AddNamedControl(group, interact, false);
    config->AddDefinedInput(group, interact, NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_E));
    // The active category has to match the kind of input bound above, a key, for the prompt to
    // have a binding to show.
    config->activeCategory = NDefinedInput::kCategoryKeyboardMouse;

    NCamera camera(90.0f, 1.0f, 1.0f, 100.0f);
    camera.SetPosition(NVec3(40.0f, 30.0f, 0.0f));
    NCameraComponent* const view = actor->AddComponent<NCameraComponent>();
    view->camera = &camera;
    NEntity* const chest = Place("chest.ndd", 15.0f, 4.0f, "<Frob/>");
    NSpatialComponent* const at = chest->GetComponent<NSpatialComponent>();
    // Only the render position moves. The search still finds the chest where it was placed, at 15,
    // while the prompt is drawn from the render position. An anchor of (138, 108) for an offset of
    // (10, 20) puts the camera's centre at (128, 88) on the screen.
    at->Render_Curr.Position = NVec3(50.0f, 50.0f, 0.0f);  // 10 right of the camera's centre, 20 below it
    frob->DrawFrobPrompt();
    EXPECT_EQ(font.queue.count, 0u);  // no target yet
    ASSERT_EQ(Target(), chest);
    frob->DrawFrobPrompt();
    // Entries are kept in drawing order: the shadow is entry 0 and the text, which must lie on top
    // of it, is entry 1.
    ASSERT_EQ(font.queue.count, 2u);
    std::string const text = font.queue[1].text;
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(std::string(font.queue[0].text), text);
    float const w = static_cast<float>(text.size());
    // The anchor is (138, 108); the text is centred on it and dropped 32.
    EXPECT_FLOAT_EQ(font.queue[1].x, std::floor(138.0f - w / 2.0f));
    // The 4 is the upward half of the centring and the 32 the drop, which gives 136.
    EXPECT_FLOAT_EQ(font.queue[1].y, 108.0f - 4.0f + 32.0f);
    EXPECT_FLOAT_EQ(font.queue[0].x, font.queue[1].x + 1.0f);
    EXPECT_FLOAT_EQ(font.queue[0].y, font.queue[1].y + 1.0f);
    EXPECT_EQ(font.queue[1].topColor.r, 0xf8);
    EXPECT_EQ(font.queue[1].topColor.a, 0xff);
    EXPECT_EQ(font.queue[0].topColor.r, 0);  // the shadow is black

    font.queue.setSize(0);
    // The offset is read from the target's component, not the actor's. Being negative it lifts the
    // anchor from 108 to 98, and the text from 136 to 126.
    chest->GetComponent<NFrobComponent>()->Offset = -10.0f;
    frob->DrawFrobPrompt();
    ASSERT_EQ(font.queue.count, 2u);
    EXPECT_FLOAT_EQ(font.queue[1].y, 98.0f - 4.0f + 32.0f);

    // The component only borrows the camera, which dies with this function while the actor lives
    // on in the fixture, so the pointer is cleared first. The hooks are reset for the same reason,
    // as they lead to the local font.
    view->camera = nullptr;
    NGameplayHooks::Set(NGameplayHooks{});
    NControlConfig::DestroyInstance();
    NInputHandler::DestroyInstance();
    NLangMgr::DestroyInstance();
    NLocMgr::DestroyInstance();
}

}  // namespace
