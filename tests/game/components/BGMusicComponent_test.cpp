// The background music as a listener meets it on the game's music stream: which tune starts, when, and
// what stops it, through room changes, overrides, the music switched off and on, pauses and slow motion.
#include "BGMusicComponent.h"

#include <string>
#include <vector>

#include "ComponentTestSupport.h"
#include "NStreamingAudio_NMS.h"

namespace {

NStreamingAudio_NMS* gStream = nullptr;
std::vector<std::string> gStarts;  // every tune file a start looked for, in order

NStreamingAudio_NMS* StreamLink() { return gStream; }
// Content holds every tune but those named "missing...".
NString ResolveLink(NString const& name) {
    gStarts.push_back(name.text);
    return std::string(name.text).rfind("missing", 0) == 0 ? NString() : NString("Tunes/") + name;
}

class Music : public ComponentTest::Fixture {
protected:
    NStreamingAudio_NMS stream{nullptr};
    BGMusicComponent* music = nullptr;

    void SetUp() override {
        ComponentTest::Fixture::SetUp();
        ComponentTest::AddWord<BGMusicComponent>("BGMusic");
        gStream = &stream;
        gStarts.clear();
        GameServices services = GetGameServices();
        services.getMusicStream = &StreamLink;
        services.resolveContentPath = &ResolveLink;
        SetGameServices(services);
        NEntity* const player = Build("Hero.ndd", "<BGMusic/>");
        music = player->GetComponent<BGMusicComponent>();
        ASSERT_NE(music, nullptr);
    }
    void TearDown() override {
        gStream = nullptr;
        ComponentTest::Fixture::TearDown();
    }
    // Frames of the game's per-frame group with the given (scaled) frame time.
    void Frames(int count, float step = 0.05f) {
        for (int i = 0; i < count; ++i) NTickableManager::GetInstance()->Tick(kTickGroupGameFrame, step);
    }
    bool Playing() { return stream.IsTunePlaying(BGMusicComponent::TuneName()); }
    std::vector<std::string> Starts() const { return gStarts; }
};

TEST_F(Music, ARoomTuneStartsAfterTheBreathAndTheSameTuneAgainChangesNothing) {
    music->SetTune(NString("cave"));
    Frames(6);  // 0.30 s
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(Starts().empty());
    Frames(1);  // 0.35 s
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Starts(), std::vector<std::string>({"cave.nm2"}));
    Frames(20);
    EXPECT_EQ(Starts().size(), 1u) << "started once";
    music->SetTune(NString("cave"));
    Frames(20);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Starts().size(), 1u) << "the same room tune does not restart";
    music->SetTune(NString("forest"));
    EXPECT_FALSE(Playing()) << "the old tune stops at once";
    Frames(7);
    EXPECT_EQ(Starts(), std::vector<std::string>({"cave.nm2", "forest.nm2"}));
}

TEST_F(Music, TheExtensionIsAddedOnlyWhenMissingInAnyCase) {
    struct Case {
        char const* tune;
        char const* file;
    } const cases[] = {{"a", "a.nm2"}, {"b.NM2", "b.NM2"}, {"c.Nm2", "c.Nm2"}, {"d.nm", "d.nm.nm2"}, {"nm2", "nm2.nm2"}};
    for (Case const& c : cases) {
        gStarts.clear();
        music->SetOverrideTune(NString(c.tune), true);
        EXPECT_EQ(Starts(), std::vector<std::string>({c.file}));
    }
}

TEST_F(Music, AnOverrideHidesTheRoomTuneUntilItIsCleared) {
    music->SetOverrideTune(NString("boss"), true);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Starts(), std::vector<std::string>({"boss.nm2"})) << "at once, no breath";
    music->SetTune(NString("hall"));
    Frames(20);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Starts().size(), 1u) << "the room tune waits behind the override";
    music->SetOverrideTune(NString(), false);
    EXPECT_FALSE(Playing());
    Frames(7);
    EXPECT_EQ(Starts(), std::vector<std::string>({"boss.nm2", "hall.nm2"}));

    // Cleared at once with no room tune: nothing new starts and the override keeps sounding.
    BGMusicComponent quiet;
    quiet.SetOverrideTune(NString("fanfare"), true);
    ASSERT_TRUE(Playing());
    quiet.SetOverrideTune(NString(), true);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(quiet.StartDelay, -1.0f);
}

TEST_F(Music, APendingStartWaitsWhileTheMusicIsOffAndTheBreathRestartsWhenItComesOn) {
    music->SetTune(NString("cave"));
    Frames(3);
    music->SetEnabled(false);
    Frames(40);
    EXPECT_FALSE(Playing());
    music->SetEnabled(false);
    music->SetEnabled(true);
    Frames(6);
    EXPECT_FALSE(Playing()) << "a fresh breath of 0.35 s";
    Frames(1);
    EXPECT_TRUE(Playing());
    music->SetEnabled(false);
    Frames(10);
    EXPECT_TRUE(Playing()) << "switching off does not stop the tune";
}

TEST_F(Music, TheBreathStandsStillWhilePaused) {
    music->SetTune(NString("cave"));
    Frames(100, 0.0f);  // paused: the frame step is 0
    EXPECT_FALSE(Playing());
    Frames(7);
    EXPECT_TRUE(Playing());
}

TEST_F(Music, ATuneNoContentHoldsPlaysNothingAndLeavesTheNameFree) {
    music->SetOverrideTune(NString("missing"), true);
    EXPECT_EQ(Starts(), std::vector<std::string>({"missing.nm2"}));
    EXPECT_FALSE(Playing()) << "no silent tune holds the name";
    music->SetOverrideTune(NString("found"), true);
    EXPECT_TRUE(Playing());
    // Without a music stream nothing is played and nothing breaks.
    gStream = nullptr;
    music->SetOverrideTune(NString("other"), true);
    Frames(10);
}

}  // namespace
