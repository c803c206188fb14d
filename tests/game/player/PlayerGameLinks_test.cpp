// What the player asks of the game that holds it, heard and seen through the links the game installs:
// the death fanfare, the splashes into and out of water and the "playsound" command on the game's tune
// player (the shipped tunes, read from the game's package), the kill that ends a demonstration's recorded
// input, and the game's main camera that the player's camera component drives.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Cam2DComponent.h"
#include "GameActions.h"
#include "NCameraComponent.h"
#include "NM2Tune.h"
#include "NStreamMgr.h"
#include "NStreamingAudio_NMS.h"
#include "NTimedSubroutine.h"
#include "PlayerTestSupport.h"
#include "SwimComponent.h"
#include "game/world/TrialCampaign.h"

using namespace PlayerTest;

namespace {

NStreamingAudio_NMS*& TunePlayer() {
    static NStreamingAudio_NMS* tunes = nullptr;
    return tunes;
}
NStreamingAudio_NMS* TunePlayerLink() { return TunePlayer(); }
int gPlaybackStops = 0;
void StopPlaybackLink() { ++gPlaybackStops; }

NTimedSubroutine* Endless() {
    NTimedSubroutine* const sequence = new NTimedSubroutine();
    sequence->timeLimit = -1.0f;
    return sequence;
}

class PlayerLinks : public Rooms {
protected:
    NStreamingAudio_NMS tunes{nullptr};  // the synthesizer without a device: what it was asked to play stays listed
    bool mounted = false;

    void SetUp() override {
        Rooms::SetUp();
        mounted = WorldTest::MountGamePackage();
        if (!mounted) GTEST_SKIP() << "Quenor.npk is not built";
        TunePlayer() = &tunes;
        gPlaybackStops = 0;
        PlayerGameLinks links = GetPlayerGameLinks();
        links.getTunePlayer = &TunePlayerLink;
        links.stopInputPlayback = &StopPlaybackLink;
        SetPlayerGameLinks(links);
    }
    void TearDown() override {
        TunePlayer() = nullptr;
        Rooms::TearDown();
        if (mounted) NStreamMgr::DestroyInstance();
    }

    std::vector<NM2Tune_Playing> Playing(char const* name) {
        std::vector<NM2Tune_Playing> found;
        for (uint32_t i = 0; i < tunes.tunes.count; ++i) {
            if (tunes.tunes[i].name == NHashedString(name)) found.push_back(tunes.tunes[i]);
        }
        return found;
    }
    // Tunes of no name with as many rows as the file: the unkeyed plays of one sound.
    int Anonymous(uint32_t rows) {
        int n = 0;
        for (uint32_t i = 0; i < tunes.tunes.count; ++i) n += tunes.tunes[i].name == NHashedString() && tunes.tunes[i].rows.count == rows ? 1 : 0;
        return n;
    }
    static uint32_t RowsOf(char const* file) { return NM2Tune(file).rows.count; }
    SwimComponent* Swim() { return player->GetComponent<SwimComponent>(); }
};

TEST_F(PlayerLinks, TheShippedTunesAreShortAndPlayOnce) {
    for (char const* file : {"sickle.nm2", "splash.nm2", "splashup.nm2"}) {
        NM2Tune const tune(file);
        EXPECT_GT(tune.rows.count, 0u) << file;
        EXPECT_FALSE(tune.loop) << file;
        EXPECT_LT(tune.GetLength(), 4.0f) << file;
    }
    EXPECT_LT(NM2Tune("splashup.nm2").GetLength(), 0.5f);
}

TEST_F(PlayerLinks, ADeathPlaysTheFanfareAndTheNextDeathStartsItAfresh) {
    Tiles(OpenRoom({{19, "#...........^^^^...............#"}}));
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    EXPECT_TRUE(Playing("DeathFanfareTune").empty()) << "silent while alive";
    int k = 0;
    while (!player->IsDying() && k++ < 120) Step({{"MoveRight", 1.0f}});
    ASSERT_TRUE(player->IsDying());
    std::vector<NM2Tune_Playing> fanfare = Playing("DeathFanfareTune");
    ASSERT_EQ(fanfare.size(), 1u);
    EXPECT_EQ(fanfare[0].rows.count, RowsOf("sickle.nm2"));
    EXPECT_EQ(fanfare[0].kind, NStreamingAudio_NMS::kKindMusic);
    EXPECT_FALSE(fanfare[0].loop);
    Steps(120);
    EXPECT_EQ(gPlaybackStops, 0) << "no demonstration ran";

    // Half through the fanfare, a respawn and a second death: one fanfare, from its start.
    for (uint32_t i = 0; i < tunes.tunes.count; ++i) {
        if (tunes.tunes[i].name == NHashedString("DeathFanfareTune")) tunes.tunes[i].row = 40;
    }
    player->Respawn(true, -1.0f);
    ASSERT_FALSE(player->IsDying());
    Player::InstaKill(player, NHandle(), NHashedString("InstaKill"));
    ASSERT_TRUE(player->IsDying());
    fanfare = Playing("DeathFanfareTune");
    ASSERT_EQ(fanfare.size(), 1u);
    EXPECT_EQ(fanfare[0].row, 0);
}

TEST_F(PlayerLinks, AKillDuringTheAttractModeEndsItsRecordedInput) {
    Tiles(OpenRoom());
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    NSubroutineMgr::GetInstance()->AddSubroutine(Endless(), NHashedString("The Attract Mode"), 0);
    Player::InstaKill(player, NHandle(), NHashedString("InstaKill"));
    EXPECT_EQ(gPlaybackStops, 1);
    Player::InstaKill(player, NHandle(), NHashedString("InstaKill"));
    EXPECT_EQ(gPlaybackStops, 1) << "a dying player is not killed again";
}

TEST_F(PlayerLinks, GoingIntoWaterAndOutAgainSplashesOnceEachWay) {
    std::string const pool = "#.......~~~~~~~~~~~~...........#";
    Tiles(OpenRoom({{17, pool}, {18, pool}, {19, pool}}));
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    int k = 0;
    while (!Swim()->bInWater && k++ < 60) Step({{"MoveRight", 1.0f}});
    ASSERT_TRUE(Swim()->bInWater);
    std::vector<NM2Tune_Playing> splash = Playing("SplashAudio");
    ASSERT_EQ(splash.size(), 1u) << "a splash going in";
    EXPECT_EQ(splash[0].rows.count, RowsOf("splash.nm2"));
    EXPECT_EQ(splash[0].kind, NStreamingAudio_NMS::kKindSound);
    Steps(10, {{"MoveRight", 1.0f}});
    EXPECT_EQ(Playing("SplashAudio").size(), 1u) << "swimming on touches more water without a splash";

    // While the first splash still sounds, a quick way out and in again stays quiet.
    Swim()->SetTileWaterState(false, false, true, false);
    Swim()->SetTileWaterState(true, false, true, true);
    splash = Playing("SplashAudio");
    ASSERT_EQ(splash.size(), 1u);
    EXPECT_EQ(splash[0].rows.count, RowsOf("splash.nm2"));

    tunes.StopTune(NHashedString("SplashAudio"));  // the splash has sounded
    k = 0;
    while (Swim()->bInWater && k++ < 240) Step({{"MoveRight", 1.0f}});
    ASSERT_FALSE(Swim()->bInWater);
    splash = Playing("SplashAudio");
    ASSERT_EQ(splash.size(), 1u) << "a splash coming out";
    EXPECT_EQ(splash[0].rows.count, RowsOf("splashup.nm2"));
}

TEST_F(PlayerLinks, PlaysoundPlaysTheNamedTuneAsTheSentenceAsks) {
    Tiles(OpenRoom());
    ASSERT_NE(Spawn(40.0f, 150.0f), nullptr);
    NSpatialComponent* const body = player->GetComponent<NSpatialComponent>();
    auto say = [&](std::string const& sentence) {
        std::istringstream in(sentence);
        NUtilVector<NString> words;
        for (std::string w; in >> w;) words.push(NString(w.c_str()));
        EXPECT_TRUE(DispatchGameAction(NHashedString(words[0].text), words, player->GetHandle(), NHandle())) << sentence;
    };
    uint32_t const rows = RowsOf("splash.nm2");
    struct Case {
        char const* sentence;
        float speed;         // of self, pixels a second
        int anonymous;       // unkeyed plays after saying it twice
        size_t keyed;        // plays under the sound's name after saying it twice
    } const cases[] = {
        {"playsound splash", 0.0f, 2, 0},           {"playsound splash 0 unique", 0.0f, 0, 1},
        {"playsound splash 0 impact", 100.0f, 0, 0}, {"playsound splash 0 impact", 130.0f, 0, 1},
        {"playsound splash 0 other", 0.0f, 2, 0},   {"playsound nosuchsound", 0.0f, 0, 0},
        {"playsound nosuchsound 0 unique", 0.0f, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sentence);
        tunes.StopAllTunes();
        body->Game_Curr.Velocity = NVec3(c.speed, 0.0f, 0.0f);
        say(c.sentence);
        say(c.sentence);
        EXPECT_EQ(Anonymous(rows), c.anonymous);
        EXPECT_EQ(Playing("splash").size() + Playing("nosuchsound").size(), c.keyed);
        for (uint32_t i = 0; i < tunes.tunes.count; ++i) {
            if (tunes.tunes[i].rows.count == rows) EXPECT_EQ(tunes.tunes[i].kind, NStreamingAudio_NMS::kKindSound);
        }
    }
    body->Game_Curr.Velocity = NVec3();
}

TEST_F(PlayerLinks, ThePlayersCameraIsTheGamesMainCameraAndFollowsThePlayer) {
    Tiles(OpenRoom());
    ASSERT_NE(Spawn(120.0f, 150.0f), nullptr);
    // The game made its main camera anew: setting the player up again draws through it.
    NCamera other{60.0f, 4.0f / 3.0f, 0.01f, 1000.0f};
    other.SetPosition(NVec3(-500.0f, -500.0f, 0.0f));
    MainCam() = &other;
    player->SetUpComponentHooks();
    EXPECT_EQ(player->GetComponent<NCameraComponent>()->camera, &other);
    player->GetComponent<Cam2DComponent>()->SnapToFocus();
    EXPECT_NEAR(other.GetPosition().x, Cam2DComponent::kHalfViewWidth, 1e-3f) << "kept inside the room";
    EXPECT_NEAR(other.GetPosition().y, Cam2DComponent::kHalfViewHeight, 1e-3f);

    // Without a main camera from the game the component keeps the one it has.
    MainCam() = nullptr;
    player->SetUpComponentHooks();
    EXPECT_EQ(player->GetComponent<NCameraComponent>()->camera, &other);
    MainCam() = &mainCamera;
}

}  // namespace
