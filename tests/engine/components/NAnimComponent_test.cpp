// Animation: sequences read from a definition (frames cut from a 64 by 32 sheet), the frame shown at a
// time, playback with priorities, the begin and end events of sequences and frames at the steps they
// belong to, movement- and jump-driven sequences, the saved state, the frame transforms, and the
// entities that frames spawn at their attachment points.
#include "NAnimComponent.h"

#include <cmath>
#include <string>
#include <vector>

#include "GenericData.h"
#include "NAttachmentComponent.h"
#include "NBasingComponent.h"
#include "NCollisionSpace.h"
#include "NDataComponent.h"
#include "NFacingComponent.h"
#include "NFixedStepClock.h"
#include "NGameplayHooks.h"
#include "NHealthComponent.h"
#include "NPhysicsComponent.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "NTexMgr.h"
#include "NTickableManager.h"
#include "engine/entity/EntityTestSupport.h"

using namespace EntityTest;

namespace {

// Expected fractions are pixels divided by these. Both are powers of two, so values such as 16 /
// 64 = 0.25 are exact in a float.
constexpr float kSheetW = 64.0f, kSheetH = 32.0f;

// Sentences of events go to the record; "play <name>" and "stop <name>" act on the animation of the
// event's self (the component itself).
void PlayOrRecord(NString const& text, NHandle self, NHandle) {
    // The sentence is recorded before it is acted on, so sentences run by a nested Play or Stop
    // come after the one that caused them. It is recorded even when self is no animation
    // component.
    Ran().push_back(text.text);
    std::string const s = text.text;
    NAnimComponent* const anim = Cast<NAnimComponent>(self.GetObject());
    if (anim == nullptr) return;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. Both prefixes are five characters long, hence substr(5) for the name.
    if (s.rfind("play ", 0) == 0) anim->Play(NHashedString(s.substr(5).c_str()), false, -1.0f);
    if (s.rfind("stop ", 0) == 0) anim->Stop(NHashedString(s.substr(5).c_str()), true);
}

// The name becomes the first word of both sentences, so a test can compare the record with strings
// such as "run begin" and "f0 end".
std::string Events(char const* name) {
    return std::string("<OnBegin><Action Text=\"") + name + " begin\"/></OnBegin><OnEnd><Action Text=\"" + name + " end\"/></OnEnd>";
}

// A frame of the sheet with begin and end events named after it.
std::string Frame(char const* name, char const* keys = "X=\"0\" Y=\"0\" W=\"16\" H=\"16\" SpSclX=\"16\" SpSclY=\"16\"") {
    // By default each frame is the same 16 by 16 cell at the sheet's corner. Tests of events tell
    // frames apart by their sentences and not by their picture.
    return std::string("<Frame ") + keys + ">" + Events(name) + "</Frame>";
}

// Fixture for animation tests: it replaces the logic hooks, provides the sheet, and builds one
// animated entity at a time from pieces of definition text.
class AnimTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The hooks are set after the base SetUp has run, so these are the ones in force during
        // the test. Begin and end sentences then reach PlayOrRecord.
        NDefinedComponent::SetLogicHooks(NDefinedComponent::LogicHooks{&PlayOrRecord, &Queue, &Condition, nullptr, nullptr, nullptr});
        // The sheet every test sprite names: made without a picture, it has only its size.
        NRenderer::GetInstance()->CreateTexture(static_cast<int>(kSheetW), static_cast<int>(kSheetH), 0, NHashedString("SHEET"), false, false, false);
        NFixedStepClock::Set(NFixedStepClock{nullptr, nullptr, nullptr});
    }
    void TearDown() override {
        // The base is torn down first, while the renderer and the texture manager still exist. The
        // two singletons go last so that the next test makes its sheet anew.
        Fixture::TearDown();
        NRenderer::DestroyInstance();
        NTexMgr::DestroyInstance();
    }
    // An animated entity: a sprite of the sheet, the animation's block, and more components.
    NAnimComponent* Build(std::string const& anim, std::string const& more = "", char const* name = "anim.ndd") {
        // The sprite stands before the animation because frames are cut with the sheet's size,
        // which must be known when they are read. A test that builds twice gives its second
        // definition another name.
        std::string const xml = "<Sprite Name=\"SHEET\" Sheet=\"sheet.bmp\"/><Anim>" + anim + "</Anim>" + more;
        AddDefinition(name, xml.c_str());
        // The member is overwritten without destroying the entity built before, so component
        // pointers from an earlier Build stay usable. A failed build gives null.
        entity = NEntityFactory::BuildEntity(Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID);
        return entity != nullptr ? entity->GetComponent<NAnimComponent>() : nullptr;
    }
    // The sentences recorded since the last call.
    std::vector<std::string> Take() {
        // Copying and clearing together makes each call cover just the time since the last. Tests
        // also call it and drop the result, to discard events from their set-up.
        std::vector<std::string> out = Ran();
        Ran().clear();
        return out;
    }
    // The entity of the latest Build, null before the first. A test that destroys it and goes on
    // must reset or rebuild it.
    NEntity* entity = nullptr;
};

TEST_F(AnimTest, SequencesAndFramesAreReadFromTheDefinitionIntoSheetFractionsAndPixels) {
    // Four nodes with three names: the second "Walk" must merge into the first. Hurt has no frames
    // but is still a sequence, and its StartPlaying is deliberately a digit.
    NAnimComponent* const anim = Build(
        "<Sequence Name=\"Walk\" Duration=\"0.4\" Loop=\"yes\" Priority=\"2\" Primitive=\"Low\">"
        "<Frame X=\"16\" Y=\"8\" W=\"32\" H=\"16\" SpSclX=\"15\" SpSclY=\"16\" SpOffX=\"3\" SpOffY=\"-2\"/>"
        "<Frame X=\"0\" Y=\"0\" W=\"16\" H=\"16\" SpSclX=\"-15\" SpSclY=\"7\" SpOffX=\"3\" SpOffY=\"1\" DurWeight=\"3\"/></Sequence>"
        "<Sequence Name=\"Idle\" StartPlaying=\"TRUE\"><Frame W=\"8\" H=\"8\"/></Sequence>"
        "<Sequence Name=\"Hurt\" Priority=\"5\" StartPlaying=\"1\"/>"
        "<Sequence Name=\"Walk\" Duration=\"0.8\"><Frame W=\"8\" H=\"8\"/></Sequence>");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetSerialDataTag(), NHashedString("Anim"));
    ASSERT_EQ(anim->Sequences.count, 3u);
    // Sorted by ascending priority.
    EXPECT_EQ(anim->Sequences[0]->Name, NHashedString("Idle"));
    EXPECT_EQ(anim->Sequences[1]->Name, NHashedString("Walk"));
    EXPECT_EQ(anim->Sequences[2]->Name, NHashedString("Hurt"));
    // "TRUE" in any case makes the default; a digit does not.
    EXPECT_EQ(anim->DefaultSeqName, NHashedString("Idle"));
    EXPECT_TRUE(anim->IsPlaying(NHashedString("Idle")));
    // Hurt has the highest priority of the three, so if its "1" had been taken as true it would be
    // playing here.
    EXPECT_FALSE(anim->IsPlaying(NHashedString("Hurt")));

    // The later Walk node names only a duration, so Loop and Primitive must still hold the first
    // node's values. A repeated node changes the keys it gives and leaves the rest alone.
    NAnimSequence const* const walk = anim->FindSequence(NHashedString("Walk"));
    EXPECT_FLOAT_EQ(walk->Duration, 0.8f);  // the later node's key; its frames are not read
    EXPECT_TRUE(walk->Loop);
    EXPECT_EQ(walk->Primitive, NHashedString("Low"));
    ASSERT_EQ(walk->Frames.count, 2u);
    NAnimFrame const* const f = walk->Frames[0];
    // Cells are stored as parts of the sheet, not pixels: 16 / 64 and 8 / 32 both give 0.25. Scale
    // and Offset below stay in pixels.
    EXPECT_FLOAT_EQ(f->X, 16.0f / kSheetW);
    EXPECT_FLOAT_EQ(f->Y, 8.0f / kSheetH);
    EXPECT_FLOAT_EQ(f->W, 32.0f / kSheetW);
    EXPECT_FLOAT_EQ(f->H, 16.0f / kSheetH);
    EXPECT_FLOAT_EQ(f->Scale.x, 15.0f);
    EXPECT_FLOAT_EQ(f->Offset.x, 3.5f);   // odd positive size: half a pixel on
    EXPECT_FLOAT_EQ(f->Offset.y, -2.0f);  // even size: none
    EXPECT_FLOAT_EQ(walk->Frames[1]->Offset.x, 3.0f);  // negative odd size: none
    // Each axis is judged by itself: the width of -15 added nothing to x, while the height of 7 is
    // odd and positive, so y is 1 + 0.5.
    EXPECT_FLOAT_EQ(walk->Frames[1]->Offset.y, 1.5f);
    EXPECT_FLOAT_EQ(f->DurWeight, 1.0f);
    // The first frame gives no weight and counts as 1, the second gives 3. This total is what a
    // frame's share of the duration is measured against.
    EXPECT_FLOAT_EQ(walk->TotalDurWeight, 4.0f);
}

TEST_F(AnimTest, ASheetOrAFrameOfSizeZeroMakesNoFrameAndALaterLayerCannotAddFrames) {
    // A sprite without a sheet size: the frames are refused, not divided by zero.
    AddDefinition("nosheet.ndd", "<Sprite Name=\"EMPTY\" Sheet=\"none.bmp\"/><Anim><Sequence Name=\"A\"><Frame W=\"8\" H=\"8\"/></Sequence></Anim>");
    // Built by hand, because the Build helper always names the sheet that has a size.
    NEntity* const bare = NEntityFactory::BuildEntity(Defs({"nosheet.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    NAnimSequence const* const a = bare->GetComponent<NAnimComponent>()->FindSequence(NHashedString("A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Frames.count, 0u);
    // The sequence exists although it has no frames, and -1 is its answer for "no frame". Callers
    // must test for it before indexing Frames.
    EXPECT_EQ(a->GetFrameIndex(false), -1);
    // Frames of width or height 0 are refused one by one, each said on standard error with the definition
    // that gave it (shipped data, whatever "DoLogging" says).
    testing::internal::CaptureStderr();
    // The capture has to surround the build, since refusals are reported while the definition is
    // being read. Only the middle frame has both sizes, so one frame remains.
    NAnimComponent* const anim = Build("<Sequence Name=\"B\"><Frame W=\"0\" H=\"8\"/><Frame W=\"8\" H=\"8\"/><Frame W=\"8\" H=\"0\"/></Sequence>");
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(anim->FindSequence(NHashedString("B"))->Frames.count, 1u);
    EXPECT_NE(said.find("Animation sequence \"B\": a frame of size 0 by 8 is refused (in \"anim.ndd\")"), std::string::npos) << said;
    EXPECT_NE(said.find("a frame of size 8 by 0 is refused"), std::string::npos) << said;
    // Without a sprite component there are no frames; a later layer with the sprite adds none to an
    // existing sequence, but it may retune it.
    AddDefinition("layer1.ndd", "<Anim><Sequence Name=\"C\" Duration=\"1\"><Frame W=\"8\" H=\"8\"/></Sequence></Anim>");
    // C is first met in a layer without a sprite and so gets no frames. When the second layer
    // names it again it already exists, and only its keys are taken.
    AddDefinition("layer2.ndd", "<Sprite Name=\"SHEET\" Sheet=\"sheet.bmp\"/><Anim><Sequence Name=\"C\" Duration=\"2\"><Frame W=\"8\" H=\"8\"/></Sequence>"
                                "<Sequence Name=\"D\"><Frame W=\"8\" H=\"8\"/></Sequence></Anim>");
    NEntity* const layered = NEntityFactory::BuildEntity(Defs({"layer1.ndd", "layer2.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    NAnimComponent* const la = layered->GetComponent<NAnimComponent>();
    EXPECT_EQ(la->FindSequence(NHashedString("C"))->Frames.count, 0u);
    EXPECT_FLOAT_EQ(la->FindSequence(NHashedString("C"))->Duration, 2.0f);
    // D is new in the second layer and does get its frame. This shows that the sheet was known by
    // then, and that C stayed empty because it existed already.
    EXPECT_EQ(la->FindSequence(NHashedString("D"))->Frames.count, 1u);
}

TEST_F(AnimTest, FramesShowForTheirShareOfTheDuration) {
    NAnimComponent* const anim = Build("<Sequence Name=\"S\" Duration=\"0.4\"><Frame W=\"8\" H=\"8\"/><Frame W=\"8\" H=\"8\" DurWeight=\"2\"/>"
                                       "<Frame W=\"8\" H=\"8\"/></Sequence><Sequence Name=\"L\" Duration=\"0.4\" Loop=\"true\"><Frame W=\"8\" H=\"8\"/>"
                                       "<Frame W=\"8\" H=\"8\"/></Sequence>");
    // The weights 1, 2 and 1 make 4, so the frames of this 0.4 s sequence end at 0.1, 0.3 and 0.4.
    NAnimSequence* const s = anim->FindSequence(NHashedString("S"));
    struct Case {
        float position;
        int frame;
    };
    // A boundary belongs to the frame that ends there: 0.1 is still frame 0, and 0.1001 is frame
    // 1. Past the duration a sequence that does not loop stays on its last frame.
    Case const cases[] = {{0.0f, 0}, {0.1f, 0}, {0.1001f, 1}, {0.3f, 1}, {0.3001f, 2}, {0.4f, 2}, {9.0f, 2}};
    for (Case const& c : cases) {
        s->Position = c.position;
        EXPECT_EQ(s->GetFrameIndex(false), c.frame) << c.position;
    }
    NAnimSequence* const l = anim->FindSequence(NHashedString("L"));
    // Each frame of the loop lasts 0.2. A negative position counts back from the end: -0.1 is 0.3,
    // the second frame, and -0.3 is 0.1, the first. At -1.0e9 neighbouring floats lie 64 apart, so
    // adding a duration changes nothing, yet the index must still be a valid one.
    Case const loops[] = {{-0.1f, 1}, {-0.3f, 0}, {-1.0e9f, 0}, {0.5f, 0}};
    for (Case const& c : loops) {
        l->Position = c.position;
        EXPECT_EQ(l->GetFrameIndex(false), c.frame) << c.position;
    }
}

// Four frames of 0.1 s, stepped at 0.05 s: the events come at the steps that enter and leave frames.
TEST_F(AnimTest, PlayingFiresTheSequencesAndFramesEventsAtTheirSteps) {
    NAnimComponent* const anim = Build("<Sequence Name=\"Idle\"/><Sequence Name=\"Run\" Duration=\"0.4\" Priority=\"1\">" + Events("run") +
                                       Frame("f0") + Frame("f1") + Frame("f2") + Frame("f3") + "</Sequence>");
    // Discards whatever the build itself recorded, so that the lists below start at Play.
    Take();
    anim->Play(NHashedString("Run"), true, -1.0f);
    // Play fires the first events at once, without waiting for an update, and the sequence's begin
    // comes before its first frame's.
    EXPECT_EQ(Take(), (std::vector<std::string>{"run begin", "f0 begin"}));
    EXPECT_EQ(anim->GetActiveSequenceName(), NHashedString("Run"));
    std::vector<std::vector<std::string>> const steps = {
        {},                         // 0.05
        {},                         // 0.10: still the first frame
        {"f0 end", "f1 begin"},     // 0.15
        {},                         // 0.20
        {"f1 end", "f2 begin"},     // 0.25
        {},                         // 0.30
        {"f2 end", "f3 begin"},     // 0.35
        {"run end"},                // 0.40: the end; the last frame's own end does not fire
    };
    // After step i + 1 the position is (i + 1) * 0.05. Since a boundary still belongs to the
    // earlier frame, the change shows one step after it: at 0.15 and not at 0.10.
    for (size_t i = 0; i < steps.size(); ++i) {
        anim->UpdateSequences(0.05f);
        EXPECT_EQ(Take(), steps[i]) << "step " << i + 1;
    }
    EXPECT_FALSE(anim->IsPlaying(NHashedString("Run")));
    // A sequence that does not loop stops and goes back to zero when it reaches its end, so the
    // next Play starts from its first frame.
    EXPECT_FLOAT_EQ(anim->FindSequence(NHashedString("Run"))->Position, 0.0f);
    // A step that passes a whole frame fires both its events, the end first.
    anim->Play(NHashedString("Run"), true, -1.0f);
    Take();
    anim->UpdateSequences(0.25f);
    // 0.25 lies in f2. Leaving f0 and entering f2 give one event each, while f1 is passed whole.
    // Actions in a frame's end must not count on its begin having run.
    EXPECT_EQ(Take(), (std::vector<std::string>{"f0 end", "f1 end", "f1 begin", "f2 begin"}));
}

TEST_F(AnimTest, ALoopFiresItsEndAtEveryWrapAndAHiddenLoopWrapsWhenRevealed) {
    // Loop has two frames of 0.2 s each. Cover has a higher priority, so while it plays it is the
    // one shown and Loop runs on unseen.
    NAnimComponent* const anim = Build("<Sequence Name=\"Loop\" Duration=\"0.4\" Loop=\"true\">" + Events("loop") + Frame("a") + Frame("b") +
                                       "</Sequence><Sequence Name=\"Cover\" Priority=\"3\">" + Frame("c") + "</Sequence>");
    anim->Play(NHashedString("Loop"), true, -1.0f);
    Take();
    anim->UpdateSequences(0.3f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a end", "b begin"}));
    anim->UpdateSequences(0.15f);  // 0.45: wraps to 0.05
    // The frame events of the step come before the loop's own end, and a wrap does not fire the
    // loop's begin again.
    EXPECT_EQ(Take(), (std::vector<std::string>{"b end", "a begin", "loop end"}));
    EXPECT_NEAR(anim->FindSequence(NHashedString("Loop"))->Position, 0.05f, 1e-6f);

    anim->Play(NHashedString("Cover"), true, -1.0f);
    Take();
    // The position was 0.05, so this step takes it to 0.45, past the duration of 0.4. It is left
    // there because wrapping belongs to the sequence that is shown.
    anim->UpdateSequences(0.4f);  // hidden: time moves, nothing fires, nothing wraps
    EXPECT_EQ(Take(), std::vector<std::string>{});
    NAnimSequence* const loop = anim->FindSequence(NHashedString("Loop"));
    EXPECT_NEAR(loop->Position, 0.45f, 1e-6f);
    EXPECT_EQ(loop->GetFrameIndex(false), 0);  // past its duration a hidden loop shows its first frame
    anim->Stop(NHashedString("Cover"), true);
    // No time passes, but the update still handles the loop now that it is shown, and wraps it:
    // 0.45 - 0.4 = 0.05.
    anim->UpdateSequences(0.0f);
    EXPECT_NEAR(loop->Position, 0.05f, 1e-6f);
}

TEST_F(AnimTest, AHiddenSequenceBeginsAtOnceButFiresFrameEventsOnlyWhenShown) {
    // Idle is the default and lies below the others at priority -1, so it is never the one shown
    // while Low or High plays.
    NAnimComponent* const anim = Build("<Sequence Name=\"Idle\" StartPlaying=\"true\" Priority=\"-1\"/><Sequence Name=\"Low\" Duration=\"1\" Loop=\"true\">" + Events("low") + Frame("l0") + Frame("l1") +
                                       "</Sequence><Sequence Name=\"High\" Priority=\"2\" Duration=\"1\">" + Frame("h0") + "</Sequence>"
                                       "<Sequence Name=\"Trumped\" TrumpStop=\"true\" Duration=\"1\" Loop=\"true\">" + Frame("t0") + "</Sequence>");
    anim->Play(NHashedString("High"), true, -1.0f);
    Take();
    anim->Play(NHashedString("Low"), true, -1.0f);
    // "l0 begin" is absent: the sequence's own begin does not depend on being shown, while those
    // of its frames do.
    EXPECT_EQ(Take(), (std::vector<std::string>{"low begin"}));
    EXPECT_TRUE(anim->IsPlaying(NHashedString("Low")));
    // With true as its second argument IsPlaying asks whether the sequence is the one shown, not
    // merely whether it runs.
    EXPECT_FALSE(anim->IsPlaying(NHashedString("Low"), true));
    EXPECT_TRUE(anim->IsPlaying(NHashedString("High"), true));
    // 0.6 carries Low past the change from l0 to l1 at 0.5, which would fire two events if it were
    // shown. High has a single frame and has not reached its end, so it is silent too.
    anim->UpdateSequences(0.6f);
    EXPECT_EQ(Take(), std::vector<std::string>{});
    // A covered sequence with TrumpStop stops and rewinds at the next update, without its end.
    anim->FindSequence(NHashedString("Trumped"))->Position = 0.5f;
    Take();
    anim->Play(NHashedString("Trumped"), false, -1.0f);
    // No UpdateSequences call lies between: by the time Play returns the covered sequence has been
    // stopped and rewound. The position of 0.5 set beforehand is what makes the rewind visible.
    EXPECT_FALSE(anim->IsPlaying(NHashedString("Trumped")));
    EXPECT_FLOAT_EQ(anim->FindSequence(NHashedString("Trumped"))->Position, 0.0f);
    EXPECT_EQ(Take(), std::vector<std::string>{});
}

TEST_F(AnimTest, StoppingTheOnlySequenceStartsTheDefaultWithoutItsBeginAndRatesScaleTime) {
    NAnimComponent* const anim = Build("<Sequence Name=\"Idle\" StartPlaying=\"true\" Duration=\"1\" Loop=\"true\">" + Events("idle") + Frame("i") +
                                       "</Sequence><Sequence Name=\"Jab\" Priority=\"1\" Duration=\"1\">" + Events("jab") + Frame("j") + "</Sequence>");
    anim->Stop(NHashedString("Idle"), true);
    // Stopping the last playing sequence starts the default, which here is the very one that was
    // stopped. A caller cannot use Stop to leave such an entity without an animation.
    EXPECT_TRUE(anim->IsPlaying(NHashedString("Idle")));
    anim->PlayExclusive(NHashedString("Jab"), true);
    EXPECT_TRUE(anim->IsPlaying(NHashedString("Idle")));  // the default is never stopped by StopAll
    // Jab is already playing, and this call gives it a new rate. The next step counts double: 0.25
    // * 2 = 0.5.
    anim->Play(NHashedString("Jab"), false, 2.0f);
    anim->UpdateSequences(0.25f);
    EXPECT_FLOAT_EQ(anim->FindSequence(NHashedString("Jab"))->Position, 0.5f);
    // SetRate takes a negative rate as it is and runs time backwards: 0.5 - 0.25 = 0.25. The -1.0f
    // that other tests hand to Play is different: sequences started with it run forwards.
    anim->SetRate(NHashedString("Jab"), -1.0f);
    anim->UpdateSequences(0.25f);
    EXPECT_FLOAT_EQ(anim->FindSequence(NHashedString("Jab"))->Position, 0.25f);
    Take();
    anim->SetDefaultSequence(NHashedString("Jab"));
    EXPECT_EQ(anim->DefaultSeqName, NHashedString("Jab"));
    // Idle kept playing only as the default. Once Jab takes that place Idle is stopped, and Jab
    // plays on.
    EXPECT_FALSE(anim->IsPlaying(NHashedString("Idle")));
    EXPECT_TRUE(anim->IsPlaying(NHashedString("Jab")));
}

TEST_F(AnimTest, EventsThatPlayEachOtherForEverStopAtTheNestingLimit) {
    // Each begin event stops its own sequence before playing the other, so the other can start it
    // afresh. Without a limit this would recurse until the stack ran out.
    NAnimComponent* const anim = Build("<Sequence Name=\"Idle\" StartPlaying=\"true\" Priority=\"-1\"/><Sequence Name=\"A\"><OnBegin><Action Text=\"stop A\"/><Action Text=\"play B\"/></OnBegin>" + Frame("a") +
                                       "</Sequence><Sequence Name=\"B\"><OnBegin><Action Text=\"stop B\"/><Action Text=\"play A\"/></OnBegin>" + Frame("b") +
                                       "</Sequence>");
    anim->Play(NHashedString("A"), true, -1.0f);  // returns
    // One start records two sentences, so more than four means that the chain went through at
    // least three starts. The exact depth of the limit is left open.
    EXPECT_GT(Ran().size(), 4u);
}

TEST_F(AnimTest, AScrubbedSequenceFollowsTheWalkAndAJumpSequenceTheVerticalSpeed) {
    // Walk moves one second of position for each 16 units along x, and Fly one second for each
    // unit in either axis. Jump gives no duration, since its frame is chosen by speed.
    NAnimComponent* const anim = Build("<Sequence Name=\"Walk\" Duration=\"4\" Loop=\"true\" Scrub=\"16\" ScrubX=\"1\"><Frame W=\"8\" H=\"8\"/></Sequence>"
                                       "<Sequence Name=\"Fly\" Duration=\"4\" Loop=\"true\" Scrub=\"1\" ScrubOmni=\"true\" Priority=\"-1\"><Frame W=\"8\" H=\"8\"/></Sequence>"
                                       "<Sequence Name=\"Jump\" Jump=\"true\" Priority=\"1\"><Frame W=\"8\" H=\"8\"/><Frame W=\"8\" H=\"8\"/>"
                                       "<Frame W=\"8\" H=\"8\"/><Frame W=\"8\" H=\"8\"/></Sequence>",
                                       "<Spatial/><Facing Facing=\"right\"/><Physics/>");
    NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>();
    NFacingComponent* const facing = entity->GetComponent<NFacingComponent>();
    anim->PlayExclusive(NHashedString("Walk"), true);
    NAnimSequence* const walk = anim->FindSequence(NHashedString("Walk"));
    spatial->Game_Curr.Velocity = NVec3(32.0f, 0.0f, 0.0f);
    anim->UpdateSequences(1.0f);  // 32 units forward: two seconds of position
    EXPECT_FLOAT_EQ(walk->Position, 2.0f);
    // Walking backwards (against the facing) runs it backwards.
    bool const flipped = facing->IsFlipped();
    // The sign is taken from the facing, so this is always a walk backwards: 16 / 16 = 1 second
    // off, from 2 to 1.
    spatial->Game_Curr.Velocity = NVec3(flipped ? 16.0f : -16.0f, 0.0f, 0.0f);
    anim->UpdateSequences(1.0f);
    EXPECT_FLOAT_EQ(walk->Position, 1.0f);
    // Omnidirectional: rising counts in full, falling counts against.
    NAnimSequence* const fly = anim->FindSequence(NHashedString("Fly"));
    // The flag is set directly so that Walk remains the sequence shown. Fly lies below it and must
    // still be moved by the entity's velocity.
    fly->bPlaying = true;
    fly->Position = 0.0f;
    spatial->Game_Curr.Velocity = NVec3(0.0f, -3.0f, 0.0f);
    anim->UpdateSequences(1.0f);
    // Up is negative y on this plane, so a speed of -3 adds 3. The fall of 1 that follows takes
    // one off again, leaving 2.
    EXPECT_FLOAT_EQ(fly->Position, 3.0f);
    spatial->Game_Curr.Velocity = NVec3(0.0f, 1.0f, 0.0f);
    anim->UpdateSequences(1.0f);
    EXPECT_FLOAT_EQ(fly->Position, 2.0f);

    // The jump: take-off speed m up shows the first frame, just past the apex the third, falling at m the last.
    WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
    NPhysicsComponent* const physics = entity->GetComponent<NPhysicsComponent>();
    // The speed at take-off, which the jump's frames are measured against in both directions.
    physics->CANON_JUMP_UP = 100.0f;
    anim->Play(NHashedString("Jump"), true, -1.0f);
    NAnimSequence* const jump = anim->FindSequence(NHashedString("Jump"));
    struct Case {
        float up;
        int frame;
    };
    // The cases agree with cutting the range from 100 down to -100 into four equal parts: 10 lies
    // 0.45 of the way, in the second frame, and -1 lies 0.505 of the way, in the third. Speeds
    // outside the range hold the first or the last frame.
    Case const cases[] = {{100.0f, 0}, {150.0f, 0}, {10.0f, 1}, {-1.0f, 2}, {-100.0f, 3}, {-300.0f, 3}};
    for (Case const& c : cases) {
        spatial->Game_Curr.Velocity = NVec3(0.0f, -c.up, 0.0f);
        EXPECT_EQ(jump->GetFrameIndex(false), c.frame) << c.up;
    }
    // This vector is global and must be put back for later tests. The checks since it was changed
    // go on after a failure, so this line is reached either way.
    WorldUpVector = NVec3(0.0f, 0.0f, 1.0f);
}

TEST_F(AnimTest, SavedPlaybackComesBackByIndexWithTheDefault) {
    std::string const sequences = "<Sequence Name=\"A\" Duration=\"1\"><Frame W=\"8\" H=\"8\"/></Sequence>"
                                  "<Sequence Name=\"B\" Duration=\"1\" Priority=\"1\"><Frame W=\"8\" H=\"8\"/></Sequence>";
    NAnimComponent* const anim = Build(sequences);
    anim->Play(NHashedString("B"), true, 0.5f);
    // At half rate this moves B to 0.25. Position, rate and last step then all differ from a fresh
    // component, so a field missing from the save would show.
    anim->UpdateSequences(0.5f);
    anim->SetDefaultSequence(NHashedString("A"));
    // Changing the default can stop what was playing, so B is played again to have a running
    // sequence that is not the default in the save.
    anim->Play(NHashedString("B"), false, -1.0f);
    NDefFileNode block;
    anim->WriteSerialData(block);
    NAnimComponent* const restored = Build(sequences, "", "again.ndd");
    restored->ReadDefinition(block, true);
    // Comparing by index is sound because both components come from the same text and sort it by
    // the same priorities.
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(restored->Sequences[i]->bPlaying, anim->Sequences[i]->bPlaying) << i;
        EXPECT_FLOAT_EQ(restored->Sequences[i]->Position, anim->Sequences[i]->Position) << i;
        EXPECT_FLOAT_EQ(restored->Sequences[i]->Rate, anim->Sequences[i]->Rate) << i;
        EXPECT_FLOAT_EQ(restored->Sequences[i]->LastStep, anim->Sequences[i]->LastStep) << i;
    }
    EXPECT_EQ(restored->DefaultSeqName, NHashedString("A"));
    // Times that are not numbers are refused; a save for another definition fits by index, not by name.
    NDefFileNode bad;
    // Neither value may be used: the first is not a number, and the second names an eighth
    // sequence where there are two. Reading must ignore both and leave the stored position as it
    // was.
    NSerialComponent::WriteEZFloat(bad, NHashedString("Sequences[0].Position"), std::nanf(""));
    NSerialComponent::WriteEZFloat(bad, NHashedString("Sequences[7].Position"), 3.0f);
    restored->ReadDefinition(bad, true);
    EXPECT_FLOAT_EQ(restored->Sequences[0]->Position, anim->Sequences[0]->Position);
}

TEST_F(AnimTest, TheFrameTransformsSizeAndPlaceTheSpriteAndCutItsCell) {
    NAnimComponent* const anim = Build("<Sequence Name=\"S\" Duration=\"1\"><Frame X=\"16\" Y=\"8\" W=\"32\" H=\"16\" SpSclX=\"12\" SpSclY=\"10\" "
                                       "SpOffX=\"3\" SpOffY=\"-2\"/></Sequence>",
                                       "<Facing Facing=\"right\"/>");
    // No Play call is needed: the only sequence of a definition is already playing, so its frame
    // is there at once.
    NMatrix const f = anim->ApplyFrameTransform();
    // Elements 0 and 5 hold the size in x and y, 12 and 13 the offset. Both sizes are even, so no
    // half pixel is added.
    EXPECT_FLOAT_EQ(f.m[0], 12.0f);
    EXPECT_FLOAT_EQ(f.m[5], 10.0f);
    EXPECT_FLOAT_EQ(f.m[12], 3.0f);
    EXPECT_FLOAT_EQ(f.m[13], -2.0f);
    NFacingComponent* const facing = entity->GetComponent<NFacingComponent>();
    // Turns the entity to whichever side is the mirrored one, without assuming which that is.
    // Mirroring changes the sign of the x offset alone, from 3 to -3.
    facing->facing = facing->IsFlipped() ? NFacingComponent::kRight : NFacingComponent::kLeft;
    ASSERT_TRUE(facing->IsFlipped());
    EXPECT_FLOAT_EQ(anim->ApplyFrameTransform().m[12], -3.0f);
    NMatrix const uv = anim->ApplyFrameUVTransform();
    // The cell as parts of the sheet: size 32 / 64 and 16 / 32, corner 16 / 64 and 8 / 32. Facing
    // does not enter into it, although the entity is flipped here.
    EXPECT_FLOAT_EQ(uv.m[0], 0.5f);
    EXPECT_FLOAT_EQ(uv.m[5], 0.5f);
    EXPECT_FLOAT_EQ(uv.m[12], 0.25f);
    EXPECT_FLOAT_EQ(uv.m[13], 0.25f);
    // Nothing playing: no frame, nothing drawn, the whole sheet.
    anim->FindSequence(NHashedString("S"))->bPlaying = false;
    // The flag was cleared directly because Stop would have started the default again. A size of
    // zero is what keeps the sprite from being drawn.
    EXPECT_FLOAT_EQ(anim->ApplyFrameTransform().m[0], 0.0f);
    EXPECT_EQ(anim->ApplyFrameUVTransform(), NMatrix());
}

// ---- Attachment points ----

// The entities released into the game's list.
std::vector<NHandle>& Thrown() {
    // The list outlives a single test, so the fixture clears it. It holds handles and not
    // pointers, and each test resolves them when it looks.
    static std::vector<NHandle> thrown;
    return thrown;
}
void RecordThrown(NEntity* entity) { Thrown().push_back(entity->GetHandle()); }

// A price for any entity and any point: the callback answers through its two reference arguments,
// the datum to pay from and the amount.
void CostsThreeCoins(NEntity*, NHashedString, NHashedString& datum, int& amount) {
    datum = NHashedString("Coins");
    amount = 3;
}

// Adds two spawnable entities: a hat that can be held by a parent, and a rock that is let go.
// Releases are recorded instead of reaching a game's list.
class AttachmentPointTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        Thrown().clear();
        NGameplayHooks::Set(NGameplayHooks{nullptr, &RecordThrown, nullptr, nullptr, nullptr, nullptr});
        AddDefinition("hat.ndd", "<Basing/><Attachment/><Spatial/><Facing/>");
        AddDefinition("rock.ndd", "<Spatial/><Facing/><Throw Reverse=\"true\"/>");
    }
    void TearDown() override {
        // The hook is removed before the base tear-down, so nothing that happens there can still
        // reach the record.
        NGameplayHooks::Set(NGameplayHooks{});
        AnimTest::TearDown();
    }
};

std::string Point(char const* name, float x, float y) {
    // The location is an offset from the owner's position. An owner at (50, 60) with a point at
    // (2, -8) puts the attachment at (52, 52).
    return std::string("<AttachInst Template=\"") + name + "\"><Location><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) +
           "\"/></Location></AttachInst>";
}

// A frame without events, so that these tests see only what the attachment points do.
std::string Cell(std::string const& points = "") { return "<Frame W=\"8\" H=\"8\">" + points + "</Frame>"; }

TEST_F(AttachmentPointTest, AHardPointBuildsOneEntityThatMovesWithTheFramesAndGoesWithThePoint) {
    NAnimComponent* const anim = Build("<AttachTemp Name=\"Hat\" AutoSpawn=\"hat.ndd\" HardAttach=\"true\"/>"
                                       "<Sequence Name=\"Bob\" Duration=\"0.5\" Loop=\"true\" StartPlaying=\"true\">" + Cell() + Cell(Point("Hat", 2, -8)) +
                                       Cell(Point("Hat", 2, -9)) + Cell(Point("Hat", 3, -8)) + Cell() + "</Sequence>",
                                       "<Basing Role=\"parent\"/><Spatial><Position><Vector X=\"50\" Y=\"60\"/></Position></Spatial>");
    // Counted after Build, so the owner is included and a difference of one means the attached
    // entity alone.
    uint32_t const before = NEntityFactory::GetLiveEntityCount();
    // Five cells in 0.5 s last 0.1 each, so 0.15 lies in the second. The comments here count
    // frames from one.
    anim->UpdateSequences(0.15f);  // frame 2
    ASSERT_EQ(anim->LiveAttachments.count, 1u);
    NEntity* const hat = CastRelated<NEntity>(anim->LiveAttachments[0].AttachedEntity.GetObject());
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(NEntityFactory::GetLiveEntityCount(), before + 1);
    EXPECT_EQ(GetBasingParent(hat), entity);
    EXPECT_TRUE(hat->GetComponent<NBasingComponent>()->bHardAttached);
    EXPECT_FLOAT_EQ(hat->GetComponent<NSpatialComponent>()->Game_Curr.Position.x, 52.0f);
    EXPECT_FLOAT_EQ(hat->GetComponent<NSpatialComponent>()->Game_Curr.Position.y, 52.0f);
    NVec2 const at = anim->GetAttachmentPointPosition(NHashedString("Hat"));
    EXPECT_FLOAT_EQ(at.x, 52.0f);
    EXPECT_FLOAT_EQ(at.y, 52.0f);
    anim->UpdateSequences(0.1f);  // frame 3: the same entity, one lower
    ASSERT_EQ(anim->LiveAttachments.count, 1u);
    // A point that carries on into the next frame keeps its entity. Only the offset changes, from
    // -8 to -9, and nothing is built or destroyed.
    EXPECT_EQ(CastRelated<NEntity>(anim->LiveAttachments[0].AttachedEntity.GetObject()), hat);
    EXPECT_FLOAT_EQ(hat->GetComponent<NBasingComponent>()->HardAttachOffset.y, -9.0f);
    // 0.45 lies in the last cell, which has no such point. The entry leaves the list and its
    // entity is destroyed with it.
    anim->UpdateSequences(0.2f);  // frame 5: gone
    EXPECT_EQ(anim->LiveAttachments.count, 0u);
    EXPECT_EQ(NEntityFactory::GetLiveEntityCount(), before);
    // A point that is not live reads as zero, which cannot be told from a real position of zero.
    EXPECT_FLOAT_EQ(anim->GetAttachmentPointPosition(NHashedString("Hat")).x, 0.0f);
    anim->UpdateSequences(0.1f);  // wrapped to the first frame
    EXPECT_EQ(anim->LiveAttachments.count, 0u);
    anim->UpdateSequences(0.1f);  // the next pass's frame 2: a new one
    ASSERT_EQ(anim->LiveAttachments.count, 1u);
    // Only the count and a live handle are checked. Comparing with the old pointer would prove
    // nothing, as a new entity may be given the same address.
    EXPECT_NE(anim->LiveAttachments[0].AttachedEntity.GetObject(), nullptr);
    EXPECT_EQ(NEntityFactory::GetLiveEntityCount(), before + 1);
}

TEST_F(AttachmentPointTest, AReleasedPointThrowsOnceFromTheMirroredSideAndFacesAwayWhenReversed) {
    NAnimComponent* const anim = Build("<AttachTemp Name=\"Rock\" AutoSpawn=\"rock.ndd\"/><AttachTemp Name=\"Hat\" AutoSpawn=\"hat.ndd\" HardAttach=\"1\"/>"
                                       "<Sequence Name=\"Throw\" Duration=\"0.3\">" + Cell() + Cell(Point("Rock", 8, -4) + Point("Hat", 8, -4)) +
                                       Cell(Point("Rock", 8, -4)) + "</Sequence>",
                                       "<Basing Role=\"parent\"/><Facing Facing=\"right\"/><Spatial><Position><Vector X=\"50\" Y=\"60\"/></Position></Spatial>");
    NFacingComponent* const facing = entity->GetComponent<NFacingComponent>();
    facing->facing = facing->IsFlipped() ? NFacingComponent::kRight : NFacingComponent::kLeft;  // shown mirrored
    anim->Play(NHashedString("Throw"), true, -1.0f);
    // The second cell brings in both points at once. One is released and one is held, so the two
    // kinds are handled in the same step.
    anim->UpdateSequences(0.15f);
    anim->UpdateSequences(0.1f);  // frame 3 keeps the point: no second rock
    // The entry for the rock stays in the list while its frames last, though its handle is empty.
    // That entry marks the point as already served, so the third frame throws nothing.
    ASSERT_EQ(Thrown().size(), 1u);
    NEntity* const rock = CastRelated<NEntity>(Thrown()[0].GetObject());
    ASSERT_NE(rock, nullptr);
    // Released: into the game's list, not held, placed mirrored, facing away ("Reverse").
    EXPECT_EQ(anim->LiveAttachments[0].AttachedEntity.GetObject(), nullptr);
    // Mirrored, the offset of 8 counts to the left: 50 - 8 = 42. The height is not mirrored: 60 -
    // 4 = 56.
    EXPECT_FLOAT_EQ(rock->GetComponent<NSpatialComponent>()->Game_Curr.Position.x, 42.0f);
    EXPECT_FLOAT_EQ(rock->GetComponent<NSpatialComponent>()->Game_Curr.Position.y, 56.0f);
    EXPECT_EQ(rock->GetComponent<NFacingComponent>()->facing, facing->GetOppositeFacing());
    // The hard point of frame 2 was placed unmirrored; its attachment mirrors the offset itself.
    EXPECT_EQ(anim->LiveAttachments.count, 1u);
}

// A swing's blade: held at the point on the side the owner faces from the step it is built, and kept there
// by every fixed step while the owner walks and turns.
TEST_F(AttachmentPointTest, AHardPointSitsOnTheSideTheOwnerFacesAndFollowsItEveryStep) {
    for (bool const startFlipped : {false, true}) {
        SCOPED_TRACE(startFlipped ? "built facing the mirrored way" : "built facing the sheet's way");
        std::string const name = startFlipped ? "swing1.ndd" : "swing0.ndd";
        NAnimComponent* const anim = Build("<AttachTemp Name=\"Hat\" AutoSpawn=\"hat.ndd\" HardAttach=\"true\"/>"
                                           "<Sequence Name=\"Swing\" Duration=\"1\">" + Cell(Point("Hat", 12, -2)) + "</Sequence>",
                                           "<Basing Role=\"parent\"/><Facing Facing=\"right\"/><Spatial><Position><Vector X=\"50\" Y=\"60\"/></Position></Spatial>",
                                           name.c_str());
        NFacingComponent* const facing = entity->GetComponent<NFacingComponent>();
        if (startFlipped) facing->facing = NFacingComponent::kLeft;
        anim->Play(NHashedString("Swing"), true, -1.0f);
        // Play alone has to build the attachment, for no update has run yet. The position checks
        // that follow rest on this.
        ASSERT_EQ(anim->LiveAttachments.count, 1u);
        NEntity* const hat = CastRelated<NEntity>(anim->LiveAttachments[0].AttachedEntity.GetObject());
        ASSERT_NE(hat, nullptr);
        NSpatialComponent* const held = hat->GetComponent<NSpatialComponent>();
        NSpatialComponent* const owner = entity->GetComponent<NSpatialComponent>();
        // Asks for the facing at each call, so the same expression gives the right side before and
        // after a turn.
        auto side = [&] { return facing->IsFlipped() ? -1.0f : 1.0f; };
        EXPECT_FLOAT_EQ(held->Game_Curr.Position.x, 50.0f + 12.0f * side()) << "placed on the facing side at once";
        EXPECT_FLOAT_EQ(held->Game_Curr.Position.y, 58.0f);
        // The owner walks, then turns round, then walks back: each step finds the point beside it.
        struct Move {
            float dx, dy;
            bool turn;
        };
        Move const moves[] = {{3.0f, 0.0f, false}, {2.5f, -4.0f, false}, {0.0f, 0.0f, true}, {-3.0f, 1.0f, false}, {-1.0f, 0.0f, true}};
        for (Move const& m : moves) {
            // Keeps the state before the move, as a fixed step would, so that both the previous
            // and the current position can be checked after the tick.
            owner->Game_Prev = owner->Game_Curr;
            owner->Game_Curr.Position += NVec3(m.dx, m.dy, 0.0f);
            if (m.turn) facing->facing = facing->facing == NFacingComponent::kLeft ? NFacingComponent::kRight : NFacingComponent::kLeft;
            // Only the fixed-step group is run. Five of these steps take about 0.08 s, well within
            // the swing's one second, so the blade is not removed on the way.
            NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, 1.0f / 60.0f);
            EXPECT_FLOAT_EQ(held->Game_Curr.Position.x, owner->Game_Curr.Position.x + 12.0f * side());
            EXPECT_FLOAT_EQ(held->Game_Curr.Position.y, owner->Game_Curr.Position.y - 2.0f);
            // After a turn the previous position is mirrored too, although the owner faced the
            // other way then. The blade changes sides at once instead of sliding across the owner
            // between the two states.
            EXPECT_FLOAT_EQ(held->Game_Prev.Position.x, owner->Game_Prev.Position.x + 12.0f * side());
            EXPECT_EQ(hat->GetComponent<NFacingComponent>()->facing, facing->facing);
        }
        // The owner is destroyed in each round so that the next one starts alone, and the member
        // is cleared because it would point to a dead entity.
        NEntityFactory::DestroyEntity(entity);
        entity = nullptr;
    }
}

TEST_F(AttachmentPointTest, APaidPointSpawnsOnlyWhenThePurseHoldsTheCost) {
    struct Case {
        int held;
        bool spawns;
        int left;
    };
    // The price is 3. A purse of 2 buys nothing and is left untouched, 5 leaves 5 - 3 = 2, and
    // exactly 3 is enough and leaves 0.
    Case const cases[] = {{2, false, 2}, {5, true, 2}, {3, true, 0}};
    int n = 0;
    for (Case const& c : cases) {
        std::string const name = "paid" + std::to_string(n++) + ".ndd";
        NAnimComponent* const anim = Build("<AttachTemp Name=\"Rock\" AutoSpawn=\"rock.ndd\" QueryCallback=\"true\"/>"
                                           "<Sequence Name=\"Throw\" Duration=\"0.2\">" + Cell() + Cell(Point("Rock", 8, -4)) + "</Sequence>",
                                           "<Spatial/><Data><Datum Name=\"Coins\" Type=\"int\" Value=\"" + std::to_string(c.held) + "\"/></Data>",
                                           name.c_str());
        // The callback belongs to this one component and is added before Play. The point asks for
        // a price because its template sets QueryCallback.
        anim->SpawnCostCallback.functions.push(&CostsThreeCoins);
        Thrown().clear();
        anim->Play(NHashedString("Throw"), true, -1.0f);
        // Two cells in 0.2 s last 0.1 each, so 0.15 reaches the second, which holds the point.
        anim->UpdateSequences(0.15f);
        EXPECT_EQ(Thrown().size(), c.spawns ? 1u : 0u) << c.held;
        EXPECT_EQ(anim->LiveAttachments.count, 1u) << c.held;  // recorded either way
        GenericData coins;
        entity->GetComponent<NDataComponent>()->GetDatum(NHashedString("Coins"), coins);
        EXPECT_EQ(coins.GetInt(), c.left) << c.held;
    }
}

TEST_F(AttachmentPointTest, AReleasedPointFirstMetInARevealedFrameThrowsNothing) {
    NAnimComponent* const anim = Build("<AttachTemp Name=\"Rock\" AutoSpawn=\"rock.ndd\"/><AttachTemp Name=\"Hat\" AutoSpawn=\"hat.ndd\" HardAttach=\"1\"/>"
                                       "<Sequence Name=\"Hold\" Duration=\"1\" Loop=\"true\">" + Cell(Point("Rock", 1, 1) + Point("Hat", 0, -8)) +
                                       "</Sequence><Sequence Name=\"Over\" Duration=\"0.1\" Priority=\"1\">" + Cell() + "</Sequence>",
                                       "<Basing Role=\"parent\"/><Spatial/>");
    anim->Play(NHashedString("Over"), true, -1.0f);
    anim->Play(NHashedString("Hold"), true, -1.0f);  // hidden under "Over"
    Thrown().clear();
    // Over lasts 0.1, so it ends within this step and Hold is seen for the first time, with both
    // points in its frame at once.
    anim->UpdateSequences(0.2f);  // "Over" ends: "Hold" is revealed
    EXPECT_EQ(anim->GetActiveSequenceName(), NHashedString("Hold"));
    EXPECT_EQ(Thrown().size(), 0u);
    // Both points are recorded, yet only the held one gets an entity. A released point seen on a
    // reveal was not reached by playing into it, so nothing is thrown.
    ASSERT_EQ(anim->LiveAttachments.count, 2u);
    int index = -1;
    NAttachmentPointInstance hat;
    hat.Name = NHashedString("Hat");
    // The entry is looked up by its name, since the order of the list is not assumed. The index
    // may be used as unsigned only after this has succeeded.
    ASSERT_TRUE(FindAttachmentPointInstance(hat, anim->LiveAttachments, index));
    EXPECT_NE(anim->LiveAttachments[uint32_t(index)].AttachedEntity.GetObject(), nullptr);
}

TEST_F(AttachmentPointTest, DestroyingTheOwnerDestroysItsHardAttachments) {
    NAnimComponent* const anim = Build("<AttachTemp Name=\"Hat\" AutoSpawn=\"hat.ndd\" HardAttach=\"true\"/>"
                                       "<Sequence Name=\"Wear\" StartPlaying=\"true\" Duration=\"1\">" + Cell(Point("Hat", 0, -8)) + "</Sequence>",
                                       "<Basing Role=\"parent\"/><Spatial/>");
    // The owner is counted already. Playing adds the hat, and the final count is one below this
    // because the hat and the owner have both gone.
    uint32_t const before = NEntityFactory::GetLiveEntityCount();
    anim->Play(NHashedString("Wear"), true, -1.0f);
    ASSERT_EQ(NEntityFactory::GetLiveEntityCount(), before + 1);
    NEntityFactory::DestroyEntity(entity);
    EXPECT_EQ(NEntityFactory::GetLiveEntityCount(), before - 1);
}

}  // namespace

namespace {

TEST_F(AnimTest, WhileTheEntityIsHurtStoppingEverythingKeepsItsHurtAnimation) {
    NAnimComponent* const anim = Build("<Sequence Name=\"Idle\" StartPlaying=\"true\" Loop=\"true\"><Frame W=\"8\" H=\"8\"/></Sequence>"
                                       "<Sequence Name=\"Ouch\" Loop=\"true\"><Frame W=\"8\" H=\"8\"/></Sequence>"
                                       "<Sequence Name=\"Walk\" Loop=\"true\"><Frame W=\"8\" H=\"8\"/></Sequence>",
                                       "<Health HurtAnim=\"Ouch\"/>");
    ASSERT_NE(anim, nullptr);
    NHealthComponent* const health = entity->GetComponent<NHealthComponent>();
    // Both are played without stopping anything else, so Ouch and Walk run together and StopAll
    // has to tell them apart.
    anim->Play(NHashedString("Ouch"), false, -1.0f);
    anim->Play(NHashedString("Walk"), false, -1.0f);
    // The state is set directly, without any damage, so that only the rule in StopAll is at work.
    // Walk shows that being hurt protects the sequence named by HurtAnim and no other.
    health->MyHurtState = NHealthComponent::kHurt;
    anim->StopAll(false);
    EXPECT_TRUE(anim->IsPlaying(NHashedString("Ouch")));
    EXPECT_FALSE(anim->IsPlaying(NHashedString("Walk")));
    health->MyHurtState = NHealthComponent::kNotHurt;
    // The same call now stops Ouch as well: the protection hangs on the present state and not on
    // the name alone.
    anim->StopAll(false);
    EXPECT_FALSE(anim->IsPlaying(NHashedString("Ouch")));
}

}  // namespace
