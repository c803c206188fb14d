// The HUD's strip as it would be queued on the font: hearts and shields in their slots, the counters'
// texts, places and colours against their limits, the secondary weapon, the target's bar, and the reasons
// that hide all of it.

#include <gtest/gtest.h>

#include <string>

#include "CombatComponent.h"
#include "EquipmentComponent.h"
#include "GameServices.h"
#include "HUDComponent.h"
#include "NDataComponent.h"
#include "NGameMenu.h"
#include "NHealthComponent.h"
#include "NMenuMgr.h"
#include "NTickableBase.h"
#include "TitleComponent.h"
#include "engine/entity/EntityTestSupport.h"
#include "support/UnitFont.h"

namespace {

// Builds small entities from XML text and checks the strings their HUD would draw, without drawing
// any. This function turns four definition words into game components and returns null for other
// words. Make builds an entity from such a definition, Player adds health, shield and counters,
// and Strings asks the HUD for its list of texts with places and colours. The tests then look
// entries up by exact position with At or read the heart rows with HealthRow, so the layout's
// coordinates are part of what is tested. A target is a second entity, tied to the player through
// its combat component.
NDefinedComponent* CreateWords(NEntity* entity, NHashedString word) {
    if (word == NHashedString("HUD")) return entity->TryAddComponent<HUDComponent>();
    if (word == NHashedString("Combat")) return entity->TryAddComponent<CombatComponent>();
    if (word == NHashedString("Equipment")) return entity->TryAddComponent<EquipmentComponent>();
    if (word == NHashedString("Title")) return entity->TryAddComponent<TitleComponent>();
    return nullptr;
}

// The game's strings as their keys: a title's text is the key it names.
NString KeyAsText(char const*, NHashedString, NHashedString key) { return NString(key.GetString()); }

// Alpha counts too: two colours that differ only in opacity are not the same.
bool Same(NColor32 a, NColor32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class HUD : public EntityTest::Fixture {
protected:
    void SetUp() override {
        EntityTest::Fixture::SetUp();
        // The creator has to be registered before the first Make, since building an entity is what
        // looks its words up.
        RegisterComponentCreator(&CreateWords);
    }
    // Each call takes a new file name (hud0.ndd, hud1.ndd and so on), so a player and its targets
    // in one test do not share a definition. gtest makes a new fixture for each test, so the
    // numbering starts again at 0.
    NEntity* Make(std::string const& xml) {
        std::string const name = "hud" + std::to_string(count++) + ".ndd";
        EntityTest::AddDefinition(name.c_str(), xml.c_str());
        return NEntityFactory::BuildEntity(EntityTest::Defs({name.c_str()}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
    // The shield is set on the finished component, after the definition has supplied the maximum
    // and the starting health. The optional data text is appended as it stands, normally the
    // result of Data.
    NEntity* Player(float max, float health, float shield = 0.0f, std::string const& data = "") {
        NEntity* const player = Make("<HUD/><Combat/><Health Max=\"" + std::to_string(max) + "\" Default=\"" + std::to_string(health) + "\"/>" + data);
        player->GetComponent<NHealthComponent>()->SetShield(shield);
        return player;
    }
    // The caps of keys, bombs and ammunition are fixed at 99; only the coins' cap varies, because
    // the tests change the width of that counter. Mind the order of the last three arguments:
    // keys, ammunition, bombs.
    static std::string Data(int coinsCap, int coins, int keys = 1, int ammo = 1, int bombs = 1) {
        auto const datum = [](char const* name, int value) { return std::string("<Datum Name=\"") + name + "\" Type=\"Int\" Value=\"" + std::to_string(value) + "\"/>"; };
        return "<Data>" + datum("CoinsCap", coinsCap) + datum("KeysCap", 99) + datum("BombsCap", 99) + datum("AmmoCap", 99) + datum("Coins", coins) +
               datum("Keys", keys) + datum("Bombs", bombs) + datum("Ammo", ammo) + "</Data>";
    }
    // Without a font the strings are collected unmeasured, which suits the tests that look only at
    // places, texts and colours. The title wrapping test passes a real one.
    static NUtilVector<HUDComponent::DrawnString> Strings(NEntity* entity, NFont* font = nullptr) {
        NUtilVector<HUDComponent::DrawnString> out;
        entity->GetComponent<HUDComponent>()->CollectStrings(out, font);
        return out;
    }
    // The symbols drawn on the heart rows (x below 80), as letters: F, H, E hearts, S, s shields.
    static std::string HealthRow(NEntity* entity, float y) {
        HUDComponent* const hud = entity->GetComponent<HUDComponent>();
        NUtilVector<HUDComponent::DrawnString> const out = Strings(entity);
        std::string row;
        float expectX = 8.0f;
        for (uint32_t i = 0; i < out.count; ++i) {
            // The limit of 80 is where the coin glyph stands when the counter has four digits, so
            // the counters stay out of the row. Comparing floats exactly works because the places
            // are whole multiples of 8.
            if (out[i].x >= 80.0f || out[i].y != y) continue;
            EXPECT_EQ(out[i].x, expectX) << "symbols stand in one row 8 apart";
            expectX += 8.0f;
            NString const& t = out[i].text;
            // A symbol that matches none of the five becomes '?', so an unexpected text makes the
            // row comparison fail instead of being passed over.
            row += t == hud->heartFull ? 'F' : t == hud->heartHalf ? 'H' : t == hud->heartEmpty ? 'E' : t == hud->shieldFull ? 'S' : t == hud->shieldHalf ? 's' : '?';
        }
        return row;
    }
    // The text queued at (x, y), or nothing found.
    static HUDComponent::DrawnString const* At(NUtilVector<HUDComponent::DrawnString> const& out, float x, float y) {
        for (uint32_t i = 0; i < out.count; ++i)
            if (out[i].x == x && out[i].y == y) return &out[i];
        return nullptr;
    }
    int count = 0;
};

TEST_F(HUD, HeartsAndShieldsFillTheirSlots) {
    struct Case {
        float max, health, shield;
        char const* lower;  // y = 24
        char const* upper;  // y = 16
    };
    // A symbol stands for two points, and each row holds eight symbols, the lower one filling
    // first. With 3 of 6 health that gives a full, a half and an empty heart. With 20 of 40, the
    // maximum is cut to 32 points, or 16 hearts: ten are full, eight below and two above, and six
    // are empty. Shields follow the last heart, empty or not, so 3 points of shield after two
    // empty hearts read "EESs".
    Case const cases[] = {
        {6, 3, 0, "FHE", ""},
        {10, 10, 4, "FFFFFSS", ""},
        {40, 20, 0, "FFFFFFFF", "FFEEEEEE"},  // points above 32 are not shown
        {32, 31, 0, "FFFFFFFF", "FFFFFFFH"},
        {30, 30, 8, "FFFFFFFF", "FFFFFFFS"},  // shields stop at the 32nd point
        {4, 0, 3, "EESs", ""},
    };
    for (Case const& c : cases) {
        NEntity* const player = Player(c.max, c.health, c.shield);
        EXPECT_EQ(HealthRow(player, 24.0f), c.lower) << c.max << " " << c.health << " " << c.shield;
        EXPECT_EQ(HealthRow(player, 16.0f), c.upper) << c.max << " " << c.health << " " << c.shield;
    }
}

TEST_F(HUD, NoMaximumHealthDrawsNoHeartsAndAnEmptyTargetBar) {
    NEntity* const player = Player(0, 0, 0, Data(99, 5));
    EXPECT_EQ(HealthRow(player, 24.0f), "");
    EXPECT_EQ(HealthRow(player, 16.0f), "");
    // A target whose maximum is 0 but that is still hurt keeps its bar, empty, on screen.
    NEntity* const target = Make("<Title Text=\"Bat\"/><Health Max=\"0\" Default=\"0\"/>");
    // With health at 0 the hurt state is what keeps the bar up, so it is set by hand here.
    target->GetComponent<NHealthComponent>()->MyHurtState = NHealthComponent::kHurt;
    player->GetComponent<CombatComponent>()->SetTargetEnemy(target->GetHandle());
    NUtilVector<HUDComponent::DrawnString> const out = Strings(player);
    HUDComponent* const hud = player->GetComponent<HUDComponent>();
    for (int k = 0; k < 8; ++k) {
        HUDComponent::DrawnString const* const segment = At(out, 184.0f + 8.0f * k, 24.0f);
        ASSERT_NE(segment, nullptr) << k;
        // A maximum of 0 leaves no share of health to work out, and the bar must fall back to its
        // empty segments.
        EXPECT_TRUE(segment->text == hud->barSegments[0]) << k;
    }
}

TEST_F(HUD, TargetBarShowsTheShareOfHealthLeftUntilTheHurtStateEnds) {
    NEntity* const player = Player(6, 6);
    NEntity* const target = Make("<Title Text=\"Bat\"/><Health Max=\"8\" Default=\"3\"/>");
    player->GetComponent<CombatComponent>()->SetTargetEnemy(target->GetHandle());
    HUDComponent* const hud = player->GetComponent<HUDComponent>();
    NUtilVector<HUDComponent::DrawnString> out = Strings(player);
    int const expected[8] = {8, 8, 8, 0, 0, 0, 0, 0};  // 3 of 8 is 24 of 64 units
    // The eight segments stand 8 apart from 184 to 240, between the end caps at 176 and 248. The
    // index into barSegments is the number of units filled, 0 to 8.
    for (int k = 0; k < 8; ++k) {
        HUDComponent::DrawnString const* const segment = At(out, 184.0f + 8.0f * k, 24.0f);
        ASSERT_NE(segment, nullptr);
        EXPECT_TRUE(segment->text == hud->barSegments[expected[k]]) << k;
    }
    ASSERT_NE(At(out, 176.0f, 24.0f), nullptr);
    EXPECT_TRUE(At(out, 176.0f, 24.0f)->text == hud->barLeft);
    ASSERT_NE(At(out, 248.0f, 24.0f), nullptr);
    EXPECT_TRUE(At(out, 248.0f, 24.0f)->text == hud->barRight);
    EXPECT_NE(At(out, 184.0f, 16.0f), nullptr) << "the target's title";

    NHealthComponent* const health = target->GetComponent<NHealthComponent>();
    health->Health = 0.0f;
    health->MyHurtState = NHealthComponent::kHurt;
    out = Strings(player);
    ASSERT_NE(At(out, 184.0f, 24.0f), nullptr) << "a dying target keeps its empty bar";
    // With no health left and the hurt state over, both the bar and the title must go.
    health->MyHurtState = NHealthComponent::kNotHurt;
    out = Strings(player);
    EXPECT_EQ(At(out, 184.0f, 24.0f), nullptr);
    EXPECT_EQ(At(out, 184.0f, 16.0f), nullptr);
}

// A target's title wider than the run from the bar's start (x 184) to the screen's edge (256) is drawn
// whole, broken at its spaces into lines one above the other, the last on the title's row; one that fits
// stays one line. (The unit font's characters are one unit wide: the long title is 179 units.)
TEST_F(HUD, ATargetsTitleTooWideForItsRunGoesOnInLinesAbove) {
    NFont font;
    ASSERT_TRUE(test_support::LoadUnitFont(font));
    GameServices services;
    // The title resolves to its own key, so the text drawn can be compared with the text in the
    // definition.
    services.resolveLocSource = &KeyAsText;
    SetGameServices(services);
    std::string longTitle;
    for (int word = 0; word < 18; ++word) longTitle += (word > 0 ? " " : "") + std::string("abcdefghi");
    struct Case {
        std::string title;
        std::vector<float> rows;  // y of each line, top to bottom
    };
    // The run is 72 units wide. Seven words and their spaces take 69 and an eighth would make 79,
    // so 18 words need three lines; the last stays at y 16 and the others stack upwards in steps
    // of 8.
    Case const cases[] = {{"Bat", {16.0f}}, {longTitle, {0.0f, 8.0f, 16.0f}}};
    for (Case const& c : cases) {
        NEntity* const player = Player(6, 6);
        NEntity* const target = Make("<Title Text=\"" + c.title + "\"/><Health Max=\"8\" Default=\"3\"/>");
        player->GetComponent<CombatComponent>()->SetTargetEnemy(target->GetHandle());
        NUtilVector<HUDComponent::DrawnString> const out = Strings(player, &font);
        std::string joined;
        std::vector<float> rows;
        for (uint32_t i = 0; i < out.count; ++i) {
            // The bar's first segment also stands at x 184, but on row 24, so the limit on y
            // leaves only the title's lines.
            if (out[i].x != 184.0f || out[i].y > 16.0f) continue;
            std::string const line = out[i].text.text;
            float width = 0.0f, height = 0.0f;
            // LayoutString gets a writable copy, so the line itself stays as drawn for the join
            // below.
            std::string measured = line;
            font.LayoutString(&measured[0], static_cast<int>(measured.size()), &width, &height, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
            EXPECT_LE(width, 72.0f) << "\"" << line << "\" runs off the screen";
            // A break takes the place of one space, so joining the lines with single spaces must
            // give back the title exactly. A lost word or a space left at a line's end would show
            // up here.
            joined += (joined.empty() ? "" : " ") + line;
            rows.push_back(out[i].y);
        }
        EXPECT_EQ(joined, c.title) << "the whole title is drawn";
        EXPECT_EQ(rows, c.rows);
    }
    // The services are global, so they are put back to their defaults for the tests that follow.
    SetGameServices(GameServices());
}

TEST_F(HUD, CountersKeepTheirPlacesAndColoursAgainstTheirLimits) {
    struct Case {
        int coinsCap, coins;
        float digitsX;
        char const* digits;
        NColor32 color;
    };
    // The cap sets the number of digits, and the counter is aligned to the right at x 120: three
    // digits start at 96, two at 104, four at 88. Shorter numbers are padded with zeros. Values
    // are held between 0 and the cap, so 150 of 99 shows 99 in the full colour and -5 shows 0000
    // in the empty one.
    Case const cases[] = {
        {999, 7, 96.0f, "007", HUDComponent::TextColor()},
        {99, 99, 104.0f, "99", HUDComponent::FullColor()},
        {99, 150, 104.0f, "99", HUDComponent::FullColor()},
        {9999, 1234, 88.0f, "1234", HUDComponent::TextColor()},
        {9999, -5, 88.0f, "0000", HUDComponent::EmptyColor()},
    };
    for (Case const& c : cases) {
        NUtilVector<HUDComponent::DrawnString> const out = Strings(Player(6, 6, 0, Data(c.coinsCap, c.coins)));
        HUDComponent::DrawnString const* const digits = At(out, c.digitsX, 16.0f);
        ASSERT_NE(digits, nullptr) << c.coinsCap;
        EXPECT_STREQ(digits->text.text, c.digits);
        EXPECT_TRUE(Same(digits->color, c.color)) << c.coinsCap << " " << c.coins;
        // The glyph moves with the digits, always one cell to their left, and keeps its own colour
        // whatever the count.
        HUDComponent::DrawnString const* const glyph = At(out, c.digitsX - 8.0f, 16.0f);
        ASSERT_NE(glyph, nullptr);
        EXPECT_TRUE(Same(glyph->color, HUDComponent::GlyphColor()));
    }
    // Keys, ammunition and bombs: a negative count shows as 0 in the empty colour.
    NUtilVector<HUDComponent::DrawnString> const out = Strings(Player(6, 6, 0, Data(99, 1, 12, -3, 99)));
    // In order: 12 keys, -3 ammunition and 99 bombs.
    struct Place {
        float x, y;
        char const* digits;
        NColor32 color;
    } const places[] = {{136, 16, "12", HUDComponent::TextColor()}, {104, 24, "00", HUDComponent::EmptyColor()}, {136, 24, "99", HUDComponent::FullColor()}};
    for (Place const& p : places) {
        HUDComponent::DrawnString const* const digits = At(out, p.x, p.y);
        ASSERT_NE(digits, nullptr) << p.x << "," << p.y;
        EXPECT_STREQ(digits->text.text, p.digits);
        EXPECT_TRUE(Same(digits->color, p.color)) << p.x << "," << p.y;
    }
}

// With no caps to read, the coin counter takes its four-digit form, which is why its digits are
// looked up at x 88.
TEST_F(HUD, WithoutDataTheCountersShowFourZeroDigitsOfCoins) {
    NUtilVector<HUDComponent::DrawnString> const out = Strings(Player(6, 6));
    HUDComponent::DrawnString const* const coins = At(out, 88.0f, 16.0f);
    ASSERT_NE(coins, nullptr);
    EXPECT_STREQ(coins->text.text, "0000");
    EXPECT_TRUE(Same(coins->color, HUDComponent::EmptyColor()));
}

TEST_F(HUD, SecondaryWeaponGlyphIsTheFirstItemInLowerCase) {
    NEntity* const player = Make("<HUD/><Combat/><Health Max=\"6\" Default=\"6\"/><Equipment/>");
    EquipSlot slot;
    slot.Capacity = 1;
    slot.Items.push(NString("Axe"));
    // The definition names no slots, so the slot is put in by hand under the key the HUD reads.
    player->GetComponent<EquipmentComponent>()->Slots.insert(slot, NHashedString("Secondary"));
    NUtilVector<HUDComponent::DrawnString> const out = Strings(player);
    HUDComponent::DrawnString const* const weapon = At(out, 160.0f, 16.0f);
    ASSERT_NE(weapon, nullptr);
    // The expected markup goes through ParseInlineImages as well, since the HUD's text is held in
    // its parsed form.
    EXPECT_TRUE(weapon->text == NString("<img>hud:axe<img>").ParseInlineImages());
}

TEST_F(HUD, AnyReasonHidesEverythingUntilTheLastIsDropped) {
    NEntity* const player = Player(6, 3);
    HUDComponent* const hud = player->GetComponent<HUDComponent>();
    EXPECT_GT(Strings(player).count, 0u);
    EXPECT_TRUE(HUDComponent::SetSuppression(player, HUDComponent::StagingSuppression(), true));
    hud->AddSuppression(HUDComponent::ActionSuppression());
    // The same reason is added twice but removed once. The strip comes back as soon as the staging
    // reason is gone too, so reasons are held as a set and not counted.
    hud->AddSuppression(HUDComponent::ActionSuppression());
    EXPECT_EQ(Strings(player).count, 0u);
    hud->RemoveSuppression(HUDComponent::ActionSuppression());
    EXPECT_EQ(Strings(player).count, 0u) << "the staging reason still holds";
    EXPECT_TRUE(HUDComponent::SetSuppression(player, HUDComponent::StagingSuppression(), false));
    EXPECT_EQ(HealthRow(player, 24.0f), "FHE");
    EXPECT_FALSE(HUDComponent::SetSuppression(Make("<Combat/>"), HUDComponent::ThreeSlotView(), true)) << "no HUD to hide";
}

// A menu asked for hides the strip from that frame's draw on; the frame after the last menu has gone shows
// it again, while a reason held by someone else keeps it hidden.
TEST_F(HUD, AMenuHidesTheStripFromTheFrameItIsAskedForUntilTheLastHasGone) {
    NEntity* const player = Player(6, 3);
    HUDComponent* const hud = player->GetComponent<HUDComponent>();
    NMenuMgr* const menus = NMenuMgr::GetInstance();
    hud->PostTick(kTickGroupGameFrame, 0.0f);
    EXPECT_FALSE(hud->IsSuppressed()) << "no menu";
    // The menu is only queued: the manager is not updated in this test, and the HUD must notice it
    // all the same.
    ASSERT_TRUE(menus->OpenMenu(new NGameMenu(), kMenuNavUp));
    hud->PostTick(kTickGroupFixedStep, 0.0f);
    EXPECT_FALSE(hud->IsSuppressed()) << "the fixed step neither draws nor looks at the menus";
    hud->PostTick(kTickGroupGameFrame, 0.0f);
    EXPECT_TRUE(hud->IsSuppressed()) << "a queued menu already covers play";
    EXPECT_EQ(Strings(player).count, 0u);
    hud->AddSuppression(HUDComponent::StagingSuppression());
    menus->DeleteAllMenus();
    // This tick drops the menu's own reason. The strip stays hidden through the staging reason
    // alone, as its return straight after that one's removal shows.
    hud->PostTick(kTickGroupGameFrame, 0.0f);
    EXPECT_TRUE(hud->IsSuppressed()) << "the staged sequence still hides it";
    hud->RemoveSuppression(HUDComponent::StagingSuppression());
    EXPECT_EQ(HealthRow(player, 24.0f), "FHE");
    NMenuMgr::DestroyInstance();
}

// The HUD needs both components on its entity; with either one absent it queues nothing at all,
// not even the counters.
TEST_F(HUD, NothingIsDrawnWithoutHealthOrCombat) {
    EXPECT_EQ(Strings(Make("<HUD/><Combat/>")).count, 0u);
    EXPECT_EQ(Strings(Make("<HUD/><Health Max=\"6\" Default=\"6\"/>")).count, 0u);
}

}  // namespace
