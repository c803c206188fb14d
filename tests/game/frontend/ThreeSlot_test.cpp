// The save-slot screen as the player meets it: the slot rows and the preview panel as queued on the
// game's own pixel font with its string tables, the prompts, the keys that move between slots and
// characters (ignored while the screen fades in and after a choice), the delete question that must be
// answered before a slot's save goes, and a stop from outside that saves nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CombatComponent.h"
#include "EquipmentComponent.h"
#include "FrontEndServices.h"
#include "HUDComponent.h"
#include "NControlConfig.h"
#include "GenericData.h"
#include "NDataComponent.h"
#include "NFont.h"
#include "NHealthComponent.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NLocMgr.h"
#include "NPlayerProfile.h"
#include "NSavedGame.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "NSubPalMgr.h"
#include "Staging_Ending.h"
#include "SuccessionComponent.h"
#include "ThreeSlot.h"
#include "TitleComponent.h"
#include "engine/entity/EntityTestSupport.h"
#include "support/TestFiles.h"

namespace {

// Runs the save-slot screen frame by frame with key states set by hand, and reads the outcome from
// the font's queue of strings and the screen's own fields. SetUp prepares the component words, the
// front-end links, the packages, small character definitions and the key bindings; Start then
// creates the screen, and Frame feeds it keys and time. Tests that press keys first run past the
// fade-in, since input is ignored until then. The profile the screen picks lands in a global that
// SetUp clears. Checks on drawn text need the built packages, while the logic tests also run
// without a font.
NDefinedComponent* CreateWords(NEntity* entity, NHashedString word) {
    if (word == NHashedString("HUD")) return entity->TryAddComponent<HUDComponent>();
    if (word == NHashedString("Combat")) return entity->TryAddComponent<CombatComponent>();
    if (word == NHashedString("Equipment")) return entity->TryAddComponent<EquipmentComponent>();
    if (word == NHashedString("Title")) return entity->TryAddComponent<TitleComponent>();
    if (word == NHashedString("Succession")) return entity->TryAddComponent<SuccessionComponent>();
    return nullptr;
}

bool Same(NColor32 a, NColor32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The front-end links are given plain functions, which have no fixture to write to, so the chosen
// profile is kept in a global. The tests read it to see which slot the screen has made current.
NHashedString gProfile;
void SetProfile(NHashedString profile) { gProfile = profile; }
NHashedString GetProfile() { return gProfile; }

// The keys the test binds to the screen's controls.
struct Key {
    char const* group;
    char const* control;
    SDL_Scancode key;
};
// The screen answers to both groups: in the tests below Return and E each choose a slot, and C
// asks to delete one.
Key const kKeys[] = {
    {"Menus", "NavUp", SDL_SCANCODE_UP},       {"Menus", "NavDown", SDL_SCANCODE_DOWN}, {"Menus", "NavLeft", SDL_SCANCODE_LEFT},
    {"Menus", "NavRight", SDL_SCANCODE_RIGHT}, {"Menus", "Accept", SDL_SCANCODE_RETURN}, {"Menus", "Cancel", SDL_SCANCODE_ESCAPE},
    {"Gameplay", "Interact", SDL_SCANCODE_E},  {"Gameplay", "AltWeapon", SDL_SCANCODE_C}, {"Gameplay", "Bomb", SDL_SCANCODE_B},
};

// Holds the font, the clock and the one screen of a test. The screen is a raw pointer that
// TearDown deletes, so a test calls Start once at most; a second call would lose the first screen.
class ThreeSlotTest : public EntityTest::Fixture {
protected:
    void SetUp() override {
        EntityTest::Fixture::SetUp();
        // The creator is registered before any entity is built, so that words such as "Combat" and
        // "Title" in the definitions below become components.
        RegisterComponentCreator(&CreateWords);
        gProfile = NHashedString();
        FrontEndServices links;
        links.setCurrentProfile = &SetProfile;
        links.getCurrentProfile = &GetProfile;
        SetFrontEndServices(links);
        mounted = MountGame();
        // The font comes out of the mounted packages, so fontLoaded implies mounted, but not the
        // other way round.
        if (mounted) fontLoaded = font.LoadFontData("PressStart2P_6_Var.uv");
        EntityTest::AddDefinition("ThreeSlot.ndd", "<Spatial/>");
        EntityTest::AddDefinition("AdaptableCameraMixin.ndd", "<Camera Adaptable=\"true\"/>");
        EntityTest::AddDefinition("SessionEvent.ndd", "<GUID GUID=\"80000007\"/><Succession/>");
        char const* const names[] = {"QK_Pellin (Playable).ndd", "QK_Starling (Playable).ndd", "QK_Grackle (Playable).ndd", "QK_Thrush (Playable).ndd",
                                     "QK_Wayfarer (Playable).ndd"};
        // Character i gets the title C<i> and 4 + 2 * i points of health, so 4, 6, 8, 10 and 12.
        // The preview entity alone then tells which character was built, as the arrows test does
        // with "C0".
        for (int i = 0; i < 5; ++i) {
            std::string const xml = "<Spatial/><Combat/><HUD/><Title Section=\"Characters\" Text=\"C" + std::to_string(i) + "\"/><Health Max=\"" +
                                    std::to_string(4 + 2 * i) + "\" Default=\"" + std::to_string(4 + 2 * i) + "\"/>";
            EntityTest::AddDefinition(names[i], xml.c_str());
        }
        // Bindings and key states live in singletons; dropping them first keeps an earlier test's
        // keys from reaching this screen.
        NControlConfig::DestroyInstance();
        NInputHandler::DestroyInstance();
        NInputTranslator::DestroyInstance();
        NControlConfig* const config = NControlConfig::GetInstance();
        config->AddControlGroup("Menus", false, false, true, false);
        config->AddControlGroup("Gameplay", false, false, true, false);
        for (Key const& k : kKeys) {
            // The group and the control are added before the input, which is attached to them by
            // name.
            config->AddNamedControl(k.group, k.control, false);
            config->AddDefinedInput(k.group, k.control, NDefinedInput::Button(NDefinedInput::kButtonKey, k.key));
        }
    }
    // The screen goes first, while the links and managers it works with still exist. The stream
    // manager goes last, after the localisation and the entities. A test that skipped before Start
    // leaves a null pointer, which delete accepts.
    void TearDown() override {
        delete screen;
        screen = nullptr;
        SetFrontEndServices(FrontEndServices());
        NControlConfig::DestroyInstance();
        NInputHandler::DestroyInstance();
        NInputTranslator::DestroyInstance();
        NSubPalMgr::DestroyInstance();
        NLocMgr::DestroyInstance();
        EntityTest::Fixture::TearDown();
        NStreamMgr::DestroyInstance();
    }
    // The engine's and the game's packages with the string tables the screen reads; false when not built.
    static bool MountGame() {
        std::string const folder = ProgramFolder();
        NStreamMgr* const streams = NStreamMgr::GetInstance();
        for (char const* package : {"/Engine.npk", "/Quenor.npk"}) {
            std::string const path = folder + package;
            // Both packages are needed. If the second is missing the first stays mounted, and
            // TearDown drops it together with the stream manager.
            if (!PathExists(path) || !streams->AddPackage(path.c_str())) return false;
        }
        NLocMgr* const loc = NLocMgr::GetInstance();
        loc->AddStringFile("General.txt");
        loc->AddStringFile("QuenorGame.txt");
        loc->SetDefaultPath(true);
        loc->SetDefaultPath(false);
        return true;
    }
    // The font is handed over between construction and Init. Without a loaded font the pointer is
    // null and this font's queue stays empty, so only tests of the screen's state and the saves
    // can run then.
    ThreeSlot* Start() {
        screen = new ThreeSlot();
        screen->drawFont = fontLoaded ? &font : nullptr;
        screen->Init();
        return screen;
    }
    // One frame of dt seconds with exactly these keys down.
    void Frame(std::vector<SDL_Scancode> const& down, float dt = 0.05f) {
        NInputHandler* const handler = NInputHandler::GetInstance();
        // The old state is saved before the new one is written, so the handler holds both frames
        // and a key that has just gone down differs from one that is held.
        std::memcpy(handler->previous.keys, handler->current.keys, sizeof(handler->current.keys));
        std::memset(handler->current.keys, 0, sizeof(handler->current.keys));
        for (SDL_Scancode key : down) handler->current.keys[key] = 1;
        time += dt;
        // The controls are updated after the keys are set and before the screen runs, so that the
        // screen sees this frame's presses. Both get the same clock.
        NControlConfig::GetInstance()->Update(NControlConfig::kPassPerFrame, dt, time);
        // Empties the queue of the last frame's strings before the screen draws again; otherwise
        // At and Shows would also find old text.
        font.PostTick(0, 0.0f);
        running = screen->Update(time, dt);
    }
    // Steps of 0.05 seconds run until the elapsed time is strictly beyond the end of the fade, so
    // the next key counts. No key is down meanwhile, which makes that key a new press.
    void PastFadeIn() {
        while (screen->elapsedTime <= ThreeSlot::kFadeInEnd) Frame({});
    }
    // The second frame releases the key, so pressing the same key again counts as a new press. A
    // press therefore takes two frames, 0.1 seconds, and the queue afterwards holds what the
    // second frame drew.
    void Press(SDL_Scancode key) {
        Frame({key});
        Frame({});
    }
    // The queued texts at a row y (text, x, colour).
    std::vector<NFont::QueuedString> At(float y) const {
        std::vector<NFont::QueuedString> out;
        for (uint32_t i = 0; i < font.queue.count; ++i) {
            // An exact comparison works here because the rows asked for are whole pixels, which a
            // float holds exactly.
            if (font.queue[i].y == y) out.push_back(font.queue[i]);
        }
        return out;
    }
    bool Shows(char const* text, float x, float y) const {
        for (uint32_t i = 0; i < font.queue.count; ++i) {
            // strcmp stops at the first zero byte, so this suits plain text; inline images are
            // compared by their full length elsewhere.
            if (std::strcmp(font.queue[i].text, text) == 0 && font.queue[i].x == x && font.queue[i].y == y) return true;
        }
        return false;
    }
    // The hearts and shields of a bar, as letters left to right on the row y: F H E hearts, S s shields.
    std::string Bar(float y, float xFrom, float xTo) const {
        std::string row;
        for (NFont::QueuedString const& q : At(y)) {
            // Both ends are included: from 64 to 120 there is room for eight places 8 pixels
            // apart, as 64 + 7 * 8 = 120. The letters come in queue order and are not sorted by x.
            if (q.x < xFrom || q.x > xTo) continue;
            // An inline image holds binary names: compare all of its bytes.
            auto const is = [&q](NString const& image) { return std::memcmp(q.text, image.text, static_cast<size_t>(image.length) + 1) == 0; };
            // The comparison takes in the closing zero as well, so a longer text that merely
            // begins with an image does not match.
            if (is(screen->heartFull)) row += 'F';
            else if (is(screen->heartHalf)) row += 'H';
            else if (is(screen->heartEmpty)) row += 'E';
            else if (is(screen->shieldFull)) row += 'S';
            else if (is(screen->shieldHalf)) row += 's';
        }
        return row;
    }
    // Measures with the same font the screen draws with, so the expected x of right-aligned text
    // follows the glyphs' real widths. LayoutString takes a writable buffer, hence the copy.
    float Width(char const* text) {
        std::string copy = text;
        float w = 0.0f, h = 0.0f;
        font.LayoutString(&copy[0], static_cast<int>(copy.size()), &w, &h, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
        return w;
    }

    NFont font;
    bool mounted = false;
    bool fontLoaded = false;
    ThreeSlot* screen = nullptr;
    float time = 0.0f;
    // Holds what the screen's last Update returned; false means the screen has ended.
    bool running = true;
};

TEST_F(ThreeSlotTest, AnEmptySlotShowsItsNameAndTheNoDataTextRightAlignedInWhite) {
    if (!fontLoaded) GTEST_SKIP() << "Quenor.npk is not built";
    Start();
    Frame({});
    NColor32 const white(248, 248, 248, 255);
    NString const name = NLocMgr::GetInstance()->GetString(NHashedString("QuenorGame"), NHashedString("ThreeSlot"), NHashedString("Slot2"));
    NString const noData = NLocMgr::GetInstance()->GetString(NHashedString("QuenorGame"), NHashedString("ThreeSlot"), NHashedString("NoData"));
    // Checks the looked-up name against plain text, so that a missing key's placeholder cannot
    // pass as the expected value below.
    ASSERT_STREQ(name.text, "SLOT 2");
    std::vector<NFont::QueuedString> const row = At(120.0f);
    ASSERT_EQ(row.size(), 2u) << "the name and the no-data text, nothing else";
    EXPECT_STREQ(row[0].text, "SLOT 2");
    EXPECT_EQ(row[0].x, 64.0f);
    EXPECT_STREQ(row[1].text, noData.text);
    EXPECT_EQ(row[1].x, 256.0f - Width(noData.text) - 24.0f) << "ends 24 pixels from the right edge";
    for (auto const& q : row) EXPECT_TRUE(Same(q.topColor, white));
    // The selected first slot carries the side markers at its row.
    EXPECT_TRUE(Shows("<", 4.0f, 84.0f));
    EXPECT_TRUE(Shows(">", 36.0f, 84.0f));
}

TEST_F(ThreeSlotTest, ASlotsHeartsAndShieldsFollowItsHealthAndStayWithinTwoRows) {
    if (!fontLoaded) GTEST_SKIP() << "Quenor.npk is not built";
    struct Case {
        float max, health, shield;
        char const* lower;  // the row at y0 + 24
        char const* upper;  // the row 8 pixels above
    };
    // One heart or shield stands for two points, and an odd point for half of one. A maximum of 5
    // takes three hearts, and health 3 fills one and a half of them: F, H, E. A maximum of 20
    // takes ten hearts, eight below and two above. Shields follow the hearts, so 6 points of
    // health and 3 of shield give FFF and then Ss. Two rows of eight are the limit, whatever the
    // maximum.
    Case const cases[] = {
        {5.0f, 3.0f, 0.0f, "FHE", ""},
        {20.0f, 20.0f, 0.0f, "FFFFFFFF", "FF"},
        {6.0f, 6.0f, 3.0f, "FFFSs", ""},
        {32.0f, 32.0f, 4.0f, "FFFFFFFF", "FFFFFFFF"},  // no place is left for a shield
        {1e9f, 2.0f, 0.0f, "FEEEEEEE", "EEEEEEEE"},    // a huge maximum from a save draws two rows, no more
        {0.0f, 0.0f, 0.0f, "", ""},
        {-8.0f, 3.0f, 2.0f, "S", ""},                  // no hearts; the shield takes the first place
    };
    Start();
    for (Case const& c : cases) {
        // The summary is filled in directly, so no save is needed. The screen draws from it anew
        // in each frame, which lets one screen serve all the cases.
        screen->slotSummaries[1].bValid = true;
        screen->slotSummaries[1].MaxHealth = c.max;
        screen->slotSummaries[1].Health = c.health;
        screen->slotSummaries[1].Shield = c.shield;
        Frame({});
        // Slot 2's row starts at (56, 120): the bar from x 64, its first row at y 144.
        EXPECT_EQ(Bar(144.0f, 64.0f, 120.0f), c.lower) << c.max << " " << c.health << " " << c.shield;
        EXPECT_EQ(Bar(136.0f, 64.0f, 120.0f), c.upper) << c.max << " " << c.health << " " << c.shield;
        EXPECT_EQ(Bar(128.0f, 64.0f, 120.0f), "") << "nothing runs into the rows above";
    }
}

TEST_F(ThreeSlotTest, ASlotsPlayTimeStreakAndLevelAreRightWhereTheRowPutsThem) {
    if (!fontLoaded) GTEST_SKIP() << "Quenor.npk is not built";
    Start();
    SaveSlotSummary& s = screen->slotSummaries[0];
    s.bValid = true;
    // 3725.5 seconds are one hour (3600), two minutes (120) and 5.5 seconds; the fraction is
    // dropped, which gives 1:02:05.
    s.PlayTime = 3725.5f;
    s.Streak = 7;
    s.ActualLevel = 2;
    s.SecondaryDefinition = NString("Dagger");
    Frame({});
    // The secondary weapon's icon, by the item's name, at (x0 + 160, y0 + 16).
    NString const dagger = NString("<img>hud:dagger<img>").ParseInlineImages();
    bool daggerShown = false;
    // Slot 1's row starts at (56, 80), so the icon stands at 56 + 160 = 216 and 80 + 16 = 96. The
    // item is named "Dagger", while its image goes by the lower-case name.
    for (auto const& q : At(96.0f)) daggerShown = daggerShown || (q.x == 216.0f && std::memcmp(q.text, dagger.text, static_cast<size_t>(dagger.length)) == 0);
    EXPECT_TRUE(daggerShown) << "the row's secondary weapon";
    EXPECT_TRUE(Shows("1:02:05", 256.0f - Width("1:02:05") - 24.0f, 80.0f));
    EXPECT_TRUE(Shows("STREAK 7", 256.0f - Width("STREAK 7") - 24.0f, 88.0f));
    // No map short name is known, so "+2" follows the slot name's place directly.
    EXPECT_TRUE(Shows("+2", 72.0f, 88.0f));
    s.ActualLevel = 0;
    // A new frame is needed before looking again, as the queue still holds the "+2" of the last
    // one.
    Frame({});
    for (auto const& q : At(88.0f)) EXPECT_NE(q.text[0], '+') << "level 0 draws no plus";
}

TEST_F(ThreeSlotTest, TimeFormatsFromDataAreNeverUsedAsPrintfFormats) {
    struct Case {
        char const* hours;
        char const* minutes;
        char const* seconds;
        char const* expected;
    };
    // The plain conversions work with their padding. Texts with other conversions, or with none or
    // two of them, are passed over for the bare numbers, so hours, minutes and seconds run
    // together as 125. In the last case the huge width is cut to a far smaller one, "%%" gives a
    // percent sign before the 2, and "%.3d" pads 5 to 005.
    Case const cases[] = {
        {"%d:", "%02d:", "%02d", "1:02:05"},
        {"%dh ", "%dm ", "%ds", "1h 2m 5s"},
        {"%s%s%s", "%n", "%d%d", "125"},   // wrong or extra conversions: the numbers alone
        {"", "%5$d", "%*d", "125"},
        {"%1000d", "%%%d", "%.3d", "                                                               1%2005"},
    };
    for (Case const& c : cases) {
        NString const text = ThreeSlot::FormatPlayTime(3725.5f, NString(c.hours), NString(c.minutes), NString(c.seconds));
        EXPECT_STREQ(text.text, c.expected) << c.hours << c.minutes << c.seconds;
    }
    // A negative time, and one far too large for an integer, both count as zero; converting 1e30
    // to an integer directly would be undefined.
    EXPECT_STREQ(ThreeSlot::FormatPlayTime(-5.0f, NString("%d:"), NString("%02d:"), NString("%02d")).text, "0:00:00");
    EXPECT_STREQ(ThreeSlot::FormatPlayTime(1e30f, NString("%d:"), NString("%02d:"), NString("%02d")).text, "0:00:00");
}

TEST_F(ThreeSlotTest, ThePanelShowsThePreviewsNameHeartsAndCountersAgainstTheirCaps) {
    if (!fontLoaded) GTEST_SKIP() << "Quenor.npk is not built";
    struct Case {
        int coinsCap, coins;
        char const* digits;
        float iconX;
        NColor32 color;
    };
    NColor32 const grey(124, 124, 124, 255), green(184, 248, 184, 255), white(248, 248, 248, 255);
    // The cap sets the number of digits and the count is padded with zeros to fit: 42 of 500 reads
    // 042. Each further digit moves the icon 8 pixels left, from 152 to 144 to 136. The colour is
    // grey at zero, green at the cap and white in between; a negative count is drawn as zero, in
    // grey.
    Case const cases[] = {
        {99, 0, "00", 152.0f, grey}, {99, 99, "99", 152.0f, green}, {500, 42, "042", 144.0f, white}, {5000, -3, "0000", 136.0f, grey},
    };
    Start();
    for (Case const& c : cases) {
        NDataComponent* const data = screen->viewEntity->TryAddComponent<NDataComponent>();
        for (char const* datum : {"CoinsCap", "Coins"}) data->CreateDatum(NHashedString(datum));
        data->SetDatum(NHashedString("CoinsCap"), GenericData(static_cast<int32_t>(c.coinsCap)));
        data->SetDatum(NHashedString("Coins"), GenericData(static_cast<int32_t>(c.coins)));
        Frame({});
        bool found = false;
        for (auto const& q : At(40.0f)) {
            if (q.x > 180.0f || std::strcmp(q.text, c.digits) != 0) continue;  // the keys' count stands at 192
            found = true;
            EXPECT_EQ(q.x, c.iconX + 8.0f) << c.coinsCap;
            EXPECT_TRUE(Same(q.topColor, c.color)) << c.coinsCap << " " << c.coins;
        }
        // The checks in the loop run only for a matching text, so without this a counter that is
        // not drawn at all would pass.
        EXPECT_TRUE(found) << c.digits;
    }
    // A preview with 40 points of health shows the 16 hearts the panel has room for, in two rows.
    screen->viewEntity->GetComponent<NHealthComponent>()->SetMaxHealth(40.0f);
    // The maximum is raised before the health. 40 points would take 20 hearts, four more than two
    // rows of eight can hold.
    screen->viewEntity->GetComponent<NHealthComponent>()->SetHealth(40.0f);
    Frame({});
    EXPECT_EQ(Bar(48.0f, 64.0f, 120.0f), "FFFFFFFF");
    EXPECT_EQ(Bar(40.0f, 64.0f, 120.0f), "FFFFFFFF");
}

// The preview shows what the hero fights with from the first room: the weapon in hand above the secondary
// weapon's place, each as the HUD's icon of the item's name ("Axe" as "hud:axe").
TEST_F(ThreeSlotTest, ThePanelShowsTheWeaponInHandAboveTheSecondaryWeapon) {
    if (!mounted) GTEST_SKIP() << "Quenor.npk is not built";
    // With the packages mounted, a font that does not load is a failure and no reason to skip.
    ASSERT_TRUE(fontLoaded) << "the game's pixel font loads from the built package";
    struct Case {
        char const* primary;    // empty: nothing in hand
        char const* secondary;  // empty: none
    } const cases[] = {{"Axe", ""}, {"", "Dagger"}, {"Sword", "Dagger"}, {"", ""}};
    Start();
    EquipmentComponent* const gear = screen->viewEntity->TryAddComponent<EquipmentComponent>();
    // Gives an empty string when nothing is queued at the place, so the cases with an empty hand
    // also prove that no icon is drawn there.
    auto const iconAt = [this](float x, float y) {
        std::string icon;
        for (auto const& q : At(y)) {
            if (q.x == x) icon = q.text;
        }
        return icon;
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "in hand \"" << c.primary << "\", secondary \"" << c.secondary << "\"");
        // The same equipment component serves every case, so the last case's items have to go
        // first.
        gear->Slots.clear();
        for (auto const& slot : {std::make_pair("Primary", c.primary), std::make_pair("Secondary", c.secondary)}) {
            EquipSlot held;
            held.Capacity = 1;
            // An empty name still inserts the slot, only without items, so the panel is tested
            // with a slot that exists but holds nothing.
            if (*slot.second != 0) held.Items.push(NString(slot.second));
            gear->Slots.insert(held, NHashedString(slot.first));
        }
        Frame({});
        std::string const inHand = *c.primary != 0 ? std::string(FormatString("<img>hud:%s<img>", NString(c.primary).ToLower().text).ParseInlineImages().text) : "";
        std::string const second = *c.secondary != 0 ? std::string(FormatString("<img>hud:%s<img>", NString(c.secondary).ToLower().text).ParseInlineImages().text) : "";
        EXPECT_EQ(iconAt(216.0f, 24.0f), inHand);
        EXPECT_EQ(iconAt(216.0f, 40.0f), second);
    }
}

TEST_F(ThreeSlotTest, TheArrowsMoveBetweenSlotsAndCharactersWrappingRoundOnlyAfterTheFadeIn) {
    Start();
    // Starting the screen already makes the first slot's profile current, before any key is
    // pressed.
    EXPECT_EQ(gProfile, NHashedString("slot1"));
    Press(SDL_SCANCODE_UP);
    EXPECT_EQ(screen->selectedSlot, 0) << "input waits for the fade-in";
    PastFadeIn();
    Press(SDL_SCANCODE_UP);
    EXPECT_EQ(screen->selectedSlot, 2) << "up from the first slot wraps to the last";
    // The profile follows the selection, with names counting from 1: index 2 is "slot3".
    EXPECT_EQ(gProfile, NHashedString("slot3"));
    NSpatialComponent* spatial = screen->viewEntity->GetComponent<NSpatialComponent>();
    EXPECT_EQ(spatial->Game_Curr.Position.x, 24.0f);
    EXPECT_EQ(spatial->Game_Curr.Position.y, 136.0f) << "the preview stands beside the selected slot";
    Press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(screen->selectedSlot, 0) << "down from the last slot wraps to the first";
    Press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(screen->selectedCharacter, 4) << "left from the first character wraps to the fifth";
    // Fetched again because a change of character replaces the preview entity, and the component
    // found earlier went with it.
    spatial = screen->viewEntity->GetComponent<NSpatialComponent>();
    // 30 is not a place the screen would choose itself (it put the preview at 24), so finding it
    // again after the change proves that the position was carried over.
    spatial->Game_Curr.Position.x = 30.0f;
    Press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(screen->selectedCharacter, 0);
    EXPECT_EQ(screen->viewEntity->GetComponent<TitleComponent>()->Text, NHashedString("C0"));
    EXPECT_EQ(screen->viewEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position.x, 30.0f) << "a new character keeps the preview's place";
    EXPECT_TRUE(screen->viewEntity->GetComponent<HUDComponent>()->IsSuppressed()) << "the preview's own HUD is hidden";
    // Up and Accept in one frame: only the slot changes.
    Frame({SDL_SCANCODE_UP, SDL_SCANCODE_RETURN});
    Frame({});
    EXPECT_EQ(screen->selectedSlot, 2);
    // Moving wins over accepting when both keys go down together; otherwise the player would start
    // a slot that had only just been reached.
    EXPECT_FALSE(screen->chosen);
}

TEST_F(ThreeSlotTest, ChoosingKeepsOnlyTheChosenSlotAndEndsTheScreenAFadeLaterIgnoringFurtherKeys) {
    Start();
    PastFadeIn();
    Press(SDL_SCANCODE_DOWN);
    // Read before the press, whose first frame moves the clock on by 0.05 seconds; this is the
    // time of the frame that takes the choice.
    float const chosenAt = time + 0.05f;
    Press(SDL_SCANCODE_E);
    ASSERT_TRUE(screen->chosen);
    EXPECT_EQ(screen->slotEntities[0], nullptr);
    EXPECT_NE(screen->slotEntities[1], nullptr);
    EXPECT_EQ(screen->slotEntities[2], nullptr);
    // The screen ends about 1.45 seconds after the choice. The tolerance is a little more than one
    // frame, since the choice falls on a frame's edge.
    EXPECT_NEAR(screen->timeLimit, chosenAt - 0.05f + 1.45f, 0.06f);
    Press(SDL_SCANCODE_UP);
    EXPECT_EQ(screen->selectedSlot, 1) << "keys after the choice do nothing";
    // The limit of 100 frames is 5 seconds, well beyond the fade, so a screen that does not end
    // fails the check below and does not hang the test.
    int frames = 0;
    while (running && frames++ < 100) Frame({});
    EXPECT_FALSE(running);
    EXPECT_NEAR(screen->elapsedTime, screen->timeLimit, 0.06f);
    EXPECT_NEAR(NSubPalMgr::GetInstance()->GetFadeLevel(), 1.0f, 1e-4f) << "the palette is dark when play begins";
}

TEST_F(ThreeSlotTest, AStopFromOutsideSavesNothingAndLeavesTheScratchProfile) {
    ScopedUserDir user("threeslot_stop");
    Start();
    PastFadeIn();
    Press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(screen->chosen);
    // True marks the stop from outside. The slot has already been chosen, so the checks show that
    // a choice by itself writes no save; the write belongs to the normal end, Deinit(false).
    screen->Deinit(true);
    EXPECT_EQ(gProfile, NHashedString("etc"));
    // The fade is undone here, unlike at a normal end, which leaves the palette dark.
    EXPECT_EQ(NSubPalMgr::GetInstance()->GetFadeLevel(), 0.0f);
    NPlayerProfile const slot(NHashedString("slot1"));
    EXPECT_FALSE(NSerialResource::GetInstance()->HasSavedGame(slot, NSavedGame(NHashedString("defaultsave"))));
    // Deinit destroys the entities and clears the pointers. TearDown still deletes the screen
    // afterwards, so its destructor has to cope with a Deinit that has already run.
    EXPECT_EQ(screen->viewEntity, nullptr);
    for (NEntity* e : screen->slotEntities) EXPECT_EQ(e, nullptr);
}

TEST_F(ThreeSlotTest, DeletingASlotAsksFirstKeepsTheOtherSlotsAndForgetsTheDeletedSave) {
    ScopedUserDir user("threeslot_delete");
    NSerialResource* const store = NSerialResource::GetInstance();
    NSavedGame const save(NHashedString("defaultsave"));
    for (char const* profile : {"slot1", "slot2", "slot3"}) {
        // The store is emptied before each save, so that every slot's save holds only its own
        // "Owner" text.
        store->Clear();
        store->EditPackage(ThreeSlot::kPersistentGUID, NHashedString()).SetKeyValueText(NHashedString("Owner"), profile);
        NPlayerProfile const slot{NHashedString(profile)};
        ASSERT_TRUE(store->Save(slot, store->CreateSavedGame(slot, NHashedString("defaultsave"))));
    }
    // Starts the screen with nothing in memory; the package looked for at the end can then only
    // come from the slot loaded below.
    store->Clear();
    Start();
    // The rows are marked as holding data by hand, since a slot without data would not take the
    // delete request.
    for (SaveSlotSummary& s : screen->slotSummaries) s.bValid = true;
    PastFadeIn();
    Press(SDL_SCANCODE_DOWN);
    // The test loads the slot's save itself: no game answers whether it can be continued here.
    ASSERT_TRUE(store->Load(NPlayerProfile(NHashedString("slot2")), save));
    Press(SDL_SCANCODE_C);
    ASSERT_TRUE(screen->confirmingDelete);
    font.PostTick(0, 0.0f);
    Frame({});
    bool asked = false;
    for (auto const& q : At(200.0f)) asked = asked || std::string(q.text).find("DELETE THIS SAVE") != std::string::npos || !fontLoaded;
    // Without the font nothing is queued to read, and the confirmingDelete flag checked above is
    // the only evidence of the question.
    EXPECT_TRUE(asked || !fontLoaded);
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(screen->confirmingDelete) << "Cancel drops the question";
    EXPECT_TRUE(store->HasSavedGame(NPlayerProfile(NHashedString("slot2")), save));
    Press(SDL_SCANCODE_C);
    // Accept answers the question here; the same key would choose the slot if no question were
    // open.
    Press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(screen->confirmingDelete);
    EXPECT_FALSE(screen->slotSummaries[1].bValid) << "the row shows no data at once";
    EXPECT_FALSE(store->HasSavedGame(NPlayerProfile(NHashedString("slot2")), save));
    EXPECT_TRUE(store->HasSavedGame(NPlayerProfile(NHashedString("slot1")), save));
    EXPECT_TRUE(store->HasSavedGame(NPlayerProfile(NHashedString("slot3")), save));
    EXPECT_TRUE(screen->slotSummaries[0].bValid);
    EXPECT_TRUE(screen->slotSummaries[2].bValid);
    // The slot's save was loaded into the store earlier. Left there, its data could go into the
    // next save written from memory.
    EXPECT_FALSE(store->HasPackage(ThreeSlot::kPersistentGUID, NHashedString())) << "the deleted save is not kept in memory";
    // A slot without data takes no delete request.
    Press(SDL_SCANCODE_C);
    EXPECT_FALSE(screen->confirmingDelete);
}

TEST_F(ThreeSlotTest, ThePromptsNameTheBoundKeysAndTheQuestionReplacesThem) {
    if (!fontLoaded) GTEST_SKIP() << "Quenor.npk is not built";
    Start();
    PastFadeIn();
    Frame({});
    // The prompts take the lines at 200, 208 and 216. A slot without data shows only the first,
    // and one with data adds the legacy and delete prompts below it.
    ASSERT_EQ(At(200.0f).size(), 1u);
    EXPECT_EQ(At(200.0f)[0].x, 64.0f);
    EXPECT_NE(std::string(At(200.0f)[0].text).find("START"), std::string::npos);
    EXPECT_EQ(std::string(At(200.0f)[0].text).find("%s"), std::string::npos) << "the control's name replaced the placeholder";
    EXPECT_TRUE(At(208.0f).empty()) << "no legacy or delete prompt for a slot without data";
    screen->slotSummaries[0].bValid = true;
    Frame({});
    ASSERT_EQ(At(208.0f).size(), 1u);
    EXPECT_NE(std::string(At(208.0f)[0].text).find("LEGACY"), std::string::npos);
    ASSERT_EQ(At(216.0f).size(), 1u);
    Press(SDL_SCANCODE_C);
    Frame({});
    // While the question is open the same three lines hold the question and its two answers, so no
    // prompt may remain among them.
    ASSERT_EQ(At(208.0f).size(), 1u);
    EXPECT_EQ(At(208.0f)[0].x, 80.0f) << "the answers are indented";
    EXPECT_EQ(At(216.0f)[0].x, 80.0f);
    NColor32 const flash(252, 224, 168, 255);
    bool flashing = false;
    // Slot 1's row starts at y 80. One text in the flash colour is enough, as the row draws
    // several.
    for (auto const& q : At(80.0f)) flashing = flashing || Same(q.topColor, flash);
    EXPECT_TRUE(flashing) << "the slot in question flashes";
}

}  // namespace

namespace {

// These record what the screen asks of its links, which are plain functions without access to the
// fixture. Outdated gives one answer for every profile, and Write counts its calls and keeps the
// last overwrite flag.
bool gOutdated = false;
int gWrites = 0;
bool gOverwrite = false;
bool Outdated(NHashedString) { return gOutdated; }
bool Write(NHashedString, bool overwrite) {
    ++gWrites;
    gOverwrite = overwrite;
    return true;
}

TEST_F(ThreeSlotTest, PlayStartsOverASaveTooOldToContinueOnlyAfterThePlayerAgrees) {
    gOutdated = true;
    gWrites = 0;
    // Starts from the links SetUp installed, so the profile functions stay in place and only the
    // two save functions are added.
    FrontEndServices links = GetFrontEndServices();
    links.isSaveOutdated = &Outdated;
    links.writeSavedGame = &Write;
    SetFrontEndServices(links);
    Start();
    PastFadeIn();
    Press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(screen->chosen);
    ASSERT_TRUE(screen->confirmingOverwrite) << "the screen asks first";
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(screen->confirmingOverwrite);
    EXPECT_FALSE(screen->chosen) << "No keeps the old save and the screen";
    Press(SDL_SCANCODE_RETURN);
    // The first Return brings the question back and the second agrees to it. Were the earlier No
    // remembered, or the question skipped, the result would differ.
    Press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(screen->chosen);
    screen->Deinit(false);
    // The write comes once, from the normal end of the screen; neither asking nor answering No has
    // written anything.
    EXPECT_EQ(gWrites, 1);
    EXPECT_TRUE(gOverwrite) << "the new game is written over the old save";
    gOutdated = false;
}

}  // namespace

namespace {

TEST_F(ThreeSlotTest, TheGamesEndingReadsItsThreeCardsAndLastsTheirLengthAndItsClosingTitle) {
    if (!fontLoaded) GTEST_SKIP() << "Quenor.npk is not built";
    // Building the object is enough: its constructor reads the texts and pictures through the
    // managers, which is why the packages have to be mounted first.
    Staging_Ending ending;
    ASSERT_EQ(ending.scenes.count, 3u);
    float total = 0.0f;
    for (uint32_t i = 0; i < ending.scenes.count; ++i) {
        EXPECT_EQ(ending.scenes[i].image.width, 256) << i;
        EXPECT_GT(ending.scenes[i].text.length, 40) << i;
        // A failed lookup gives a text that contains "not found" and could be longer than 40
        // characters, so the length check alone would let it through.
        EXPECT_EQ(std::string(ending.scenes[i].text.text).find("not found"), std::string::npos) << i;
        total += ending.scenes[i].duration;
    }
    // The limit is the sum of the three cards' durations plus 4.3 seconds for the closing title,
    // so it follows when a card's duration changes.
    EXPECT_NEAR(ending.timeLimit, total + 4.3f, 1e-3f);
    EXPECT_EQ(ending.name, NHashedString("Ending Sequence"));
    EXPECT_EQ(ending.skippableAfter, 1.5f);
    NString const title = NLocMgr::GetInstance()->GetString(NHashedString("QuenorGame"), NHashedString("TheEnd"), NHashedString("TheEnd"));
    EXPECT_STREQ(title.text, "THE END");
}

}  // namespace
