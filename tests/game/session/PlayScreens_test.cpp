// The screens a player meets in play, opened in the started program at common window sizes and read back
// from the console picture (the 256 by 240 "Clean Frame" every window size scales): the HUD over a room,
// a conversation with each kind of speaker (a narrator, a shop, an inn), the status screen's pages with
// several items carried, each land's title card (and its room's water, drawn where the hero swims without
// taking the land's colours) and the game-over card, and the save-slot screen with saves in its slots, a
// damaged one among them, and each hero chosen; and the pause menu, its pages and its question over the
// room. On each, every text line and icon lies on the screen and inside its panel, no panel covers the
// HUD band or comes near the screen's edges (the television's glass hides its lower rows), every panel
// holds its text and no text is cut at its edge, the room never shows between the words of a box, an item's
// icon keeps clear of its description, the ammunition's icon stands level with its digits, and no raw
// string key is drawn. With QUENOR_SAVE_SHOTS set the frames are kept in /tmp as
// "play_<screen>_<width>.ppm" (and the window as "window_<screen>_<width>.ppm") to be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "CreditsMenu.h"
#include "EquipmentComponent.h"
#include "HUDComponent.h"
#include "NAnimComponent.h"
#include "NDataComponent.h"
#include "NDefaultMessageBoxMenu.h"
#include "NDialogBackdrop.h"
#include "NDialogConsumerComponent.h"
#include "NDialogProviderComponent.h"
#include "NEntityFactory.h"
#include "NFont.h"
#include "NFrobComponent.h"
#include "NHealthComponent.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"
#include "NNameComponent.h"
#include "NPlayerProfile.h"
#include "NRenderableComponent.h"
#include "NRenderableInst.h"
#include "NRenderPassInterface.h"
#include "NRenderer.h"
#include "NSavedGame.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"
#include "NSpriteComponent.h"
#include "NStringMgr.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "QuenorTitleScreenMenu.h"
#include "QuenorGameRunFixture.h"
#include "Staging_Common.h"
#include "Staging_GameOver.h"
#include "Staging_LevelTitleCard.h"
#include "SwimComponent.h"
#include "ThreeSlot.h"
#include "ThreeSlotNotices.h"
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
// Where a panel may stand: eight pixels in from the sides, below the HUD band, and clear of the lowest
// sixteen rows, which the television's glass curves away at its corners.
Box const kSafeArea{8.0f, kHUDBand, kConsoleWidth - 8.0f, kConsoleHeight - 16.0f, "safe area"};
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
    struct Queued {
        std::string text;  // as queued, inline images whole
        float x, y;
    };
    std::vector<Box> texts;
    std::vector<Queued> queued;
    std::vector<std::string> cut;  // texts their own layout does not hold whole
    std::vector<uint32_t> picture;  // as drawn
    std::vector<uint32_t> faded;    // through the palette fade (and the decoder's colours on the television), as the player sees it
    std::vector<uint32_t> window;   // the window's back buffer, kept only for the pictures to look at
    bool readBack = false;
    bool readWindow = false;  // the window's back buffer kept as well
    void Render() override {
        texts = test_support::QueuedTextBoxes(GameInGameFont);
        cut = test_support::CutQueuedTexts(GameInGameFont);
        queued.clear();
        if (GameInGameFont != nullptr) {
            for (uint32_t i = 0; i < GameInGameFont->queue.count; ++i) {
                queued.push_back(Queued{test_support::TextBytes(GameInGameFont->queue[i].text), GameInGameFont->queue[i].x, GameInGameFont->queue[i].y});
            }
        }
        QuenorGame::Render();
        if (!readBack) return;
        picture = test_support::ReadRenderTargetTopDown(test_support::FindRenderTarget("Clean Frame"));
        if (readWindow || getenv("QUENOR_SAVE_SHOTS") != nullptr) {
            NRenderer const* const renderer = NRenderer::GetInstance();
            window = test_support::ReadBackFrameTopDown(renderer->backBufferWidth, renderer->backBufferHeight);
        }
        faded = test_support::ReadSeenConsolePicture();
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
        ASSERT_NO_FATAL_FAILURE(StartInWindow(size.width, size.height, "FixedSeed: 20261213\r\nFixedEngineFPS: 60\r\nFixedGameFPS: 60\r\nMinGameFPS: 0\r\n", watched));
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

    // A conversation's frame: the box below the HUD band, inside the safe area and framed where it is
    // placed, every text below the band in a panel and drawn whole, every panel holding a text (or the item
    // icon), the item icon, when shown, inside a panel too and clear of its description.
    std::vector<std::string> ConversationProblems() const {
        std::vector<std::string> problems = CommonProblems();
        std::vector<Box> const panels = DialogPanels();
        if (panels.empty()) problems.push_back("no panel is drawn");
        for (Box const& panel : panels) {
            if (!Inside(panel, kScreen)) problems.push_back("a panel leaves the screen: " + Describe(panel));
            if (Overlap(panel, kHUD)) problems.push_back("a panel covers the HUD: " + Describe(panel));
            if (!Inside(panel, kSafeArea)) problems.push_back("a panel comes nearer the screen's edge than the safe area allows: " + Describe(panel));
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
        for (std::string const& text : watched->cut) problems.push_back("is cut at its panel's edge: \"" + text + "\"");
        Box icon{};
        bool const iconShown = ShownIcon(icon);
        if (iconShown && !inAPanel(icon)) problems.push_back("is in no panel: " + Describe(icon));
        for (Box const& panel : panels) {
            bool holds = iconShown && Inside(icon, panel);
            for (Box const& text : watched->texts) holds = holds || (text.right > text.left && Inside(text, panel));
            if (!holds) problems.push_back("a panel shows nothing: " + Describe(panel));
        }
        if (iconShown) {
            for (std::string const& problem : IconProblems(icon)) problems.push_back(problem);
        }
        return problems;
    }

    static bool Bright(uint32_t p) { return ((p >> 16) & 0xFF) >= 200 && ((p >> 8) & 0xFF) >= 200 && (p & 0xFF) >= 200; }
    static int Luma(uint32_t p) { return static_cast<int>(((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10; }
    uint32_t Pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= kFrameWidth || y >= kFrameHeight) return 0;
        return watched->picture[static_cast<size_t>(y) * kFrameWidth + static_cast<size_t>(x)];
    }

    // The item icon: drawn (not lost in the box's dark fill) and with a clear column between its picture
    // and the first letter of the description beside it.
    std::vector<std::string> IconProblems(Box const& icon) const {
        std::vector<std::string> problems;
        int const left = static_cast<int>(std::lround(icon.left)), top = static_cast<int>(std::lround(icon.top));
        int const right = static_cast<int>(std::lround(icon.right)), bottom = static_cast<int>(std::lround(icon.bottom));
        uint32_t const fill = Pixel(left, top);  // every icon leaves its cell's corners clear
        int drawn = 0, shown = 0, pictureRight = -1;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                uint32_t const p = Pixel(x, y);
                if (p == fill) continue;
                ++drawn;
                pictureRight = std::max(pictureRight, x);
                if (std::abs(Luma(p) - Luma(fill)) > 40) ++shown;
            }
        }
        // Most of a picture stands out from the fill: a dark outline, not a dark body.
        if (drawn == 0 || 2 * shown < drawn) {
            problems.push_back("the item's icon hardly shows against the box: " + std::to_string(shown) + " of its " + std::to_string(drawn) + " pixels stand out");
        }
        for (Box const& text : watched->texts) {
            if (std::fabs(text.left - icon.right) > 1.0f || text.top >= icon.bottom || text.bottom <= icon.top) continue;
            int letterLeft = kFrameWidth;
            for (int y = static_cast<int>(text.top); y < static_cast<int>(text.bottom) && y < bottom; ++y) {
                for (int x = static_cast<int>(text.left); x < static_cast<int>(text.right); ++x) {
                    if (Bright(Pixel(x, y))) letterLeft = std::min(letterLeft, x);
                }
            }
            if (letterLeft - pictureRight < 2) {
                problems.push_back("the item's icon touches its description: picture to column " + std::to_string(pictureRight) + ", first letter at " +
                                   std::to_string(letterLeft));
            }
        }
        return problems;
    }

    // Whether the room shows between the words: the frame drawn again with the room and drawn again without
    // it must not differ anywhere inside a text's box of a panel. Drawn again, a frame has no texts and no
    // images inline in them (a coin in a line): the fonts and the glyph sets empty their queues as they draw.
    std::vector<std::string> RoomUnderTextProblems() {
        std::vector<std::string> problems;
        std::vector<Box> const panels = DialogPanels();
        std::vector<Box> boxed;
        for (Box const& text : watched->texts) {
            for (Box const& panel : panels) {
                if (text.top >= kHUDBand && text.right > text.left && Inside(text, panel)) {
                    boxed.push_back(text);
                    break;
                }
            }
        }
        std::vector<uint32_t> const picture = watched->picture;
        std::vector<Box> const texts = watched->texts;
        std::vector<ReadBackGame::Queued> const queued = watched->queued;
        std::vector<std::string> const cut = watched->cut;
        auto* const world = NRenderer::GetInstance()->GetRenderPass<NRenderPassInterface>(NHashedString("World Pass"));
        if (world == nullptr) return {"the room's pass is not found"};
        auto drawnAgain = [&](bool roomShown) {
            world->visible = roomShown;
            watched->readBack = true;
            watched->Render();
            watched->readBack = false;
            world->visible = true;
            return watched->picture;
        };
        std::vector<uint32_t> const withRoom = drawnAgain(true);
        std::vector<uint32_t> const withoutRoom = drawnAgain(false);
        watched->picture = picture;
        watched->texts = texts;
        watched->queued = queued;
        watched->cut = cut;
        for (Box const& text : boxed) {
            int shows = 0;
            for (int y = static_cast<int>(text.top); y < static_cast<int>(std::ceil(text.bottom)); ++y) {
                for (int x = static_cast<int>(text.left); x < static_cast<int>(std::ceil(text.right)); ++x) {
                    if (x < 0 || y < 0 || x >= kFrameWidth || y >= kFrameHeight) continue;
                    size_t const at = static_cast<size_t>(y) * kFrameWidth + static_cast<size_t>(x);
                    if ((withRoom[at] & 0xFFFFFFu) != (withoutRoom[at] & 0xFFFFFFu)) ++shows;
                }
            }
            if (shows > 0) problems.push_back("the room shows through " + std::to_string(shows) + " pixels between the words of " + Describe(text));
        }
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
    // The conversation's page read back and checked, with the dialog boxes see-through (the default).
    void CheckConversation(std::string const& screen) {
        Look();
        Keep(screen);
        Report(screen, ConversationProblems());
        Report(screen, RoomUnderTextProblems());
    }

    // The queued text that is exactly this one (inline images resolved), or null.
    ReadBackGame::Queued const* QueuedText(NString const& text) const {
        std::string const wanted(text.text, static_cast<size_t>(text.length));
        for (ReadBackGame::Queued const& q : watched->queued) {
            if (q.text == wanted) return &q;
        }
        return nullptr;
    }
    ReadBackGame::Queued const* QueuedAt(float x, float y) const {
        for (ReadBackGame::Queued const& q : watched->queued) {
            if (q.x == x && q.y == y) return &q;
        }
        return nullptr;
    }
    // The middle of the rows of a box of the console picture that show something brighter than the dark
    // around them; -1 when none does.
    float LitMiddle(float left, float top, float right, float bottom) const {
        int first = -1, last = -1;
        for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y) {
            for (int x = static_cast<int>(left); x < static_cast<int>(right); ++x) {
                if (Luma(Pixel(x, y)) <= 48) continue;
                if (first < 0) first = y;
                last = y;
            }
        }
        return first < 0 ? -1.0f : 0.5f * static_cast<float>(first + last);
    }
    // The ammunition's icon stands level with its count: the lit rows of the two have the same middle.
    std::vector<std::string> AmmoProblems() const {
        NString const glyph = NString("<img>hud:ammo<img>").ParseInlineImages();
        ReadBackGame::Queued const* const icon = QueuedText(glyph);
        if (icon == nullptr) return {"the ammunition's icon is not drawn"};
        ReadBackGame::Queued const* const digits = QueuedAt(icon->x + 8.0f, icon->y);
        if (digits == nullptr) return {"the ammunition's count is not drawn beside its icon"};
        // Both within the eight rows of the icon's cell: the rows of counters above and the room below
        // stand right beside it.
        float const iconMiddle = LitMiddle(icon->x, icon->y, icon->x + 8.0f, icon->y + 8.0f);
        float const digitsMiddle = LitMiddle(digits->x, digits->y, digits->x + 10.0f, digits->y + 8.0f);
        if (iconMiddle < 0.0f || digitsMiddle < 0.0f || std::fabs(iconMiddle - digitsMiddle) > 1.0f) {
            return {"the ammunition's icon is not level with its count: its middle at row " + std::to_string(iconMiddle) + ", the count's at " +
                    std::to_string(digitsMiddle)};
        }
        return {};
    }

    // The open menu's widgets that show a text, where the room shows through behind them: the window drawn
    // again with the room and without it, each text's box (in window pixels) compared. Nothing differs
    // where a backed panel stands under the text.
    std::vector<std::string> RoomBehindMenuProblems() {
        std::vector<std::string> problems;
        NGameMenu const* const page = NMenuMgr::GetInstance()->GetTopMenu();
        auto* const world = NRenderer::GetInstance()->GetRenderPass<NRenderPassInterface>(NHashedString("World Pass"));
        if (page == nullptr || world == nullptr) return {"no menu is open, or the room's pass is not found"};
        auto drawnAgain = [&](bool roomShown) {
            world->visible = roomShown;
            watched->readBack = watched->readWindow = true;
            watched->Render();
            watched->readBack = watched->readWindow = false;
            world->visible = true;
            return watched->window;
        };
        std::vector<uint32_t> const withRoom = drawnAgain(true);
        std::vector<uint32_t> const withoutRoom = drawnAgain(false);
        NRenderer const* const renderer = NRenderer::GetInstance();
        int const w = renderer->backBufferWidth;
        int const h = renderer->backBufferHeight;
        if (withRoom.size() != static_cast<size_t>(w) * static_cast<size_t>(h) || withoutRoom.size() != withRoom.size()) return {"the window was not read back"};
        if (withRoom == withoutRoom) return {"the room does not show in the window at all: the check sees nothing"};
        for (uint32_t i = 0; i < page->buttons.count; ++i) {
            NMenuButton const* const widget = page->buttons[i];
            if (widget->width <= 0.0f || widget->height <= 0.0f || widget->DraggableX() || widget->text.length <= 0 || widget->top > 768.0f) continue;
            int const x0 = std::max(0, static_cast<int>(std::ceil(widget->left / game->PixelToLayoutX - game->LayoutOffsetX)));
            int const y0 = std::max(0, static_cast<int>(std::ceil(widget->top / game->PixelToLayoutY - game->LayoutOffsetY)));
            int const x1 = std::min(w, static_cast<int>((widget->left + widget->width) / game->PixelToLayoutX - game->LayoutOffsetX));
            int const y1 = std::min(h, static_cast<int>((widget->top + widget->height) / game->PixelToLayoutY - game->LayoutOffsetY));
            int shows = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    size_t const at = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
                    if ((withRoom[at] & 0xFFFFFFu) != (withoutRoom[at] & 0xFFFFFFu)) ++shows;
                }
            }
            if (shows > 0) problems.push_back("the room shows through " + std::to_string(shows) + " pixels behind \"" + test_support::WidgetName(widget->text.text) + "\"");
        }
        if (getenv("QUENOR_SAVE_SHOTS") != nullptr) watched->window = withRoom;
        return problems;
    }
    // The open menu's widget of that id chosen by Down, then Enter: the page it opened, settled.
    NGameMenu* OpenByKeys(char const* id) {
        NMenuMgr* const mgr = NMenuMgr::GetInstance();
        NGameMenu* const from = mgr->GetTopMenu();
        for (int i = 0; i < 16 && from != nullptr && from->GetSelectedId() != NHashedString(id); ++i) Tap(SDL_SCANCODE_DOWN);
        if (from == nullptr || from->GetSelectedId() != NHashedString(id)) return nullptr;
        Tap(SDL_SCANCODE_RETURN);
        if (!MenusSettled() || mgr->GetTopMenu() == from) return nullptr;
        return mgr->GetTopMenu();
    }
    bool MenusSettled() {
        return RunUntil([] { return NMenuMgr::GetInstance()->IsIdle() && NMenuMgr::GetInstance()->requests.count == 0; }, 600);
    }
    void CheckMenuBacked(std::string const& screen) {
        Passes(3);
        Report(screen, RoomBehindMenuProblems());
        Look();
        watched->window = test_support::ReadBackFrameTopDown(NRenderer::GetInstance()->backBufferWidth, NRenderer::GetInstance()->backBufferHeight);
        Keep(screen);
    }

    // The title opened as the start-up opens it, then by keys as a player goes: a press into its menu,
    // Play, and the save-slot screen in view; then Escape, and the pause menu over it.
    void OpenPauseMenuOverTheSlotScreenByKeys() {
        ASSERT_NO_FATAL_FAILURE(StartAtSize());
        test_support::StartPushingKeys();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NMenuMgr* const menus = NMenuMgr::GetInstance();
        menus->DeleteAllMenus();
        game->ShowFirstScreen();
        auto title = [menus] { return dynamic_cast<QuenorTitleScreenMenu*>(menus->GetTopMenu()); };
        ASSERT_TRUE(RunUntil([&] { return title() != nullptr && title()->IsSettled(); })) << "the title never settled";
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([&] { return title() != nullptr && !title()->pressStartView && title()->IsSettled(); })) << "no title menu";
        ASSERT_EQ(title()->GetSelectedId(), NHashedString("PlayGame"));
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([&] { return menus->IsEmpty() && game->ActiveThreeSlot != nullptr && game->ActiveThreeSlot->elapsedTime > ThreeSlot::kFadeInEnd; }, 600))
            << "Play opened no save-slot screen";
        Passes(5);
        Look();
        watched->window = test_support::ReadBackFrameTopDown(NRenderer::GetInstance()->backBufferWidth, NRenderer::GetInstance()->backBufferHeight);
        Keep("slots_before_pause");
        Tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(MenusSettled());
        ASSERT_NE(menus->GetTopMenu(), nullptr) << "Escape opens no pause menu on the save-slot screen";
    }

    // The passes that draw the screen below the menus of its own: the room view's tiles and sprites (the
    // slots' pictures and the hero walking in his), the dialog boxes, and the console's texts and glyphs
    // (the slots' rows, the hero's hearts and counters, the prompts, the HUD). The monitor's test picture is
    // the monitor pages' own and stays.
    static std::vector<NRenderPassInterface*> ScreenBelowPasses() {
        std::vector<NRenderPassInterface*> passes;
        for (char const* name : {"World Pass", "Dialog Backdrop Pass", "Console Text Pass"}) {
            passes.push_back(NRenderer::GetInstance()->GetRenderPass<NRenderPassInterface>(NHashedString(name)));
        }
        return passes;
    }
    // The window of one pass of the program, with the screen below drawing of its own or not. (A frame drawn
    // again would show no texts of either screen: the fonts empty their queues as they draw.)
    std::vector<uint32_t> WindowOfAPass(bool screenBelow) {
        std::vector<NRenderPassInterface*> const passes = ScreenBelowPasses();
        for (NRenderPassInterface* const pass : passes) {
            if (pass != nullptr) pass->visible = screenBelow;
        }
        watched->readBack = watched->readWindow = true;
        game->RunPass();
        watched->readBack = watched->readWindow = false;
        for (NRenderPassInterface* const pass : passes) {
            if (pass != nullptr) pass->visible = true;
        }
        return watched->window;
    }
    // Where the screen below shows of itself around the open page: the pixels that differ between a pass
    // with it and one without, inside each of the page's panels and round each of its texts (the heading
    // too) a margin wide, and on the monitor's pages over its test picture. A page that stands alone shows
    // nothing of the other screen there.
    std::vector<std::string> ScreenBelowTouchProblems() {
        NGameMenu const* const page = NMenuMgr::GetInstance()->GetTopMenu();
        if (page == nullptr) return {"no menu is open"};
        for (NRenderPassInterface* const pass : ScreenBelowPasses()) {
            if (pass == nullptr) return {"a pass of the screen below is not found"};
        }
        // The test picture's ball moves from pass to pass: it is left out of both.
        bool const ball = game->TunerBallMesh != nullptr && game->TunerBallMesh->visible;
        if (ball) game->TunerBallMesh->visible = false;
        std::vector<uint32_t> const without = WindowOfAPass(false);
        game->RunPass();  // what was queued under the hidden passes is drawn, and gone
        std::vector<uint32_t> const with = WindowOfAPass(true);
        if (ball) game->TunerBallMesh->visible = true;
        NRenderer const* const renderer = NRenderer::GetInstance();
        int const w = renderer->backBufferWidth;
        int const h = renderer->backBufferHeight;
        if (with.size() != static_cast<size_t>(w) * static_cast<size_t>(h) || without.size() != with.size()) return {"the window was not read back"};
        std::vector<Box> places;
        for (uint32_t i = 0; i < page->buttons.count; ++i) {
            NMenuButton const* const widget = page->buttons[i];
            if (widget->width <= 0.0f || widget->height <= 0.0f || widget->text.length <= 0 || widget->top > NMenuPageLayout::kLayoutHeight) continue;
            places.push_back(Box{widget->left - kTouchMargin, widget->top - kTouchMargin, widget->left + widget->width + kTouchMargin,
                                 widget->top + widget->height + kTouchMargin, "round \"" + test_support::WidgetName(widget->text.text) + "\""});
        }
        for (uint32_t i = 0; i < page->underlays.count; ++i) {
            NMenuUnderlay const* const u = page->underlays[i];
            places.push_back(Box{u->left, u->top, u->left + u->width, u->top + u->height, "in a panel"});
        }
        if (game->bTunerShown) places.push_back(Box{kTestPictureLeft, NMenuPageLayout::kBandTop, NMenuPageLayout::kLayoutWidth, NMenuPageLayout::kBandBottom, "over the test picture"});
        std::vector<std::string> problems;
        for (Box const& place : places) {
            int const x0 = std::max(0, static_cast<int>(std::floor(place.left / game->PixelToLayoutX - game->LayoutOffsetX)));
            int const y0 = std::max(0, static_cast<int>(std::floor(place.top / game->PixelToLayoutY - game->LayoutOffsetY)));
            int const x1 = std::min(w, static_cast<int>(std::ceil(place.right / game->PixelToLayoutX - game->LayoutOffsetX)));
            int const y1 = std::min(h, static_cast<int>(std::ceil(place.bottom / game->PixelToLayoutY - game->LayoutOffsetY)));
            int shows = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    size_t const at = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
                    if ((with[at] & 0xFFFFFFu) != (without[at] & 0xFFFFFFu)) ++shows;
                }
            }
            if (shows > 0) problems.push_back("the screen below shows " + std::to_string(shows) + " pixels " + place.what);
        }
        watched->window = with;
        return problems;
    }
    void CheckStandsAlone(std::string const& screen) {
        Passes(3);
        Report(screen, ScreenBelowTouchProblems());
        Keep(screen);
    }

    // The credits opened from the options by keys, rolling: the screen below (the room, or the slots)
    // shows nowhere in the window (the window drawn again with its passes and without them is the same),
    // and Back stands at its place on every page, in its panel. Escape leaves the roll for the options.
    void CheckCredits(std::string const& screen) {
        NMenuMgr* const mgr = NMenuMgr::GetInstance();
        NGameMenu* const options = mgr->GetTopMenu();
        NGameMenu* const credits = OpenByKeys("Credits");
        ASSERT_NE(dynamic_cast<CreditsMenu*>(credits), nullptr) << "Credits opened no roll";
        Passes(90);  // a second and a half of the roll: its first lines in view
        std::vector<NRenderPassInterface*> const passes = ScreenBelowPasses();
        auto drawnAgain = [&](bool screenBelow) {
            for (NRenderPassInterface* const pass : passes) {
                if (pass != nullptr) pass->visible = screenBelow;
            }
            watched->readBack = watched->readWindow = true;
            watched->Render();
            watched->readBack = watched->readWindow = false;
            for (NRenderPassInterface* const pass : passes) {
                if (pass != nullptr) pass->visible = true;
            }
            return watched->window;
        };
        std::vector<uint32_t> const with = drawnAgain(true);
        std::vector<uint32_t> const without = drawnAgain(false);
        int shows = 0;
        for (size_t i = 0; i < with.size() && i < without.size(); ++i) shows += (with[i] & 0xFFFFFFu) != (without[i] & 0xFFFFFFu) ? 1 : 0;
        if (with.empty() || with.size() != without.size()) ADD_FAILURE() << Where() << screen << ": the window was not read back";
        if (shows > 0) ADD_FAILURE() << Where() << screen << ": the screen below shows through " << shows << " pixels of the window while the credits roll";
        NMenuButton const* back = nullptr;
        for (uint32_t i = 0; i < credits->buttons.count; ++i) {
            if (credits->buttons[i]->Selectable() && test_support::WidgetName(credits->buttons[i]->text.text) == "Back") back = credits->buttons[i];
        }
        if (back == nullptr) {
            ADD_FAILURE() << Where() << screen << ": the roll says nowhere how to leave it (no Back)";
        } else {
            EXPECT_EQ(credits->GetSelectedButton(), back) << Where() << screen << ": the roll opens with Back selected";
            Box const place{NMenuPageLayout::kLayoutWidth * 0.5f - NMenuPageLayout::kBackPanelWidth * 0.5f, NMenuPageLayout::kBackPanelTop,
                            NMenuPageLayout::kLayoutWidth * 0.5f + NMenuPageLayout::kBackPanelWidth * 0.5f,
                            NMenuPageLayout::kBackPanelTop + NMenuPageLayout::kBackPanelHeight, "Back's panel"};
            Box const item{back->left, back->top, back->left + back->width, back->top + back->height, "Back"};
            EXPECT_TRUE(Inside(item, place)) << Where() << screen << ": Back stands at " << Describe(item) << ", not in " << Describe(place);
            bool panelled = false;
            for (uint32_t i = 0; i < credits->underlays.count; ++i) {
                NMenuUnderlay const* const u = credits->underlays[i];
                panelled = panelled || Inside(item, Box{u->left, u->top, u->left + u->width, u->top + u->height, "panel"});
            }
            EXPECT_TRUE(panelled) << Where() << screen << ": Back stands in no panel";
        }
        Look();
        watched->window = test_support::ReadBackFrameTopDown(NRenderer::GetInstance()->backBufferWidth, NRenderer::GetInstance()->backBufferHeight);
        Keep(screen);
        Tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(MenusSettled());
        EXPECT_EQ(mgr->GetTopMenu(), options) << Where() << screen << ": Escape does not leave the roll";
    }

    // The pages a player opens from the options menu, each in turn by keys from the page below it, checked
    // as they stand; Escape leads back down.
    struct PageNode {
        char const* id;
        std::vector<PageNode> under;
    };
    void WalkPages(std::vector<PageNode> const& nodes, std::string const& prefix, std::function<void(std::string const&)> const& check) {
        NMenuMgr* const mgr = NMenuMgr::GetInstance();
        NGameMenu* const from = mgr->GetTopMenu();
        for (PageNode const& node : nodes) {
            SCOPED_TRACE(node.id);
            NGameMenu* const page = OpenByKeys(node.id);
            if (page == nullptr) {
                ADD_FAILURE() << Where() << prefix << node.id << " did not open by keys";
                continue;
            }
            std::string const name = prefix + node.id;
            check(name);
            WalkPages(node.under, name + "_", check);
            Tap(SDL_SCANCODE_ESCAPE);
            ASSERT_TRUE(MenusSettled());
            ASSERT_EQ(mgr->GetTopMenu(), from) << Where() << name << ": Escape did not lead back";
        }
    }
    static std::vector<PageNode> OptionsPages() {
        return {{"CRT", {{"EditButton", {{"TunerButton_Shape", {}}}}}},
                {"Video", {{"Brightness", {}}, {"ColorBlind", {}}}},
                {"Audio", {}},
                {"Controls", {}},
                {"Language", {{"Help", {}}}},
                {"Game", {}}};
    }
    static constexpr float kTouchMargin = 8.0f;        // menu units round a text in which nothing of the other screen may show
    static constexpr float kTestPictureLeft = 614.0f;  // the monitor's test picture's left edge, in menu units, on the flat picture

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
    std::vector<ReadBackGame::Queued> const queuedWithHUD = watched->queued;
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
    watched->picture = withHUD;
    watched->queued = queuedWithHUD;
    for (std::string const& problem : AmmoProblems()) problems.push_back(problem);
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
    // More wares than the window's five lines: the last line says more lie below.
    ASSERT_GT(Talk()->GetNumOptions(), NDialogConsumerComponent::kOptionWindow);
    if (QueuedText(NString("\xE2\x96\xBC")) == nullptr) ADD_FAILURE() << Where() << "shop_wares: nothing says that more wares lie below the five shown";
    Tap(SDL_SCANCODE_DOWN);
    ASSERT_TRUE(Settled());
    ASSERT_NO_FATAL_FAILURE(CheckConversation("shop_wares_second"));
    // The bombs: the longest description, under their own icon.
    ASSERT_TRUE(SelectOption("Bombs"));
    ASSERT_TRUE(Settled());
    ASSERT_NO_FATAL_FAILURE(CheckConversation("shop_bombs"));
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
    // A new hero has no legacy: the page says so, and Enter ends the screen rather than showing a heading
    // over an empty list.
    EXPECT_EQ(Talk()->GetNumOptions(), 0) << Where() << "an empty legacy lists nothing to choose";
    ASSERT_TRUE(RunUntil([this] { return Talk()->CanAdvance(); }, 600));
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(RunUntil([this] { return !Talk()->IsShown(); }, 600)) << Where() << "Enter on the empty legacy ends the status screen";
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

// The save-slot screen with the saves a player meets: two slots left by lost runs (the end of their
// session writes them) and a third whose file is damaged. The player is told of the damaged one at once, in
// a message box inside the screen that names the file kept; Enter puts it away. Then each of the five heroes
// is chosen with the arrow keys: every row and the hero's panel lie on the screen, the rows show what a lost
// run keeps (play time and streak), the hero's name and weapon show, the ammunition's icon stands level with
// its count, and no raw string key is drawn.
TEST_P(PlayScreens, TheSaveSlotScreenTellsOfADamagedSaveAndShowsEachHeroWithItsWeapon) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    // The run left in two slots, as the end of a session writes a slot's save.
    for (char const* slot : {"slot1", "slot2"}) {
        game->CurrentProfile = NHashedString(slot);
        game->EndGame();
        ASSERT_TRUE(game->CheckPersistentMetadata(NHashedString(slot))) << slot << " holds a save";
    }
    std::string const damaged = NSerialResource::GetInstance()->GetSaveFilePath(NPlayerProfile(NHashedString("slot3")),
                                                                                NSavedGame(NHashedString(ThreeSlot::kDefaultSave)), false).text;
    std::filesystem::create_directories(std::filesystem::path(damaged).parent_path());
    { std::ofstream(damaged, std::ios::binary) << "a save cut short by a crash"; }
    game->ResetGame(true);
    subroutines->StopAllSubroutinesNow();
    // The room of the session left behind stays in the world's meshes here, where the title's road back
    // would have cleared it: it is not drawn, as the player meets the screen.
    auto* const world = NRenderer::GetInstance()->GetRenderPass<NRenderPassInterface>(NHashedString("World Pass"));
    ASSERT_NE(world, nullptr);
    world->visible = false;
    // What the title's Play does: the screen starts under its name.
    NMenuMgr* const menus = NMenuMgr::GetInstance();
    menus->DeleteAllMenus();
    subroutines->AddSubroutine(new ThreeSlot(), NHashedString(ThreeSlot::kSubroutineName), -1);
    auto screen = [subroutines] { return static_cast<ThreeSlot*>(subroutines->FindSubroutine(NHashedString(ThreeSlot::kSubroutineName))); };
    // The slots come into view, and then the message over them.
    ASSERT_TRUE(RunUntil([&] { return screen() != nullptr && menus->GetTopMenu() != nullptr && menus->IsIdle(); }));
    EXPECT_GT(screen()->elapsedTime, ThreeSlot::kFadeInEnd) << "the message waits for the slots to show";
    ASSERT_TRUE(screen()->SlotHasData(0));
    ASSERT_TRUE(screen()->SlotHasData(1));
    ASSERT_FALSE(screen()->SlotHasData(2)) << "the damaged slot shows NEW GAME";

    // The message: what happened, that the file is kept, and where; its panel and text inside the screen.
    auto* const box = dynamic_cast<NDefaultMessageBoxMenu*>(menus->GetTopMenu());
    ASSERT_NE(box, nullptr) << Where() << "no message tells of the damaged save";
    std::string const message = box->message->text.text != nullptr ? box->message->text.text : "";
    EXPECT_NE(message.find("slot 3"), std::string::npos) << message;
    EXPECT_NE(message.find("kept"), std::string::npos) << message;
    EXPECT_NE(message.find(damaged), std::string::npos) << message;
    Box const layout{0.0f, 0.0f, 1024.0f, 768.0f, "the screen's 4:3 frame"};
    for (uint32_t i = 0; i < box->underlays.count; ++i) {
        NMenuUnderlay const* const u = box->underlays[i];
        Box const panel{u->left, u->top, u->left + u->width, u->top + u->height, "the message's panel"};
        EXPECT_TRUE(Inside(panel, layout)) << Where() << Describe(panel);
    }
    for (uint32_t i = 0; i < box->buttons.count; ++i) {
        NMenuButton const* const w = box->buttons[i];
        Box const item{w->left, w->top, w->left + w->width, w->top + w->height, test_support::WidgetName(w->text.text)};
        EXPECT_TRUE(Inside(item, layout)) << Where() << Describe(item);
    }
    Passes(2);
    Look();
    Keep("slots_damaged");
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return menus->GetTopMenu() == nullptr; })) << "Enter puts the message away";
    Passes(2);
    EXPECT_EQ(ThreeSlotNotices::Pending().count, 0u) << "told once";

    char const* const heroes[ThreeSlot::kCharacterCount] = {"Pellin", "Starling", "Grackle", "Thrush", "Wayfarer"};
    // What each fights with: the weapon in hand above, the secondary weapon below it.
    char const* const inHand[ThreeSlot::kCharacterCount] = {"sword", nullptr, "axe", "sword", "sword"};
    char const* const secondary[ThreeSlot::kCharacterCount] = {nullptr, "dagger", nullptr, nullptr, nullptr};
    auto const icon = [](char const* name) {
        NString const image = FormatString("<img>hud:%s<img>", name).ParseInlineImages();
        return std::string(image.text, static_cast<size_t>(image.length));
    };
    for (int hero = 0; hero < ThreeSlot::kCharacterCount; ++hero) {
        ASSERT_EQ(screen()->selectedCharacter, hero);
        Passes(2);
        Look();
        std::string const name = std::string("slots_") + heroes[hero];
        Keep(name, true);
        std::vector<std::string> problems = CommonProblems();
        bool named = false;
        // The same session closed twice: one run lost in slot 1, two in a row by the time slot 2 was written.
        bool streakOne = false, streakTwo = false;
        int newGames = 0;
        for (Box const& text : watched->texts) {
            named = named || text.what == heroes[hero];
            streakOne = streakOne || text.what == "STREAK -1";
            streakTwo = streakTwo || text.what == "STREAK -2";
            newGames += text.what == "NEW GAME" ? 1 : 0;
        }
        if (!named) problems.push_back(std::string("the hero's name is not drawn: ") + heroes[hero]);
        if (!streakOne || !streakTwo) problems.push_back("the lost runs' rows do not show their streaks, -1 and -2");
        if (newGames != 1) problems.push_back("the damaged slot's row does not show NEW GAME");
        ReadBackGame::Queued const* const hand = QueuedAt(216.0f, 24.0f);
        ReadBackGame::Queued const* const second = QueuedAt(216.0f, 40.0f);
        if (inHand[hero] != nullptr && (hand == nullptr || hand->text != icon(inHand[hero]))) problems.push_back(std::string("no ") + inHand[hero] + " in hand");
        if (inHand[hero] == nullptr && hand != nullptr) problems.push_back("a weapon in an empty hand");
        if (secondary[hero] != nullptr && (second == nullptr || second->text != icon(secondary[hero]))) {
            problems.push_back(std::string("no ") + secondary[hero] + " as the secondary weapon");
        }
        // The icons are drawn, not only asked for: an item the glyph sheet has no picture of shows nothing.
        for (auto const* const shown : {inHand[hero] != nullptr ? hand : nullptr, secondary[hero] != nullptr ? second : nullptr}) {
            if (shown != nullptr && LitMiddle(shown->x, shown->y, shown->x + 16.0f, shown->y + 16.0f) < 0.0f) {
                problems.push_back("a weapon's icon is asked for but shows nothing");
            }
        }
        for (std::string const& problem : AmmoProblems()) problems.push_back(problem);
        Report(name, problems);
        Tap(SDL_SCANCODE_RIGHT);
    }
    world->visible = true;
}

// The pause menu opened in play by Escape, the pages opened from it (the options, the monitor's page,
// which leaves the picture undimmed, and the accessibility page) and its question before the title: each
// is backed as the dialog boxes are, so that the room never shows behind its texts.
TEST_P(PlayScreens, ThePauseMenuItsPagesAndItsQuestionAreBackedOverTheRoom) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(MenusSettled());
    NGameMenu* const pause = mgr->GetTopMenu();
    ASSERT_NE(pause, nullptr) << "Escape opens no pause menu";
    ASSERT_NO_FATAL_FAILURE(CheckMenuBacked("menu_pause"));
    NGameMenu* const options = OpenByKeys("Options");
    ASSERT_NE(options, nullptr);
    ASSERT_NO_FATAL_FAILURE(CheckMenuBacked("menu_options"));
    ASSERT_NE(OpenByKeys("CRT"), nullptr);
    ASSERT_NO_FATAL_FAILURE(CheckMenuBacked("menu_monitor"));
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(MenusSettled());
    ASSERT_EQ(mgr->GetTopMenu(), options);
    ASSERT_NE(OpenByKeys("Video"), nullptr);
    ASSERT_NE(OpenByKeys("ColorBlind"), nullptr);
    ASSERT_NO_FATAL_FAILURE(CheckMenuBacked("menu_accessibility"));
    for (int i = 0; i < 2 && mgr->GetTopMenu() != options; ++i) {
        Tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(MenusSettled());
    }
    ASSERT_EQ(mgr->GetTopMenu(), options);
    ASSERT_NO_FATAL_FAILURE(CheckCredits("menu_credits"));
    for (int i = 0; i < 3 && mgr->GetTopMenu() != pause; ++i) {
        Tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(MenusSettled());
    }
    ASSERT_EQ(mgr->GetTopMenu(), pause);
    ASSERT_NE(OpenByKeys("Title"), nullptr);
    ASSERT_NO_FATAL_FAILURE(CheckMenuBacked("menu_question_to_title"));
}

// The same pages opened over the save-slot screen, reached by keys from the title (Play, Escape, Options):
// each stands alone there as over play, nothing of the slots (their rows, the hero's hearts and counters,
// the prompts, the heading) showing in a page's panels, round its texts or over the monitor's test
// picture; the credits roll with nothing of the slots behind them and Back at its place; and the question
// before the title too.
TEST_P(PlayScreens, ThePauseMenuItsPagesCreditsAndQuestionStandAloneOverTheSaveSlotScreen) {
    ASSERT_NO_FATAL_FAILURE(OpenPauseMenuOverTheSlotScreenByKeys());
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    NGameMenu* const pause = mgr->GetTopMenu();
    ASSERT_NO_FATAL_FAILURE(CheckStandsAlone("slots_pause"));
    NGameMenu* const options = OpenByKeys("Options");
    ASSERT_NE(options, nullptr);
    ASSERT_NO_FATAL_FAILURE(CheckStandsAlone("slots_options"));
    WalkPages(OptionsPages(), "slots_", [this](std::string const& name) { CheckStandsAlone(name); });
    ASSERT_EQ(mgr->GetTopMenu(), options);
    ASSERT_NO_FATAL_FAILURE(CheckCredits("slots_credits"));
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(MenusSettled());
    ASSERT_EQ(mgr->GetTopMenu(), pause);
    ASSERT_NE(OpenByKeys("Title"), nullptr);
    ASSERT_NO_FATAL_FAILURE(CheckStandsAlone("slots_question_to_title"));
}

INSTANTIATE_TEST_SUITE_P(CommonSizes, PlayScreens, ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}, WindowSize{1024, 768}),
                         [](::testing::TestParamInfo<WindowSize> const& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
