// The road of one input end to end in the running game: a key pushed into SDL's event queue reaches the
// input handler and the game's "Gameplay" controls, and the player built from the game's data walks the
// trial room by exactly its foot speed for every fixed step the key is held, and its sprite moves as far on
// the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Cam2DComponent.h"
#include "NDialogConsumerComponent.h"
#include "NDialogProviderComponent.h"
#include "DamageInstance.h"
#include "GenericData.h"
#include "NDataComponent.h"
#include "NEntityFactory.h"
#include "NHealthComponent.h"
#include "NInputRecorder.h"
#include "NStreamingAudio_NMS.h"
#include "NTimedSubroutine.h"
#include "NGameMenu.h"
#include "NMenuMgr.h"
#include "NAudioComponent.h"
#include "NBitmap.h"
#include "NDefMgr.h"
#include "NSubPalMgr.h"
#include "DamageInstance.h"
#include "NPhysicsComponent.h"
#include "NPlayerControllerComponent.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NWalkComponent.h"
#include "Player.h"
#include "QuenorGame.h"
#include "QuenorGameRunFixture.h"
#include "game/world/TrialCampaign.h"
#include "support/FrameReadBack.h"
#include "support/LoopBudget.h"
#include "support/PushedKeys.h"
#include "support/TestFiles.h"

namespace {

// A window of 512 by 480 showing the flat picture: each console pixel a block of two by two.
char const* const kFlatPicture = "DoLogging: false\r\nHighPerfMode: true\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: 512\r\nHeightWindowed: 480\r\n"
                                 "DelayPresentation: true\r\n[CRT]\r\nSim: false\r\nOverscan: 1\r\nPixelSharpness: 1\r\n";

// Where the trial room's floor runs clear for more than two tiles to the right: past the blocks, short of
// the ladder and the spikes beyond it.
float const kOpenFloorX = 72.0f;

std::vector<std::string> gFootsteps;
bool RecordFootstep(char const* name, float) {
    gFootsteps.push_back(name);
    return true;
}
// The footsteps go to the recorder for the guard's life.
struct FootstepRecording {
    FootstepRecording() {
        gFootsteps.clear();
        NWalkComponent::footstepPlayer = &RecordFootstep;
    }
    ~FootstepRecording() { NWalkComponent::footstepPlayer = &NWalkComponent::PlayFootstepThroughAudio; }
};

class QuenorGamePlayerRun : public QuenorGameRunTest {
protected:
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        if (game != nullptr && player != nullptr) {
            game->PlayerEntity = nullptr;
            NEntityFactory::DestroyEntity(player);
        }
        player = nullptr;
        g_SubpaletteTable.clear();
        QuenorGameRunTest::TearDown();
    }

    // Straight into play in the trial room, the player from the game's data fallen onto its floor at x.
    void Play(std::string const& config, float x) {
        ASSERT_NO_FATAL_FAILURE(Start(config));
        if (NMenuMgr* const menus = NMenuMgr::PeekInstance()) menus->DeleteAllMenus();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        game->stepLength = 1.0f / 60.0f;  // the loop's fixed step
        ASSERT_TRUE(WorldTest::LoadTrialCampaign(game->world));
        // The game's sub-palettes, as the save-slot screen leaves them loaded when play starts: the hero is
        // drawn in the colours of "Hero" and flashes through the hurt colours.
        NDefFileNode const* const subpalettes = NDefMgr::GetInstance()->GetDefFile(NHashedString("QP_Subpalettes.ndd"));
        NBitmap image;
        ASSERT_TRUE(subpalettes != nullptr && image.LoadBMP("QP_Subpalettes.bmp"));
        LoadSubpaletteTable(*subpalettes, image);
        float const area[4] = {0.0f, 208.0f, 0.0f, 256.0f};
        for (int i = 0; i < 4; ++i) game->world.viewBounds[i] = game->world.previousViewBounds[i] = area[i];
        game->world.rebuildRequested = true;
        game->FixedUpdate();

        player = NEntityFactory::BuildEntity<Player>(NHashedString("entities/Player.ndd"), NHandle(), kNoGUID);
        ASSERT_NE(player, nullptr) << "the game's data builds its player";
        game->PlayerEntity = player;
        player->SetUpComponentHooks();
        spatial = player->GetComponent<NSpatialComponent>();
        spatial->Game_Curr.Position = NVec3(x, 170.0f, 0.0f);  // under the ledge, over the floor
        spatial->ResetInterpolation();
        // Steps until it has stood still on the floor for a while: the first steps may not have moved it yet.
        float lastY = -1.0f;
        for (int i = 0, still = 0; i < 240 && still < 10; ++i) {
            game->FixedUpdate();
            bool const resting = player->GetComponent<NPhysicsComponent>()->bGrounded && spatial->Game_Curr.Position.y == lastY;
            still = resting ? still + 1 : 0;
            lastY = spatial->Game_Curr.Position.y;
        }
        ASSERT_TRUE(player->GetComponent<NPhysicsComponent>()->bGrounded) << "fell onto the trial room's floor";
        // The camera on the player at once, as an entry places it.
        player->GetComponent<Cam2DComponent>()->SnapToFocus();
        test_support::WatchPushedKeys();
    }

    // Frames of the loop with a key held or not; returns how many the key was seen held on "Gameplay".
    int Frames(int count, NHashedString control) {
        NPlayerControllerComponent* const controller = player->GetComponent<NPlayerControllerComponent>();
        int held = 0;
        for (int frame = 0; frame < count; ++frame) {
            StepFrame();
            if (controller->GetControlValue(NHashedString("Gameplay"), control) >= 0.5f) ++held;
        }
        return held;
    }

    // One frame drawn as the loop draws it, and the window's pixels read back before it is presented, as
    // 0xRRGGBB with row 0 at the top.
    std::vector<uint32_t> Draw() {
        game->Update();
        game->PostUpdate();
        game->RouteScene();
        NRenderer* const renderer = NRenderer::GetInstance();
        renderer->BeginScene();
        renderer->RenderFrame();
        renderer->EndScene();
        width = renderer->backBufferWidth;
        height = renderer->backBufferHeight;
        return test_support::ReadBackFrameTopDown(width, height);
    }

    // The box of the frame's pixels of one colour; empty (first > last) when there are none.
    struct Box {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
    };
    Box Find(std::vector<uint32_t> const& frame, uint32_t colour) const {
        Box box;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (frame[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != colour) continue;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                ++box.count;
            }
        }
        return box;
    }

    // How many pixels of each colour the frame holds around the box: a sprite's width to the sides and
    // above (a swing or a hurt frame reaches further), a little below.
    std::vector<int> CountAround(std::vector<uint32_t> const& frame, Box const& box, std::vector<uint32_t> const& colours) const {
        std::vector<int> counts(colours.size(), 0);
        for (int y = std::max(0, box.top - 24); y <= std::min(height - 1, box.bottom + 8); ++y) {
            for (int x = std::max(0, box.left - 24); x <= std::min(width - 1, box.right + 24); ++x) {
                uint32_t const c = frame[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                for (size_t i = 0; i < colours.size(); ++i) counts[i] += c == colours[i] ? 1 : 0;
            }
        }
        return counts;
    }

    void SaveShot(std::vector<uint32_t> const& frame, char const* name) const {  // to look at a failure by eye
        std::string text = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        for (uint32_t c : frame) text.append({static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)});
        WriteFileBytes(std::string("/tmp/") + name + ".ppm", text);
    }

    Player* player = nullptr;
    NSpatialComponent* spatial = nullptr;
    int width = 0;
    int height = 0;
};

TEST_F(QuenorGamePlayerRun, APushedKeyWalksThePlayerByItsFootSpeedEachFixedStep) {
    ASSERT_NO_FATAL_FAILURE(Play(std::string(test_support::kSmallWindowVideo), kOpenFloorX));
    NHashedString const moveRight("MoveRight");
    float const x0 = spatial->Game_Curr.Position.x;
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true)) << SDL_GetError();
    int const held = Frames(12, moveRight);
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false)) << SDL_GetError();
    Frames(5, moveRight);
    EXPECT_GE(held, 11) << "the key reached the controls within a step";
    float const foot = player->GetComponent<NPhysicsComponent>()->DefConstants.FootSpeed;
    EXPECT_NEAR(spatial->Game_Curr.Position.x - x0, foot * game->stepLength * static_cast<float>(held), 1e-3f);

    // The console sends the player back to its checkpoint by killing it, through any invulnerability.
    player->GetComponent<NHealthComponent>()->RemInvTime = 5.0f;
    game->ExecuteConsoleLine("kill");
    EXPECT_LE(player->GetComponent<NHealthComponent>()->Health, 0.0f);
    EXPECT_TRUE(player->IsDying());
}

// The flat picture shows each console pixel as a block of two by two window pixels, so the hero's tunic
// green, a colour of nothing else in the trial room, moves twice as many window pixels as the player
// moved in the world.
TEST_F(QuenorGamePlayerRun, APushedKeyMovesTheHerosSpriteOnTheScreenAsFarAsThePlayerWalked) {
    ASSERT_NO_FATAL_FAILURE(Play(kFlatPicture, kOpenFloorX));
    // Faded in, with the screen's groups routed for the flat picture, as the start of play leaves them.
    game->fadeOutLevel = 1.0f;
    game->SetUpScreenGroups();
    game->ApplyHighPerfMode();
    uint32_t const tunic = 0x14FF5F;
    Frames(5, NHashedString("MoveRight"));  // at rest: the frame shows where the last step left it
    std::vector<uint32_t> const before = Draw();
    ASSERT_EQ(width, 512);
    ASSERT_EQ(height, 480);
    Box const was = Find(before, tunic);
    if (was.count <= 40) SaveShot(before, "player_before");
    ASSERT_GT(was.count, 40) << "the hero is drawn";
    EXPECT_LE(was.right - was.left + 1, 2 * 16) << "one sprite's width";

    float const x0 = spatial->Game_Curr.Position.x;
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true)) << SDL_GetError();
    int const held = Frames(12, NHashedString("MoveRight"));
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false)) << SDL_GetError();
    Frames(5, NHashedString("MoveRight"));
    ASSERT_GE(held, 11);
    float const walked = spatial->Game_Curr.Position.x - x0;
    ASSERT_GT(walked, 8.0f);
    std::vector<uint32_t> const after = Draw();
    Box const is = Find(after, tunic);
    ASSERT_GT(is.count, 40);
    EXPECT_EQ(is.left - was.left, 2 * static_cast<int>(std::lround(walked))) << "it moved as far as the player walked";
    EXPECT_EQ(is.right - is.left, was.right - was.left) << "the same picture";
    EXPECT_EQ(is.bottom, was.bottom) << "it stays on the floor";
    if (HasFailure()) {
        SaveShot(before, "player_before");
        SaveShot(after, "player_after");
    }
}

// A blow flashes the hero: for its stun time the tunic takes the middle colour of Orange, its own green,
// Blue and Red in turn, a sixtieth of a second each, as the frames show; once the stun and the blink of
// the invulnerability after it are over, the hero is drawn in its own colours as before.
TEST_F(QuenorGamePlayerRun, ABlowFlashesTheHerosColoursForItsStunTimeAndThenTheyComeBack) {
    ASSERT_NO_FATAL_FAILURE(Play(kFlatPicture, kOpenFloorX));
    game->fadeOutLevel = 1.0f;
    game->SetUpScreenGroups();
    game->ApplyHighPerfMode();
    uint32_t const tunic = 0x14FF5F, orange = 0xFF8C47, blue = 0x3C43FF, red = 0xFF0E13;
    Frames(5, NHashedString("MoveRight"));
    std::vector<uint32_t> const before = Draw();
    Box const hero = Find(before, tunic);
    ASSERT_GT(hero.count, 40) << "the hero is drawn in its own colours";
    // Counts of each colour around the hero, who does not move (the blow has no knockback).
    auto around = [&](std::vector<uint32_t> const& frame) { return CountAround(frame, hero, {tunic, orange, blue, red}); };
    std::vector<int> const calm = around(before);
    for (int i = 1; i < 4; ++i) ASSERT_EQ(calm[static_cast<size_t>(i)], 0) << "no flash colour near the hero before the blow: " << i;

    NHealthComponent* const health = player->GetComponent<NHealthComponent>();
    DamageInstance blow;
    blow.Causer = game->GetWorldEntity();
    blow.Target = player->GetHandle();
    blow.Damage = 1.0f;
    health->ApplyDamage(blow);
    ASSERT_EQ(health->MyHurtState, NHealthComponent::kHurt);
    int seen[4] = {0, 0, 0, 0};
    int hurtFrames = 0;
    while (health->MyHurtState != NHealthComponent::kNotHurt && hurtFrames < 60) {
        Frames(1, NHashedString("MoveRight"));
        std::vector<int> const counts = around(Draw());
        ++hurtFrames;
        int shown = 0;
        for (int i = 0; i < 4; ++i) {
            if (counts[static_cast<size_t>(i)] > 20) {
                ++seen[i];
                ++shown;
            }
        }
        EXPECT_EQ(shown, 1) << "one colour for the tunic in frame " << hurtFrames;
    }
    EXPECT_NEAR(hurtFrames, health->MyStunDuration * 60.0f, 2.0f) << "the flash lasts the stun time";
    for (int i = 0; i < 4; ++i) EXPECT_GE(seen[i], 2) << "each colour of the cycle shows: " << i;
    EXPECT_GE(seen[1] + seen[2] + seen[3], 3 * hurtFrames / 4 - 1) << "three frames of four flash";

    Frames(static_cast<int>(health->MyInvDuration * 60.0f) + 10, NHashedString("MoveRight"));
    std::vector<uint32_t> const after = Draw();
    std::vector<int> const back = around(after);
    EXPECT_GT(back[0], 40) << "the hero's own tunic";
    for (int i = 1; i < 4; ++i) EXPECT_EQ(back[static_cast<size_t>(i)], 0) << i;

    // A killing blow: for the dying time the tunic cycles through the dying colours.
    std::vector<uint32_t> const alive = Draw();
    auto dyingCounts = [&](std::vector<uint32_t> const& frame) { return CountAround(frame, hero, {0xAEAEAE, 0xFF0E13, 0x7CACFF}); };
    for (int count : dyingCounts(alive)) ASSERT_EQ(count, 0);
    game->ExecuteConsoleLine("kill");
    ASSERT_EQ(health->MyHurtState, NHealthComponent::kBossDying);
    int dyingSeen[3] = {0, 0, 0};
    for (int frame = 0; frame < 15; ++frame) {
        Frames(1, NHashedString("MoveRight"));
        std::vector<int> const counts = dyingCounts(Draw());
        for (int i = 0; i < 3; ++i) dyingSeen[i] += counts[static_cast<size_t>(i)] > 20 ? 1 : 0;
    }
    for (int i = 0; i < 3; ++i) EXPECT_GE(dyingSeen[i], 3) << "each dying colour shows: " << i;
    if (HasFailure()) {
        SaveShot(before, "flash_before");
        SaveShot(after, "flash_after");
    }
}

// A kill in play is heard on the game's own tune player as the death fanfare; during the title screen's
// demonstration it also stops the recorded input being played back, and the demonstration with it.
TEST_F(QuenorGamePlayerRun, AKillSoundsTheFanfareAndEndsADemonstrationsPlayback) {
    ASSERT_NO_FATAL_FAILURE(Play(std::string(test_support::kSmallWindowVideo), kOpenFloorX));
    NStreamingAudio_NMS* const tunes = dynamic_cast<NStreamingAudio_NMS*>(game->MultiSynthStream);
    ASSERT_NE(tunes, nullptr) << "the game has its tune player";
    NHashedString const fanfare("DeathFanfareTune");
    EXPECT_FALSE(tunes->IsTunePlaying(fanfare));
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    recorder->mode = NInputRecorder::kPlaying;  // as the attract mode leaves it while its recording plays
    recorder->playing = true;
    NTimedSubroutine* const demo = new NTimedSubroutine();
    demo->timeLimit = -1.0f;
    NSubroutineMgr::GetInstance()->AddSubroutine(demo, NHashedString("The Attract Mode"), 0);
    game->ExecuteConsoleLine("kill");
    EXPECT_TRUE(player->IsDying());
    EXPECT_TRUE(tunes->IsTunePlaying(fanfare));
    EXPECT_EQ(recorder->mode, NInputRecorder::kIdle) << "the recorded input stopped";
    EXPECT_FALSE(recorder->playing);
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    tunes->StopTune(fanfare);
}

// A short walk by a pushed key is heard as the game plays it: the first footstep as the player sets off, the
// other foot as it stops (a whole stride is 16 pixels, more than the walk), and from the player's place.
TEST_F(QuenorGamePlayerRun, AShortWalkByAPushedKeyIsHeardAsTwoFootstepsFromThePlayer) {
    ASSERT_NO_FATAL_FAILURE(Play(std::string(test_support::kSmallWindowVideo), kOpenFloorX));
    FootstepRecording recording;
    NAudioComponent::SetListener(NHandle());
    Draw();
    EXPECT_EQ(NAudioComponent::GetListener().GetObject(), player) << "a frame of play hears from the player";
    EXPECT_TRUE(gFootsteps.empty()) << "standing is silent";
    NHashedString const moveRight("MoveRight");
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true)) << SDL_GetError();
    int const held = Frames(12, moveRight);
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false)) << SDL_GetError();
    Frames(5, moveRight);
    ASSERT_GE(held, 11);
    ASSERT_EQ(gFootsteps.size(), 2u);
    EXPECT_EQ(gFootsteps[0].rfind("Footstep_Right_", 0), 0u) << gFootsteps[0];
    EXPECT_EQ(gFootsteps[1].rfind("Footstep_Left_", 0), 0u) << gFootsteps[1];
    NAudioComponent::SetListener(NHandle());
}

// "Status" (Tab) opens the status screen from the game's data: the player talks to itself, offered its items
// and its legacy, and play stops while the box is up; Tab then shows the rest of its text at once and
// closes it (a press lands only once the box takes presses again). The keys go through the whole loop, which reveals and closes the box in its per-frame update.
TEST_F(QuenorGamePlayerRun, TheStatusKeyOpensTheStatusScreenAndClosesIt) {
    ASSERT_NO_FATAL_FAILURE(Play(std::string(test_support::kSmallWindowVideo), kOpenFloorX));
    NDialogConsumerComponent* const dialog = player->GetComponent<NDialogConsumerComponent>();
    ASSERT_NE(dialog, nullptr) << "the player listens in conversations";
    EXPECT_FALSE(dialog->IsShown());
    // Held for three passes and 50 ms at least, then let go as long: a person's tap at any machine speed.
    auto tap = [&](SDL_Scancode key) {
        ASSERT_TRUE(test_support::PushKey(key, true)) << SDL_GetError();
        test_support::RunPassesUntil(*game, [] { return false; }, 3, 0);
        ASSERT_TRUE(test_support::PushKey(key, false)) << SDL_GetError();
        test_support::RunPassesUntil(*game, [] { return false; }, 3, 0);
    };
    ASSERT_NO_FATAL_FAILURE(tap(SDL_SCANCODE_TAB));
    ASSERT_TRUE(dialog->IsShown()) << "Tab opened the status screen";
    std::vector<std::string> offered;
    NUtilVector<DialogOption>& options = dialog->GetOptions();
    for (uint32_t i = 0; i < options.count; ++i) offered.emplace_back(options[i].text.text, static_cast<size_t>(options[i].text.length));
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Items"), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Legacy"), offered.end());
    // Walking is held while the box is up.
    float const x = spatial->Game_Curr.Position.x;
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true)) << SDL_GetError();
    test_support::RunPassesUntil(*game, [] { return false; }, 10, 0);
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false)) << SDL_GetError();
    EXPECT_EQ(spatial->Game_Curr.Position.x, x) << "the player does not walk while the status screen is open";
    int presses = 0;
    for (; presses < 4 && dialog->IsShown(); ++presses) {
        ASSERT_NO_FATAL_FAILURE(tap(SDL_SCANCODE_TAB));
        test_support::RunPassesUntil(*game, [&] { return !dialog->IsShown(); }, 30, 0);
    }
    EXPECT_FALSE(dialog->IsShown()) << "Tab closed it";
}

// ---- The HUD during play --------------------------------------------------------------------------------

// The HUD's strip as the player sees it, read back from the flat picture (two by two window pixels to a
// console pixel, the strip the 32 console rows above the room): the player's hearts, red where they are
// filled, and the coin count, grey while empty and white once there are coins.
class QuenorGameHUDRun : public QuenorGamePlayerRun {
protected:
    static constexpr int kScale = 2;

    void PlayFlat() {
        std::string const config = "DoLogging: false\r\nHighPerfMode: true\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: 512\r\n"
                                   "HeightWindowed: 480\r\nDelayPresentation: true\r\n[CRT]\r\nSim: false\r\nOverscan: 1\r\nPixelSharpness: 1\r\n";
        ASSERT_NO_FATAL_FAILURE(Play(config, kOpenFloorX));
        game->fadeOutLevel = 1.0f;
        game->SetUpScreenGroups();
        game->ApplyHighPerfMode();
        Frames(2, NHashedString("MoveRight"));
    }

    // Window pixels of a console rectangle that pass the test.
    template <typename Test>
    int Count(std::vector<uint32_t> const& frame, int x, int y, int w, int h, Test test) const {
        int n = 0;
        for (int py = y * kScale; py < (y + h) * kScale && py < height; ++py) {
            for (int px = x * kScale; px < (x + w) * kScale && px < width; ++px) {
                uint32_t const c = frame[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)];
                n += test(static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)) ? 1 : 0;
            }
        }
        return n;
    }
    static bool Red(int r, int g, int b) { return r > 140 && g < 110 && b < 90; }
    static bool White(int r, int g, int b) { return r > 180 && g > 180 && b > 180; }
    static bool Green(int r, int g, int b) { return g > 160 && g > r + 30 && g > b + 30; }
    static bool Grey(int r, int g, int b) { return r > 60 && r < 170 && std::abs(r - g) < 12 && std::abs(g - b) < 12; }

    // The hearts of the lower row as letters: F filled, H half (red on the left only), E empty. The columns
    // looked at keep clear of a heart's outline.
    std::string Hearts(std::vector<uint32_t> const& frame, int count) const {
        std::string out;
        for (int k = 0; k < count; ++k) {
            int const x = 8 + 8 * k;
            int const left = Count(frame, x + 1, 24, 3, 8, Red);
            int const right = Count(frame, x + 5, 24, 2, 8, Red);
            out += left > 0 && right > 0 ? 'F' : left > 0 ? 'H' : right > 0 ? '?' : 'E';
        }
        return out;
    }
    // Console rectangles: the HUD's strip above the room (short of its last two rows, where the options
    // menu's heading begins), and the middle of the screen where a menu's items stand.
    struct Rect {
        int x, y, w, h;
    };
    static constexpr Rect kStrip{0, 0, 256, 30};
    static constexpr Rect kMenuPanel{64, 64, 128, 112};
    // The options menu's longer column, below its heading: its first (selected) row stands higher.
    static constexpr Rect kOptionsColumn{64, 40, 128, 152};
    // Pixels of the rectangle that are not black: under a menu the room is only dimmed, so a strip
    // drawn there would still show.
    int Lit(std::vector<uint32_t> const& frame, Rect r) const {
        return Count(frame, r.x, r.y, r.w, r.h, [](int red, int green, int blue) { return std::max(red, std::max(green, blue)) > 24; });
    }

    // One pass of the game's own loop, and the frame it drew read back before it is presented.
    std::vector<uint32_t> Pass() {
        game->RunPass();
        NRenderer* const renderer = NRenderer::GetInstance();
        width = renderer->backBufferWidth;
        height = renderer->backBufferHeight;
        return test_support::ReadBackFrameTopDown(width, height);
    }
    // Passes until the menus have finished fading (the fades run on the real clock), and the last frame.
    std::vector<uint32_t> PassesUntilSettled() {
        NMenuMgr* const menus = NMenuMgr::GetInstance();
        std::vector<uint32_t> frame = Pass();
        for (test_support::LoopBudget budget(*game, 300); budget.Left() && !(menus->IsIdle() && menus->requests.count == 0); budget.Count()) frame = Pass();
        return Pass();
    }
    // A key pressed for one pass and released, as a person taps it: held longer on a slow machine, a
    // menu's direction key would repeat.
    void TapKey(SDL_Scancode key) {
        ASSERT_TRUE(test_support::PushKey(key, true)) << SDL_GetError();
        game->RunPass();
        ASSERT_TRUE(test_support::PushKey(key, false)) << SDL_GetError();
        for (int pass = 0; pass < 2; ++pass) game->RunPass();
    }
};

TEST_F(QuenorGameHUDRun, TheHUDShowsTheHeartsAndCountersAsTheyChange) {
    ASSERT_NO_FATAL_FAILURE(PlayFlat());
    NHealthComponent* const health = player->GetComponent<NHealthComponent>();
    ASSERT_EQ(health->MaxHealth, 6.0f) << "the game's player has three hearts";
    ASSERT_EQ(health->Health, 6.0f);
    std::vector<uint32_t> const full = Pass();
    ASSERT_EQ(width, 512);
    EXPECT_EQ(Hearts(full, 4), "FFFE") << "three filled hearts and nothing after them";
    if (HasFailure()) SaveShot(full, "hud_full");
    // The coin count, four digits right of the coin at (80, 16): none yet, so grey.
    int const coinX = 88;
    EXPECT_GT(Count(full, coinX, 16, 32, 8, Grey), 20);
    EXPECT_EQ(Count(full, coinX, 16, 32, 8, White), 0);

    // One point of damage from the world (as its spikes hurt) empties half of the last heart.
    DamageInstance hit;
    hit.Damage = 1.0f;
    hit.Target = player->GetHandle();
    hit.Instigator = game->GetWorldEntity();
    health->RemInvTime = 0.0f;
    health->ApplyDamage(hit);
    ASSERT_TRUE(hit.Applied);
    ASSERT_EQ(health->Health, 5.0f);
    std::vector<uint32_t> const hurt = Pass();
    EXPECT_EQ(Hearts(hurt, 3), "FFH");
    health->Health = 2.0f;
    EXPECT_EQ(Hearts(Pass(), 3), "FEE");

    // Coins picked up: the count turns white.
    ASSERT_TRUE(player->GetComponent<NDataComponent>()->SetDatum(NHashedString("Coins"), GenericData(int32_t(37))));
    std::vector<uint32_t> const rich = Pass();
    EXPECT_GT(Count(rich, coinX, 16, 32, 8, White), 20) << "the count is drawn in the text colour";
    EXPECT_EQ(Count(rich, coinX, 16, 32, 8, Grey), 0);

    // Keys at their limit: the key count, right of the key at (128, 16), turns green.
    int const keyX = 136;
    EXPECT_EQ(Count(rich, keyX, 16, 16, 8, Green), 0) << "no keys yet";
    ASSERT_TRUE(player->GetComponent<NDataComponent>()->SetDatum(NHashedString("Keys"), GenericData(int32_t(99))));
    std::vector<uint32_t> const keys = Pass();
    EXPECT_GT(Count(keys, keyX, 16, 16, 8, Green), 20) << "a full count is drawn in the full colour";
    EXPECT_EQ(Count(keys, keyX, 16, 16, 8, Grey), 0);

    if (HasFailure()) {
        SaveShot(full, "hud_full");
        SaveShot(hurt, "hud_hurt");
        SaveShot(rich, "hud_rich");
        SaveShot(keys, "hud_keys");
    }
}

// The pause menu and the options menu opened by a player's keys cover play: each drawn in full over the
// dimmed room, nothing of the strip shows, neither hearts nor counters; leaving the menus brings the strip
// back as it was. Every frame is the game's own pass, its menus drawn as the loop draws them.
TEST_F(QuenorGameHUDRun, TheHUDIsHiddenWhileThePauseAndOptionsMenusAreOpen) {
    ASSERT_NO_FATAL_FAILURE(PlayFlat());
    player->GetComponent<NHealthComponent>()->Health = 2.0f;
    std::vector<uint32_t> const playing = Pass();
    ASSERT_EQ(width, 512);
    ASSERT_EQ(Hearts(playing, 3), "FEE");
    ASSERT_GT(Lit(playing, kStrip), 200) << "the strip's hearts and counters are drawn in play";
    EXPECT_EQ(Lit(playing, kMenuPanel), 0) << "no menu yet";

    NMenuMgr* const menus = NMenuMgr::GetInstance();
    ASSERT_NO_FATAL_FAILURE(TapKey(SDL_SCANCODE_ESCAPE));
    ASSERT_FALSE(menus->IsEmpty()) << "Escape paused the game";
    std::vector<uint32_t> const paused = PassesUntilSettled();
    EXPECT_GT(Count(paused, kMenuPanel.x, kMenuPanel.y, kMenuPanel.w, kMenuPanel.h, White), 200) << "the pause menu's items are drawn";
    EXPECT_EQ(Lit(paused, kStrip), 0) << "nothing of the HUD shows under the pause menu";
    EXPECT_EQ(Hearts(paused, 3), "EEE");

    // Down to "Options", then Return.
    NGameMenu* const pause = menus->GetTopMenu();
    ASSERT_NE(pause, nullptr);
    ASSERT_NO_FATAL_FAILURE(TapKey(SDL_SCANCODE_DOWN));
    ASSERT_TRUE(pause->GetSelectedId() == NHashedString("Options")) << "Down moved to Options, and only there";
    ASSERT_NO_FATAL_FAILURE(TapKey(SDL_SCANCODE_RETURN));
    std::vector<uint32_t> const options = PassesUntilSettled();
    ASSERT_NE(menus->GetTopMenu(), pause) << "the options menu opened";
    EXPECT_GT(Count(options, kOptionsColumn.x, kOptionsColumn.y, kOptionsColumn.w, kOptionsColumn.h, White), 200) << "the options menu's items are drawn";
    EXPECT_EQ(Lit(options, kStrip), 0) << "nothing of the HUD shows under the options menu";

    // Escape backs out of both; the strip comes back with play.
    ASSERT_NO_FATAL_FAILURE(TapKey(SDL_SCANCODE_ESCAPE));
    PassesUntilSettled();
    ASSERT_EQ(menus->GetTopMenu(), pause) << "back on the pause menu";
    ASSERT_NO_FATAL_FAILURE(TapKey(SDL_SCANCODE_ESCAPE));
    std::vector<uint32_t> const back = PassesUntilSettled();
    ASSERT_TRUE(menus->IsEmpty()) << "back to play";
    EXPECT_EQ(Hearts(back, 3), "FEE");
    EXPECT_GT(Lit(back, kStrip), 200);
    if (HasFailure()) {
        SaveShot(playing, "hud_playing");
        SaveShot(paused, "hud_paused");
        SaveShot(options, "hud_options");
        SaveShot(back, "hud_back");
    }
}
}  // namespace
