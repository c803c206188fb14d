// The screens a player meets in play, opened in the started program at common window sizes and read back
// from the console picture (the 256 by 240 "Clean Frame" every window size scales): the HUD over a room,
// a conversation with each kind of speaker (a narrator, a shop, an inn), the status screen's pages with
// several items carried, each land's title card (and its room's water, drawn where the hero swims without
// taking the land's colours) and the game-over card, and the save-slot screen with saves in all three
// slots and each hero chosen. On each, every text line and icon lies on the screen and inside its panel,
// no panel covers the HUD band, and no raw string key is drawn. With QUENOR_SAVE_SHOTS set the frames are
// kept in /tmp as "play_<screen>_<width>.ppm" (and the window as "window_<screen>_<width>.ppm") to be
// looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "EquipmentComponent.h"
#include "HUDComponent.h"
#include "NAnimComponent.h"
#include "NDataComponent.h"
#include "NDialogBackdrop.h"
#include "NDialogConsumerComponent.h"
#include "NDialogProviderComponent.h"
#include "NEntityFactory.h"
#include "NFont.h"
#include "NFrobComponent.h"
#include "NHealthComponent.h"
#include "NMenuMgr.h"
#include "NNameComponent.h"
#include "NRenderableComponent.h"
#include "NRenderableInst.h"
#include "NRenderPassInterface.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "NSpriteComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "QuenorGameRunFixture.h"
#include "Staging_Common.h"
#include "Staging_GameOver.h"
#include "Staging_LevelTitleCard.h"
#include "SwimComponent.h"
#include "ThreeSlot.h"
#include "World.h"
#include "WorldComponent.h"
#include "support/CapturedShaderParam.h"
#include "support/FontQueue.h"
#include "support/FrameReadBack.h"
#include "support/MenuBoxes.h"
#include "support/PushedKeys.h"

namespace {

using test_support::Describe;
using test_support::Inside;
using test_support::Overlap;
using Box = test_support::MenuBox;

// The console picture: 256 by 240 pixels, the HUD in its top 32 rows and the room view below it.
constexpr float kConsoleWidth = 256.0f;
constexpr float kConsoleHeight = 240.0f;
constexpr float kHUDBand = 32.0f;
Box const kScreen{0.0f, 0.0f, kConsoleWidth, kConsoleHeight, "screen"};
Box const kHUD{0.0f, 0.0f, kConsoleWidth, kHUDBand, "HUD band"};
constexpr int kFrameWidth = 256;
constexpr int kCardFramesBetweenLooks = 3;  // a staged card is read back every fourth frame
constexpr int kFrameHeight = 240;
// Every grey of the console palette has three equal channels; a pixel whose channels spread wider is of a hue.
constexpr int kGreySpread = 8;
// The light in the water may take the hue from a band of the room (about an eighth of it); what is left of
// the room's colours under the water is at least this share of what it shows dry.
constexpr float kColourKeptUnderWater = 0.75f;

// How many pixels of the room view (below the HUD band) of a console picture are of a hue, not a grey.
int HuedRoomPixels(std::vector<uint32_t> const& frame) {
    int hued = 0;
    for (size_t p = static_cast<size_t>(kHUDBand) * kFrameWidth; p < frame.size(); ++p) {
        int const r = static_cast<int>(frame[p] >> 16 & 0xFF), g = static_cast<int>(frame[p] >> 8 & 0xFF), b = static_cast<int>(frame[p] & 0xFF);
        if (std::max({r, g, b}) - std::min({r, g, b}) > kGreySpread) ++hued;
    }
    return hued;
}

// The game, keeping each frame's texts of the pixel font with their laid-out rectangles (the font empties
// its queue as it draws) and, while asked to, the console picture it drew.
class ReadBackGame : public QuenorGame {
public:
    std::vector<Box> texts;
    std::vector<uint32_t> picture;  // as drawn
    std::vector<uint32_t> faded;    // through the palette fade (and the decoder's colours on the television), as the player sees it
    std::vector<uint32_t> window;   // the window's back buffer, kept only for the pictures to look at
    bool readBack = false;
    void Render() override {
        texts = test_support::QueuedTextBoxes(GameInGameFont);
        QuenorGame::Render();
        if (!readBack) return;
        picture = test_support::ReadRenderTargetTopDown(test_support::FindRenderTarget("Clean Frame"));
        if (getenv("QUENOR_SAVE_SHOTS") != nullptr) {
            NRenderer const* const renderer = NRenderer::GetInstance();
            window = test_support::ReadBackFrameTopDown(renderer->backBufferWidth, renderer->backBufferHeight);
        }
        // The television fades the picture in its NTSC pass, and leaves the fade pass out.
        auto const* const fadePass = NRenderer::GetInstance()->GetRenderPass<NRenderPassInterface>(NHashedString("Fade Setter"));
        faded = test_support::ReadRenderTargetTopDown(test_support::FindRenderTarget(fadePass != nullptr && fadePass->visible ? "Fade Frame" : "NTSC Frame"));
    }
};

struct WindowSize {
    int width, height;
};

class PlayScreens : public QuenorGameRunTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    void StartAtSize() {
        WindowSize const size = GetParam();
        watched = new ReadBackGame();
        ASSERT_NO_FATAL_FAILURE(Start("FixedSeed: 20261213\r\nFixedEngineFPS: 60\r\nFixedGameFPS: 60\r\nMinGameFPS: 0\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: " + std::to_string(size.width) +
                                          "\r\nHeightWindowed: " + std::to_string(size.height) + "\r\nDelayPresentation: true\r\n",
                                      watched));
        ASSERT_EQ(game->GameWidth, size.width);
        ASSERT_EQ(game->GameHeight, size.height);
        // The picture as play shows it on the window: the screen groups of the game, the final pass open.
        game->fadeOutLevel = 1.0f;
        game->SetUpScreenGroups();
        game->ApplyHighPerfMode();
    }
    void NewGame() {
        ASSERT_NO_FATAL_FAILURE(StartAtSize());
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        test_support::WatchPushedKeys();
        Passes(30);
    }

    void Passes(int count) {
        for (int i = 0; i < count; ++i) game->RunPass();
    }
    // One more pass, read back: the console picture and the texts of that frame.
    void Look() {
        watched->readBack = true;
        game->RunPass();
        watched->readBack = false;
    }

    NDialogConsumerComponent* Talk() const { return game->PlayerEntity->GetComponent<NDialogConsumerComponent>(); }
    // Passes until the conversation's page is written out and the next press is taken.
    bool Settled() {
        NDialogConsumerComponent* const talk = Talk();
        return RunUntil([talk] {
            int const page = NDialogConsumerComponent::CharacterCount(talk->dialogText) - NDialogConsumerComponent::CharacterCount(talk->remainder);
            return talk->IsShown() && talk->revealed >= page && talk->CanAdvance() && !(talk->transitionTimer > 0.0f);
        });
    }
    // The option of that text selected with the arrow keys; false when it is not offered.
    bool SelectOption(std::string const& text) {
        NDialogConsumerComponent* const talk = Talk();
        for (int press = 0; press < 12; ++press) {
            NUtilVector<DialogOption> const& options = talk->GetOptions();
            if (talk->selected >= 0 && static_cast<uint32_t>(talk->selected) < options.count &&
                std::string(options[static_cast<uint32_t>(talk->selected)].text.text).compare(0, text.size(), text) == 0)
                return true;
            Tap(SDL_SCANCODE_DOWN);
            Passes(2);
        }
        return false;
    }

    // The panels of the dialog box as drawn this frame, in console pixels.
    static std::vector<Box> DialogPanels() {
        std::vector<Box> panels;
        NDialogBackdrop* const backdrop = Backdrop();
        if (backdrop == nullptr) return panels;
        for (NUtilMapIter<DialogPlacement, NHashedString> it(backdrop->placements); it.valid(); it.next()) {
            NRenderableInst* const panel = backdrop->GetPanel(it.node->key);
            if (panel == nullptr || !panel->visible) continue;
            DialogPlacement const& p = it.node->value;
            // Fractions of the 256 by 208 room view, which begins below the HUD band.
            float const left = p.x * NDialogBackdrop::kViewWidth;
            float const top = p.y * NDialogBackdrop::kViewHeight + kHUDBand;
            panels.push_back(Box{left, top, left + p.width * NDialogBackdrop::kViewWidth, top + p.height * NDialogBackdrop::kViewHeight,
                                 std::string("panel ") + it.node->key.GetString()});
        }
        return panels;
    }
    static NDialogBackdrop* Backdrop() {
        QuenorGame* const g = QuenorGame::GetInstance();
        auto* const node = g != nullptr ? g->namedEntities.find(NHashedString("Dialog Backdrop")) : nullptr;
        return node != nullptr ? dynamic_cast<NDialogBackdrop*>(node->value) : nullptr;
    }

    // Where an item icon of the open conversation is drawn, when it is shown, in console pixels: the corners
    // of the sprite's quad through the matrix it is drawn with in the room view (the dialog's view, 256 by
    // 208 pixels below the HUD band, where its camera maps one unit to one pixel).
    bool ShownIcon(Box& out) const {
        NDialogProviderComponent* const provider = Talk()->GetProvider();
        NEntity* const icon = provider != nullptr ? provider->GetItemIconEntity() : nullptr;
        NSpriteComponent* const sprite = icon != nullptr ? icon->GetComponent<NSpriteComponent>() : nullptr;
        NRenderableComponent* const shown = icon != nullptr ? icon->GetComponent<NRenderableComponent>() : nullptr;
        if (sprite == nullptr || shown == nullptr || !shown->IsAnyVisible()) return false;
        NRenderer* const renderer = NRenderer::GetInstance();
        NRenderViewport const viewport = renderer->viewport;
        int const width = renderer->targetWidth, height = renderer->targetHeight;
        renderer->viewport = NRenderViewport();
        renderer->viewport.Y = kHUDBand / kConsoleHeight;
        renderer->viewport.H = 1.0f - kHUDBand / kConsoleHeight;
        renderer->targetWidth = kFrameWidth;
        renderer->targetHeight = kFrameHeight;
        NMatrix const m = sprite->GetWorldViewProjection();
        renderer->viewport = viewport;
        renderer->targetWidth = width;
        renderer->targetHeight = height;
        float xs[2], ys[2];
        for (int k = 0; k < 2; ++k) {
            float const c = k == 0 ? -0.5f : 0.5f;  // the sprite quad's corners
            NVec3 const clip = test_support::TransformPoint(m, c, c);
            xs[k] = (clip.x + 1.0f) * 0.5f * kConsoleWidth;
            ys[k] = kHUDBand + (1.0f - clip.y) * 0.5f * (kConsoleHeight - kHUDBand);
        }
        out = Box{std::min(xs[0], xs[1]), std::min(ys[0], ys[1]), std::max(xs[0], xs[1]), std::max(ys[0], ys[1]), "item icon"};
        return true;
    }

    void Keep(std::string const& name, bool faded = false) {
        if (getenv("QUENOR_SAVE_SHOTS") == nullptr) return;
        WindowSize const size = GetParam();
        test_support::WritePPM("/tmp/play_" + name + "_" + std::to_string(size.width) + ".ppm", faded ? watched->faded : watched->picture, kFrameWidth, kFrameHeight);
        // The window as the player sees it, the console picture scaled onto the screen.
        NRenderer const* const renderer = NRenderer::GetInstance();
        test_support::WritePPM("/tmp/window_" + name + "_" + std::to_string(size.width) + ".ppm", watched->window, renderer->backBufferWidth, renderer->backBufferHeight);
    }

    // The problems every screen is checked for: each text on the console screen and no raw string key.
    std::vector<std::string> CommonProblems() const {
        std::vector<std::string> problems;
        if (watched->picture.size() != static_cast<size_t>(kFrameWidth) * kFrameHeight) problems.push_back("the console picture was not read back");
        for (Box const& text : watched->texts) {
            if (!Inside(text, kScreen)) problems.push_back("leaves the screen: " + Describe(text));
            if (test_support::IsMissingStringText(text.what)) problems.push_back("a raw string key is drawn: " + text.what);
        }
        return problems;
    }

    // Whether the picture shows a panel's frame where it is placed: the frame's white line runs one pixel
    // inside its top and bottom edges (the corners are rounded: only the straight part is read).
    bool FramedAt(Box const& panel) const {
        int const left = static_cast<int>(panel.left) + 8;
        int const right = static_cast<int>(panel.right) - 8;
        int lit = 0, read = 0;
        for (int const y : {static_cast<int>(panel.top) + 1, static_cast<int>(panel.bottom) - 2}) {
            if (y < 0 || y >= kFrameHeight) return false;
            for (int x = std::max(left, 0); x < std::min(right, kFrameWidth); ++x, ++read) {
                uint32_t const p = watched->picture[static_cast<size_t>(y) * kFrameWidth + x];
                if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) ++lit;
            }
        }
        return read > 0 && lit * 10 >= read * 9;
    }

    // A conversation's frame: the box below the HUD band and on the screen, every text below the band in a
    // panel, the item icon, when shown, inside a panel too.
    std::vector<std::string> ConversationProblems() const {
        std::vector<std::string> problems = CommonProblems();
        std::vector<Box> const panels = DialogPanels();
        if (panels.empty()) problems.push_back("no panel is drawn");
        for (Box const& panel : panels) {
            if (!Inside(panel, kScreen)) problems.push_back("a panel leaves the screen: " + Describe(panel));
            if (Overlap(panel, kHUD)) problems.push_back("a panel covers the HUD: " + Describe(panel));
            if (problems.empty() && !FramedAt(panel)) problems.push_back("the picture shows no frame where the panel is placed: " + Describe(panel));
        }
        auto inAPanel = [&panels](Box const& b) {
            for (Box const& panel : panels) {
                if (Inside(b, panel)) return true;
            }
            return false;
        };
        for (Box const& text : watched->texts) {
            if (text.top < kHUDBand) continue;  // the HUD's own lines
            if (!inAPanel(text)) problems.push_back("is in no panel: " + Describe(text));
        }
        Box icon{};
        if (ShownIcon(icon) && !inAPanel(icon)) problems.push_back("is in no panel: " + Describe(icon));
        return problems;
    }

    // A staged card over the hidden scene: its lines on the screen, and nothing lit but its lines in the
    // picture the player sees (through the palette fade).
    std::vector<std::string> CardProblems() const {
        std::vector<std::string> problems = CommonProblems();
        if (watched->faded.size() != watched->picture.size()) problems.push_back("the faded picture was not read back");
        if (problems.empty()) {
            int stray = 0;
            for (int y = 0; y < kFrameHeight; ++y) {
                for (int x = 0; x < kFrameWidth; ++x) {
                    uint32_t const p = watched->faded[static_cast<size_t>(y) * kFrameWidth + x];
                    if (p == 0) continue;
                    bool onText = false;
                    for (Box const& text : watched->texts) {
                        onText = onText || (x >= text.left - 1 && x < text.right + 1 && y >= text.top - 1 && y < text.bottom + 1);
                    }
                    if (!onText) ++stray;
                }
            }
            if (stray > 0) problems.push_back(std::to_string(stray) + " pixels lit away from the card's lines");
        }
        return problems;
    }

    // Whether any pixel of the picture the player sees is lit: a card's lines show at some look of it.
    bool AnyLit() const {
        return std::any_of(watched->faded.begin(), watched->faded.end(), [](uint32_t p) { return (p & 0xFFFFFFu) != 0; });
    }

    std::string Where() const { return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) + ", "; }
    void Report(std::string const& screen, std::vector<std::string> const& problems) {
        for (std::string const& problem : problems) ADD_FAILURE() << Where() << screen << ": " << problem;
    }

    NEntity* Named(char const* name) const {
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NNameComponent const* const n = game->gameEntities[i]->GetComponent<NNameComponent>();
            if (n != nullptr && n->name == NHashedString(name)) return game->gameEntities[i];
        }
        return nullptr;
    }

    // A keeper as the generator builds one into a shop or an inn, standing beside the hero.
    NEntity* KeeperBesideTheHero(char const* definition, char const* mixIn) {
        NUtilVector<NHashedString> definitions;
        definitions.push(NHashedString(definition));
        definitions.push(NHashedString(mixIn));
        NEntity* const keeper = NEntityFactory::BuildEntity<NEntity>(definitions, NHandle(), 0xFFFFFFFFu);
        if (keeper == nullptr) return nullptr;
        World::GetLinks().addGameEntity(keeper);
        NVec3 const at = game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        NSpatialComponent* const spot = keeper->GetComponent<NSpatialComponent>();
        spot->Game_Curr.Position = NVec3(at.x + 12.0f, at.y, at.z);
        spot->ResetInterpolation();
        return keeper;
    }

    // Beside the speaker, Interact, and the first page written out.
    void TalkTo(NEntity* speaker) {
        ASSERT_NE(speaker, nullptr);
        ASSERT_TRUE(World::GetLinks().placePlayerAt(speaker->GetHandle()));
        Passes(10);
        ASSERT_EQ(game->PlayerEntity->GetComponent<NFrobComponent>()->FrobTarget, speaker->GetHandle()) << "the speaker is within reach";
        Tap(SDL_SCANCODE_E);
        ASSERT_TRUE(Talk()->IsShown()) << "Interact opens the conversation";
        ASSERT_TRUE(Settled());
    }
    // Escape ends a conversation.
    void EndTalk() {
        ASSERT_TRUE(RunUntil([this] { return Talk()->CanCancel(); }, 600));
        Tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(RunUntil([this] { return !Talk()->IsShown(); }, 600));
        Passes(5);
    }
    // The conversation's page read back and checked.
    void CheckConversation(std::string const& screen) {
        Look();
        Keep(screen);
        Report(screen, ConversationProblems());
    }

    ReadBackGame* watched = nullptr;
};

// The HUD over a room and a conversation with each kind of speaker: the start room's narrator, a shop's
// keeper (her greeting and her wares, each with its icon), an inn's keeper.
TEST_P(PlayScreens, TheHUDAndEveryKindOfConversationKeepTheirLinesInsideTheirPanels) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    // Hearts lost, so that the HUD shows full, half and empty ones.
    NHealthComponent* const health = game->PlayerEntity->GetComponent<NHealthComponent>();
    ASSERT_NE(health, nullptr);
    health->Health = health->MaxHealth - 3.0f;
    Passes(5);
    Look();
    Keep("hud");
    std::vector<std::string> problems = CommonProblems();
    for (Box const& text : watched->texts) {
        if (text.top < 0.0f || text.top >= kHUDBand) problems.push_back("a HUD line is not in the band: " + Describe(text));
    }
    // Nothing of the HUD reaches into the room: the room's top rows are the same with the HUD hidden.
    std::vector<uint32_t> const withHUD = watched->picture;
    HUDComponent* const hud = game->PlayerEntity->GetComponent<HUDComponent>();
    ASSERT_NE(hud, nullptr);
    hud->AddSuppression(HUDComponent::ActionSuppression());
    Look();
    hud->RemoveSuppression(HUDComponent::ActionSuppression());
    int changed = 0;
    for (size_t i = static_cast<size_t>(kHUDBand) * kFrameWidth; i < static_cast<size_t>(kHUDBand + 4) * kFrameWidth && i < withHUD.size(); ++i) {
        if (withHUD[i] != watched->picture[i]) ++changed;
    }
    if (changed > 0) problems.push_back("the HUD draws over " + std::to_string(changed) + " pixels of the room's top rows");
    // The lost hearts show as outlines: the band holds lit pixels of the empty heart's colour, the light grey
    // of its outline, beside the red of the full ones.
    int outline = 0;
    for (size_t i = 0; i < static_cast<size_t>(kHUDBand) * kFrameWidth && i < withHUD.size(); ++i) {
        if (withHUD[i] == 0xBCBCBCu) ++outline;
    }
    if (outline < 10) problems.push_back("no empty heart's outline shows in the HUD");
    Report("hud", problems);

    ASSERT_NO_FATAL_FAILURE(TalkTo(Named("City Lamplighter")));
    ASSERT_NO_FATAL_FAILURE(CheckConversation("narrator"));
    // Its second page, the advice.
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Settled());
    ASSERT_NO_FATAL_FAILURE(CheckConversation("narrator_advice"));
    ASSERT_NO_FATAL_FAILURE(EndTalk());

    game->PlayerEntity->GetComponent<NDataComponent>()->SetDatum(NHashedString("Coins"), GenericData(static_cast<int32_t>(500)));
    ASSERT_NO_FATAL_FAILURE(TalkTo(KeeperBesideTheHero("Quenor Shopkeeper.ndd", "QK_Vendor.ndd")));
    ASSERT_NO_FATAL_FAILURE(CheckConversation("shop"));
    Tap(SDL_SCANCODE_RETURN);  // Buy
    ASSERT_TRUE(Settled());
    ASSERT_NO_FATAL_FAILURE(CheckConversation("shop_wares"));
    Tap(SDL_SCANCODE_DOWN);
    ASSERT_TRUE(Settled());
    ASSERT_NO_FATAL_FAILURE(CheckConversation("shop_wares_second"));
    ASSERT_NO_FATAL_FAILURE(EndTalk());

    ASSERT_NO_FATAL_FAILURE(TalkTo(KeeperBesideTheHero("Quenor Innkeeper.ndd", "QK_Healer.ndd")));
    ASSERT_NO_FATAL_FAILURE(CheckConversation("inn"));
    ASSERT_NO_FATAL_FAILURE(EndTalk());
}

// The status screen (Tab) with several items carried: its first page, the items page with the first and
// a later item selected, what equipping and putting away says, and the legacy page.
TEST_P(PlayScreens, EveryPageOfTheStatusScreenKeepsItsLinesAndIconsInsideItsPanels) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    EquipmentComponent* const gear = game->PlayerEntity->GetComponent<EquipmentComponent>();
    ASSERT_NE(gear, nullptr);
    for (char const* item : {"Sword", "Dagger", "Herb", "Bomb"}) gear->AddToInventory(NString(item));
    gear->Equip(NString("Sword"));
    Passes(5);

    Tap(SDL_SCANCODE_TAB);
    ASSERT_TRUE(Talk()->IsShown()) << "Tab opens the status screen";
    ASSERT_TRUE(Settled());
    ASSERT_NO_FATAL_FAILURE(CheckConversation("status"));

    ASSERT_TRUE(SelectOption("Items"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Settled());
    ASSERT_GE(Talk()->GetNumOptions(), 3) << "the carried items are listed";
    ASSERT_NO_FATAL_FAILURE(CheckConversation("status_items"));
    Tap(SDL_SCANCODE_DOWN);
    ASSERT_TRUE(Settled());
    ASSERT_NO_FATAL_FAILURE(CheckConversation("status_items_second"));
    Tap(SDL_SCANCODE_UP);
    ASSERT_TRUE(Settled());
    // The equipped sword chosen: it is put away.
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Settled());
    ASSERT_NO_FATAL_FAILURE(CheckConversation("status_put_away"));
    ASSERT_NO_FATAL_FAILURE(EndTalk());

    Tap(SDL_SCANCODE_TAB);
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(SelectOption("Legacy"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Settled());
    ASSERT_NO_FATAL_FAILURE(CheckConversation("status_legacy"));
    ASSERT_NO_FATAL_FAILURE(EndTalk());
}

// Each land's title card, as a new game or the way on opens it, and the game-over card: their lines on
// the screen and nothing else lit behind them. Behind each card, the land's room shows its water exactly
// where the hero swims.
TEST_P(PlayScreens, EachLandsTitleCardAndTheGameOverCardShowOnlyTheirLinesAndEachLandShowsItsWater) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    ASSERT_GE(game->world.maps.count, 4u);
    for (uint32_t i = 0; i < game->world.maps.count; ++i) {
        if (game->GetWorldComponent()->CurLoc.Map != game->world.maps[i].campaignName) {
            ASSERT_TRUE(TravelToMap(*game, static_cast<int>(i)));
            game->SpawnPendingEntityInstances(false);
        }
        subroutines->AddSubroutine(new Staging_LevelTitleCard(true, false, Staging_LevelTitleCard::PackageMap(), -1.0f), NHashedString(), -1);
        NSubroutine* const card = subroutines->FindSubroutine(NHashedString("Level Title Card"));
        ASSERT_NE(card, nullptr);
        // The card's frames, the fades too, show only its lines: every few frames is read, as a panel behind
        // a card would stand there for many.
        std::string const name = std::string("card_") + game->world.maps[i].campaignName.GetString();
        bool kept = false, lit = false;
        while (subroutines->FindSubroutine(NHashedString("Level Title Card")) != nullptr) {
            Passes(kCardFramesBetweenLooks);
            if (subroutines->FindSubroutine(NHashedString("Level Title Card")) == nullptr) break;
            Look();
            lit = lit || AnyLit();
            std::vector<std::string> const problems = CardProblems();
            if (!problems.empty() || (!kept && card->GetElapsedTime() > 1.0f)) {
                Keep(name, true);
                kept = true;
                Report(name + " at " + std::to_string(card->GetElapsedTime()) + " s", problems);
                if (!problems.empty()) break;
            }
        }
        EXPECT_TRUE(lit) << Where() << name << ": the card's lines never showed in the picture the player sees";
        subroutines->StopAllSubroutinesNow();
        Passes(2);

        // The land's room: the water is drawn over it exactly when the hero swims in it (at half speed), and
        // the flooded lands, whose maps are under water, are both.
        Staging::RestoreScene();
        Staging::SetFade(0.0f);
        Passes(2);
        SwimComponent const* const swim = game->PlayerEntity->GetComponent<SwimComponent>();
        ASSERT_NE(swim, nullptr);
        EXPECT_EQ(swim->bInWater, game->world.underwater) << name << ": the hero swims where the map is under water";
        Look();
        std::vector<uint32_t> const withWater = watched->picture;
        std::vector<uint32_t> const seenWithWater = watched->faded;
        Keep(name + "_room", true);
        // The same moment drawn again without the water (no step between: nothing else moves).
        bool const shown = game->UnderwaterQuad->visible;
        game->UnderwaterQuad->visible = false;
        watched->readBack = true;
        watched->Render();
        watched->readBack = false;
        game->UnderwaterQuad->visible = shown;
        bool drawn = false;
        for (size_t p = static_cast<size_t>(kHUDBand) * kFrameWidth; p < withWater.size() && !drawn; ++p) drawn = withWater[p] != watched->picture[p];
        EXPECT_EQ(drawn, swim->bInWater) << name << ": water is drawn over the room exactly when the hero swims in it";
        // Under the water the land keeps its own colours in the picture the player sees: the palette turns
        // a wash that takes a warm room's hue away into plain grey walls.
        int const huedDry = HuedRoomPixels(watched->faded), huedWet = HuedRoomPixels(seenWithWater);
        EXPECT_GT(huedDry, kFrameWidth * 8) << Where() << name << ": the room shows the land's colours";
        EXPECT_GE(huedWet, kColourKeptUnderWater * static_cast<float>(huedDry))
            << Where() << name << ": the room's colours under the water (" << huedWet << " pixels of a hue, " << huedDry << " without the water)";
    }

    subroutines->AddSubroutine(new Staging_GameOver(), NHashedString("Game Over Card"), -1);
    bool kept = false, lit = false;
    while (NSubroutine* const card = subroutines->FindSubroutine(NHashedString("Game Over Card"))) {
        float const t = card->GetElapsedTime();
        Look();
        lit = lit || AnyLit();
        Passes(kCardFramesBetweenLooks);
        std::vector<std::string> const problems = CardProblems();
        if (!problems.empty() || (!kept && t > 1.0f)) {
            Keep("game_over", true);
            kept = true;
            Report("game over at " + std::to_string(t) + " s", problems);
            if (!problems.empty()) break;
        }
    }
    EXPECT_TRUE(lit) << Where() << "the game-over card's lines never showed in the picture the player sees";
}

// The save-slot screen with a save in every slot (each left as a player leaves a run, through the end of
// its session), and each of the five heroes chosen with the arrow keys: every row and the hero's panel lie
// on the screen, the hero's name shows, and no raw string key is drawn.
TEST_P(PlayScreens, TheSaveSlotScreenWithEverySlotSavedShowsEachHeroOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    // The run left in each slot in turn, as the end of a session writes a slot's save.
    for (char const* slot : {"slot1", "slot2", "slot3"}) {
        game->CurrentProfile = NHashedString(slot);
        game->EndGame();
        ASSERT_TRUE(game->CheckPersistentMetadata(NHashedString(slot))) << slot << " holds a save";
    }
    game->ResetGame(true);
    subroutines->StopAllSubroutinesNow();
    // What the title's Play does: the screen starts under its name.
    NMenuMgr::GetInstance()->DeleteAllMenus();
    subroutines->AddSubroutine(new ThreeSlot(), NHashedString(ThreeSlot::kSubroutineName), -1);
    auto screen = [subroutines] { return static_cast<ThreeSlot*>(subroutines->FindSubroutine(NHashedString(ThreeSlot::kSubroutineName))); };
    ASSERT_TRUE(RunUntil([&] { return screen() != nullptr && screen()->elapsedTime > ThreeSlot::kFadeInEnd + 0.1f; }));
    for (int k = 0; k < ThreeSlot::kSlotCount; ++k) ASSERT_TRUE(screen()->SlotHasData(k)) << "slot " << k + 1;

    char const* const heroes[ThreeSlot::kCharacterCount] = {"Pellin", "Starling", "Grackle", "Thrush", "Wayfarer"};
    for (int hero = 0; hero < ThreeSlot::kCharacterCount; ++hero) {
        ASSERT_EQ(screen()->selectedCharacter, hero);
        Passes(2);
        Look();
        std::string const name = std::string("slots_") + heroes[hero];
        if (hero == 0) Keep(name, true);
        std::vector<std::string> problems = CommonProblems();
        bool named = false;
        for (Box const& text : watched->texts) named = named || text.what == heroes[hero];
        if (!named) problems.push_back(std::string("the hero's name is not drawn: ") + heroes[hero]);
        Report(name, problems);
        Tap(SDL_SCANCODE_RIGHT);
    }
}

INSTANTIATE_TEST_SUITE_P(CommonSizes, PlayScreens, ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}, WindowSize{1024, 768}),
                         [](::testing::TestParamInfo<WindowSize> const& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
