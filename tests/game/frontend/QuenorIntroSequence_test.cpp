// The intro's picture cards: the game's own "Intro.ndd" read with its pictures, captions wrapped in the
// game's pixel font and timed; the scene timing and the palette fade by the cutscene rules; an empty
// scene list; and the skip, which waits for the lead-in.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "CutsceneScene.h"
#include "NControlConfig.h"
#include "NDefFileNode.h"
#include "NDefMgr.h"
#include "NFont.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NLocMgr.h"
#include "NStreamMgr.h"
#include "NSubPalMgr.h"
#include "NSubroutineMgr.h"
#include "QuenorIntroSequence.h"
#include "support/FontQueue.h"
#include "support/TestFiles.h"

namespace {

// Chain stands in for whatever starts after the intro, so a count of 1 means the intro handed over
// exactly once.
int gChained = 0;
void Chain() { ++gChained; }
float gFade = -1.0f;
void Fade(float level) { gFade = level; }

class IntroTest : public ::testing::Test {
protected:
    void SetUp() override {
        gChained = 0;
        // Back to -1 for each test, so a level left by an earlier one cannot satisfy a check here.
        gFade = -1.0f;
        NSubroutineMgr::DestroyInstance();
        NDefaultSplashCinematic::nextStarter = &Chain;
        NDefaultSplashCinematic::AppHooks hooks = {};
        hooks.setScreenFade = &Fade;
        NDefaultSplashCinematic::SetAppHooks(hooks);
    }
    // The package, strings and definitions live in singletons and would stay loaded for the next
    // test. The test without scenes depends on this, as it needs "Intro.ndd" to be missing.
    void TearDown() override {
        NSubroutineMgr::DestroyInstance();
        NDefaultSplashCinematic::nextStarter = nullptr;
        NDefaultSplashCinematic::SetAppHooks(NDefaultSplashCinematic::AppHooks{});
        NSubPalMgr::DestroyInstance();
        NDefMgr::DestroyInstance();
        NLocMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
    }
    // The game's package and string table, as the running game has them; false when it is not built.
    static bool MountGame() {
        std::string const package = ProgramFolder() + "/Quenor.npk";
        if (!PathExists(package) || !NStreamMgr::GetInstance()->AddPackage(package.c_str())) return false;
        NLocMgr* const loc = NLocMgr::GetInstance();
        loc->AddStringFile("QuenorGame.txt");
        loc->SetDefaultPath(true);
        loc->SetDefaultPath(false);
        return true;
    }
    // Builds a scene by hand, with no picture or package, for the timing tests. Its duration
    // follows the rule for real captions: 32 characters type in 1 s and 4.125 s are added, giving
    // 5.125 s.
    static CutsceneScene SceneOf(int characters) {
        CutsceneScene s;
        s.text = NString(std::string(static_cast<size_t>(characters), 'x').c_str());
        s.duration = static_cast<float>(characters) * cutscene::kTypingSeconds + cutscene::kSceneExtraSeconds;
        return s;
    }
};

TEST_F(IntroTest, TheGamesIntroReadsItsPicturesAndCaptionsWrappedInThePixelFont) {
    if (!MountGame()) GTEST_SKIP() << "Quenor.npk is not built";
    NFont font;
    ASSERT_TRUE(font.LoadFontData("PressStart2P_6_Var.uv"));
    NUtilVector<CutsceneScene> scenes;
    cutscene::ReadScenes(NHashedString("Intro.ndd"), &font, scenes);
    // Has to stop the test on failure, because the loop below uses the scene index on the five
    // keys.
    ASSERT_EQ(scenes.count, 5u);
    // In the order of the scenes, since scene i is compared with the text under key i.
    char const* const keys[] = {"Lantern", "Valleys", "Dark", "Road", "Spire"};
    NLocMgr* const loc = NLocMgr::GetInstance();
    for (uint32_t i = 0; i < scenes.count; ++i) {
        CutsceneScene const& s = scenes[i];
        EXPECT_EQ(s.image.width, 256) << keys[i];
        EXPECT_EQ(s.image.height, 240) << keys[i];
        // The caption is the localised text with line breaks where the wrap put them: the same words.
        std::string const original = loc->GetString(NHashedString("QuenorGame"), NHashedString("Intro"), NHashedString(keys[i])).ConvertEscapedNewlines().text;
        std::string wrapped = s.text.text;
        // Wrapping turns a space into a line break and inserts nothing, so the lengths must agree.
        // The assertion also keeps the index into the original within range in the loop below.
        ASSERT_EQ(wrapped.size(), original.size()) << keys[i];
        for (size_t c = 0; c < wrapped.size(); ++c) {
            if (wrapped[c] != original[c]) EXPECT_TRUE(wrapped[c] == '\n' && original[c] == ' ') << keys[i] << " at " << c;
        }
        EXPECT_NE(wrapped.find('\n'), std::string::npos) << "a caption this long wraps";
        // Every line fits the caption's 224 pixels, and all of it the box's 80.
        size_t start = 0;
        int lines = 0;
        // With <= a caption ending in a line break still counts its empty last line. After the
        // final line start becomes size + 1, which ends the loop.
        while (start <= wrapped.size()) {
            size_t end = wrapped.find('\n', start);
            if (end == std::string::npos) end = wrapped.size();
            std::string line = wrapped.substr(start, end - start);
            float w = 0.0f, h = 0.0f;
            // The layout is not given the 224 pixels; the line is measured and its width compared
            // afterwards, so a line that is too long shows up as such.
            font.LayoutString(&line[0], static_cast<int>(line.size()), &w, &h, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
            EXPECT_LE(w, 224.0f) << keys[i] << ": \"" << line << "\"";
            ++lines;
            start = end + 1;
        }
        // Each line is counted with a gap of 2 pixels below it, but the last needs none, hence the
        // extra 2 on the right. With a line height of 8, eight lines give 80 and pass, nine give
        // 90 and fail.
        EXPECT_LE(lines * (font.GetLineHeight() + 2), 80 + 2) << keys[i];
        // A caption of 64 characters, for example, lasts 2 + 4.125 = 6.125 s.
        EXPECT_FLOAT_EQ(s.duration, static_cast<float>(s.text.charCount) / 32.0f + 4.125f);
    }
}

// The story tells of the weapon a new game puts in the hero's hand: the intro's captions name the starting
// hero's default equipment as the game names that item. (They once gave her a hammer and the game a sword.)
TEST_F(IntroTest, TheIntroNamesTheWeaponANewGameStartsWith) {
    if (!MountGame()) GTEST_SKIP() << "Quenor.npk is not built";
    NLocMgr* const loc = NLocMgr::GetInstance();
    // The campaign's strings, which name its items, read as the intro's were.
    loc->AddStringFile("QK_Strings.txt");
    loc->SetDefaultPath(false);
    NDefMgr* const definitions = NDefMgr::GetInstance();
    NDefFileNode const* const hero = definitions->GetDefFile(NHashedString("QK_Pellin (Playable).ndd"));
    ASSERT_NE(hero, nullptr);
    // Walks Equipment, Defaults, Equipment. A missing node leaves null for the steps after it, so
    // the one assertion below covers the whole path.
    NDefFileNode const* const equipment = hero->GetChildByName(NHashedString("Equipment"));
    NDefFileNode const* const defaults = equipment != nullptr ? equipment->GetChildByName(NHashedString("Defaults")) : nullptr;
    NDefFileNode const* const held = defaults != nullptr ? defaults->GetChildByName(NHashedString("Equipment")) : nullptr;
    // A node can be found and still be marked as a dummy, so both conditions are needed.
    ASSERT_TRUE(held != nullptr && held->dummy == 0) << "the hero starts with a weapon in hand";
    // A definition named without the campaign's kernel prefix is the kernel's ("Sword": "QK_Sword.ndd").
    std::string const item = "QK_" + std::string(held->GetKeyValue(NHashedString("Definition")).text) + ".ndd";
    NDefFileNode const* const itemRoot = definitions->GetDefFile(NHashedString(item.c_str()));
    NDefFileNode const* const title = itemRoot != nullptr ? itemRoot->GetChildByName(NHashedString("Title")) : nullptr;
    ASSERT_TRUE(title != nullptr && title->dummy == 0) << item;
    // The item's Title holds no text itself but a section and a key into the string table, which
    // give the name the player reads.
    std::string name = loc->GetString(NHashedString("QK_Strings"), NHashedString(title->GetKeyValue(NHashedString("Section")).text),
                                      NHashedString(title->GetKeyValue(NHashedString("Text")).text))
                           .text;
    // An empty name would be found at position 0 of any story, and the final check would pass
    // without proving anything.
    ASSERT_FALSE(name.empty());
    // The cast matters: tolower is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    NUtilVector<CutsceneScene> scenes;
    // No font is passed, so there is nothing to wrap the captions with and a name of two words is
    // not split by a line break.
    cutscene::ReadScenes(NHashedString("Intro.ndd"), nullptr, scenes);
    std::string story;
    // The space keeps the last word of one caption from running into the first of the next.
    for (uint32_t i = 0; i < scenes.count; ++i) story += std::string(scenes[i].text.text) + " ";
    for (char& c : story) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(story.find(name), std::string::npos) << "the intro never names the hero's " << name << ": " << story;
}

TEST_F(IntroTest, ScenesFollowEachOtherAndTheEarlierWinsAtABoundary) {
    NUtilVector<CutsceneScene> scenes;
    scenes.push(SceneOf(32));
    scenes.push(SceneOf(32));
    EXPECT_FLOAT_EQ(scenes[0].duration, 5.125f);
    // The lead-in and two scenes: 1.5 + 5.125 + 5.125 = 11.75.
    EXPECT_FLOAT_EQ(1.5f + cutscene::TotalDuration(scenes), 11.75f);
    // Scene 0 covers 1.5 to 6.625 s with both ends included, so 6.625 still belongs to it at local
    // 5.125, and 6.626 is scene 1 at local 0.001. Index -1 marks the times before the first scene
    // and after the last.
    struct Case {
        float e;
        int index;
        float local;
    } const cases[] = {{0.0f, -1, 0.0f}, {1.49f, -1, 0.0f}, {1.5f, 0, 0.0f}, {6.625f, 0, 5.125f}, {6.626f, 1, 0.001f}, {11.75f, 1, 5.125f}, {11.8f, -1, 0.0f}};
    for (Case const& c : cases) {
        CutscenePlace const p = cutscene::FindScene(scenes, 1.5f, c.e);
        EXPECT_EQ(p.index, c.index) << "at " << c.e;
        EXPECT_NEAR(p.local, c.local, 1e-3f) << "at " << c.e;
        // Outside the scenes the duration is 1, not 0.
        EXPECT_FLOAT_EQ(p.duration, c.index >= 0 ? 5.125f : 1.0f);
    }
}

// A palette level of 1 is the darkest and 0 the normal picture, the reverse of the screen fade,
// where 1 is bright. Fading in, the level is 1 - t / 0.625, so 0.1 s gives 0.84. The typed count
// is t * 32 rounded down and held at the caption's length: 0.1 s gives 3.2, so 3 characters, and 2
// s would give 64 but stops at 32.
TEST_F(IntroTest, ThePaletteFadesEachSceneInAndOutAndTheCaptionTypesAtThirtyTwoASecond) {
    NUtilVector<CutsceneScene> scenes;
    scenes.push(SceneOf(32));
    // Scene 0 runs from 1.5 s for 5.125 s: in over 0.625 s, out from 4.125 s to 4.75 s, dark to 5.125 s.
    struct Case {
        float t, level;
        int typed;
    } const cases[] = {{0.0f, 1.0f, 0}, {0.1f, 0.84f, 3}, {0.3125f, 0.5f, 10}, {0.625f, 0.0f, 20}, {2.0f, 0.0f, 32},
                       {4.125f, 0.0f, 32}, {4.4375f, 0.5f, 32}, {4.75f, 1.0f, 32}, {5.0f, 1.0f, 32}};
    for (Case const& c : cases) {
        // The case times count from the scene's start, so the lead-in is added to get the time
        // since the intro began.
        CutscenePlace const p = cutscene::FindScene(scenes, 1.5f, 1.5f + c.t);
        EXPECT_NEAR(cutscene::PaletteFadeLevel(1.5f + c.t, 1.5f, p), c.level, 1e-4f) << "at t " << c.t;
        EXPECT_EQ(cutscene::TypedCharacters(scenes[0].text, p.local), c.typed) << "at t " << c.t;
    }
    // The lead-in is at the darkest step, whatever else.
    EXPECT_FLOAT_EQ(cutscene::PaletteFadeLevel(1.0f, 1.5f, cutscene::FindScene(scenes, 1.5f, 1.0f)), 1.0f);
}

TEST_F(IntroTest, TheCaptionShowsOnlyOnceThePaletteIsLighterThanItsDarkestStep) {
    NFont font;
    NString const text("The lantern burns.");
    NSubPalMgr* const palette = NSubPalMgr::GetInstance();
    palette->SetFadeLevel(0.84f);  // 0.1 s into a scene: step 4
    // Three characters are already typed, so an empty queue can come only from the palette.
    cutscene::QueueCaption(&font, text, 3);
    EXPECT_TRUE(test_support::QueuedTexts(&font).empty());
    // On the other side of the step's edge. The level belongs to 0.1375 s into a scene, where 4.4
    // characters round down to the 4 passed here.
    palette->SetFadeLevel(0.78f);
    cutscene::QueueCaption(&font, text, 4);
    EXPECT_EQ(test_support::QueuedTexts(&font), std::vector<std::string>{"The "});
    ASSERT_EQ(font.queue.count, 1u);
    // The caption is centred across the 256 pixels of the picture, 16 + 224 + 16, and a box of 80
    // from 152 ends at 232, inside its height of 240.
    EXPECT_EQ(font.queue[0].x, 16.0f);
    EXPECT_EQ(font.queue[0].y, 152.0f);
    EXPECT_EQ(font.queue[0].wrapWidth, 224.0f);
}

TEST_F(IntroTest, WithoutScenesTheIntroShowsNothingForItsLeadInAndEnds) {
    // No package: "Intro.ndd" is missing.
    QuenorIntroSequence intro(true);
    EXPECT_EQ(intro.scenes.count, 0u);
    // With no scenes to add, the lead-in is the whole running time.
    EXPECT_FLOAT_EQ(intro.timeLimit, 1.5f);
    EXPECT_TRUE(intro.name == NHashedString("Quenor Intro Sequence"));
    EXPECT_FLOAT_EQ(intro.skippableAfter, 1.5f);
    // Called for its effect, so that a palette manager is there before Init sets its level.
    NSubPalMgr::GetInstance();
    intro.Init();
    EXPECT_EQ(gFade, 0.0f) << "the fade-in starts from black";
    EXPECT_EQ(NSubPalMgr::GetInstance()->GetFadeLevel(), 1.0f);
    bool running = true;
    int updates = 0;
    // The limit of 1000 keeps an intro that never ends from hanging the test.
    while (running && updates < 1000) {
        running = intro.Update(0.0f, 0.25f);
        ++updates;
        if (intro.elapsedTime >= 1.5f) EXPECT_EQ(gFade, 1.0f);
    }
    EXPECT_FALSE(running);
    // Six steps of 0.25 s make exactly 1.5 s, with no rounding in binary, so reaching the limit is
    // enough to end the intro.
    EXPECT_EQ(updates, 6);
    intro.Deinit(false);
    EXPECT_EQ(gChained, 1);
    EXPECT_EQ(NSubPalMgr::GetInstance()->GetFadeLevel(), 0.0f) << "the title screen gets the normal palette";
}

TEST_F(IntroTest, WithoutTheFadeInTheScreenStaysBright) {
    QuenorIntroSequence intro(false);
    intro.Init();
    EXPECT_EQ(gFade, 1.0f);
    // Half a second is still inside the lead-in, so the brightness cannot come from a fade that
    // has already finished.
    intro.Update(0.0f, 0.5f);
    EXPECT_EQ(gFade, 1.0f);
    intro.Deinit(true);
}

TEST_F(IntroTest, ASkipBeforeTheLeadInEndsDoesNothingAndOnePressAfterItEndsTheIntro) {
    NControlConfig::DestroyInstance();
    NInputHandler::DestroyInstance();
    NInputTranslator::DestroyInstance();
    NControlConfig* const config = NControlConfig::GetInstance();
    NInputHandler* const handler = NInputHandler::GetInstance();
    config->AddControlGroup("GameTimeSubs", false, false, true, false);
    for (char const* control : {"Accept", "Cancel", "Click"}) config->AddNamedControl("GameTimeSubs", control, false);
    config->AddDefinedInput("GameTimeSubs", "Accept", NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_RETURN));
    NSubroutineMgr* const mgr = NSubroutineMgr::GetInstance();
    QuenorIntroSequence* const intro = new QuenorIntroSequence(true);
    // With its own limit of 1.5 s the intro would end by itself just as skipping becomes possible,
    // and the test could not tell a skip from the end.
    intro->timeLimit = 30.0f;  // as long as a real intro, though this one has no scenes
    mgr->AddSubroutine(intro, NHashedString(), 0);
    NHashedString const name("Quenor Intro Sequence");
    float time = 0.0f;
    // One frame of a quarter second: the old keys are kept, the new ones set, the config updated
    // and then the intro. The group passed to the manager has to be the one the intro runs in, or
    // it would get no time at all.
    auto step = [&](bool pressed) {
        std::memcpy(handler->previous.keys, handler->current.keys, sizeof(handler->current.keys));
        std::memset(handler->current.keys, 0, sizeof(handler->current.keys));
        handler->current.keys[SDL_SCANCODE_RETURN] = pressed ? 1 : 0;
        time += 0.25f;
        config->Update(NControlConfig::kPassPerFrame, 0.25f, time);
        mgr->UpdateSubroutines(NSubroutine::kGroupGameFrame, time, 0.25f);
    };
    // Presses at 0.25 and 0.75 s, each followed by a release. Two full presses would also satisfy
    // a prompt that asks for a second one, so this shows that none is counting during the lead-in.
    step(true);
    step(false);
    step(true);
    step(false);
    EXPECT_TRUE(mgr->IsSubroutineRunning(name)) << "no skip in the lead-in";
    while (mgr->FindSubroutine(name) != nullptr && mgr->FindSubroutine(name)->GetElapsedTime() < 1.5f) step(false);
    // The intro must still be running here, otherwise the check after the press would pass for the
    // wrong reason.
    ASSERT_TRUE(mgr->IsSubroutineRunning(name));
    step(true);
    EXPECT_FALSE(mgr->IsSubroutineRunning(name)) << "one press, no prompt";
    EXPECT_EQ(gChained, 1);
    NControlConfig::DestroyInstance();
    NInputHandler::DestroyInstance();
    NInputTranslator::DestroyInstance();
}

}  // namespace
