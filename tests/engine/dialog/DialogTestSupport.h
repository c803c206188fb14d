#pragma once
// Shared set-up of the dialog tests: the logic core wired as the program wires it, the dialog hooks the
// application installs (with the game's string source, the frame time, the font and the sounds replaced by
// recorders the tests read), a headless "Dialog Backdrop" entity, and a monospaced test font whose
// characters are 6 pixels wide and whose lines are 8 pixels tall.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NBaseGameInternal.h"
#include "NDialogBackdrop.h"
#include "NDialogConsumerComponent.h"
#include "NDialogHooks.h"
#include "NDialogProviderComponent.h"
#include "NEntityFactory.h"
#include "NFont.h"
#include "engine/logic/LogicTestSupport.h"

namespace DialogTest {

constexpr float kAdvance = 6.0f;     // every character of the test font
constexpr float kLineHeight = 8.0f;  // every line of the test font

struct Recorder {
    std::vector<int> cues;        // dialog audio cues, in order
    std::vector<float> dilation;  // every "DialogTimeDilation" written
    float frameTime = 0.0f;
    NFont* font = nullptr;
    bool opaque = false;
    NDialogBackdrop* backdrop = nullptr;
};

inline Recorder& R() {
    static Recorder recorder;
    return recorder;
}

// The game's string source of the tests: "<section>.<key>", so that a test sees what was asked for.
inline NString ResolveLoc(NHashedString, NHashedString section, NHashedString key) { return NString(section) + "." + NString(key); }

// Glyphs for the printable ASCII characters, the selection marker "»" and the marks of options left out of
// the option window above and below ("▲", "▼"), each kAdvance wide.
inline bool MakeMonoFont(NFont& font) {
    std::string table = "font";
    table.append(4, '\0');
    std::vector<unsigned short> codes;
    for (unsigned short c = 32; c < 127; ++c) codes.push_back(c);
    codes.push_back(0xBB);
    codes.push_back(0x25B2);
    codes.push_back(0x25BC);
    auto u32 = [&table](uint32_t v) {
        for (int i = 0; i < 4; ++i) table += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    u32(static_cast<uint32_t>(codes.size()));
    std::string metrics(NFont::kMetricsBytes, '\0');
    metrics[0] = static_cast<char>(static_cast<int>(kLineHeight));
    table += metrics;
    for (unsigned short code : codes) {
        table += static_cast<char>(code & 0xFF);
        table += static_cast<char>(code >> 8);
        u32(static_cast<uint32_t>(kAdvance));  // width
        for (int i = 0; i < 4; ++i) u32(0);    // sheet rectangle
        u32(0);                                // lead
        u32(0);                                // trail
    }
    return font.LoadFontDataFromBytes(reinterpret_cast<uint8_t const*>(table.data()), static_cast<int64_t>(table.size()), "mono.uv");
}

class Fixture : public LogicTest::Fixture {
protected:
    void SetUp() override {
        LogicTest::Fixture::SetUp();
        R() = Recorder();
        ASSERT_TRUE(MakeMonoFont(font));
        R().font = &font;
        NBaseGameInternal::InstallDialogHooks();
        NDialogHooks hooks = NDialogHooks::Get();
        hooks.resolveLocSource = &ResolveLoc;
        hooks.playDialogAudio = [](int cue) { R().cues.push_back(cue); };
        hooks.setTimeDilation = [](float factor) { R().dilation.push_back(factor); };
        hooks.getFrameTime = []() { return R().frameTime; };
        hooks.getInGameFont = []() { return R().font; };
        hooks.areDialogBoxesOpaque = []() { return R().opaque; };
        NDialogHooks::Install(hooks);
        backdrop = MakeBackdrop();
        R().backdrop = backdrop;
        NEntityFactory::GameHooks game = {};
        game.findNamedEntity = [](NHashedString name) -> NEntity* { return name == NHashedString("Dialog Backdrop") ? R().backdrop : nullptr; };
        NEntityFactory::SetGameHooks(game);
    }
    void TearDown() override {
        NEntityFactory::DestroyAllEntities();
        backdrop = nullptr;
        R() = Recorder();
        NDialogHooks::Install(NDialogHooks());
        NEntityFactory::SetGameHooks(NEntityFactory::GameHooks{});
        font.queue.setSize(0);
        LogicTest::Fixture::TearDown();
    }

    // The "Dialog Backdrop" as the game makes it: built through the entity factory, its panels in a group.
    static NDialogBackdrop* MakeBackdrop() {
        NDialogBackdrop* const made = NEntityFactory::BuildEntity<NDialogBackdrop>(NUtilVector<NHashedString>(), NHandle(), kNoGUID);
        if (made != nullptr) made->CreatePanels(NHashedString("HUD Backdrop Group"));
        return made;
    }

    // An entity that speaks: a data component with "coins" 5 and a provider of the given inner XML
    // ("Format" and "Tree" blocks).
    NEntity* Speaker(char const* providerXml, char const* name = "speaker.ndd") {
        std::string const xml = std::string("<Data><Datum Name=\"coins\" Type=\"int\" Value=\"5\"/></Data><DialogProvider>") + providerXml + "</DialogProvider>";
        return Build(name, xml.c_str());
    }
    NEntity* Listener() { return Build("listener.ndd", "<DialogConsumer/><Data/>"); }
    static NDialogProviderComponent* ProviderOf(NEntity* e) { return e->GetComponent<NDialogProviderComponent>(); }
    static NDialogConsumerComponent* ConsumerOf(NEntity* e) { return e->GetComponent<NDialogConsumerComponent>(); }

    // What "initdialog" does: bind, start the tree, start the conversation.
    static void Talk(NEntity* speaker, NEntity* listener) {
        NDialogProviderComponent* const p = ProviderOf(speaker);
        NDialogConsumerComponent* const c = ConsumerOf(listener);
        p->consumer = c->GetHandle();
        p->StartDialog();
        c->StartConversation(p);
    }

    // One frame of the listening entity: the reveal, then the box, after dt seconds.
    void Step(NDialogConsumerComponent* c, float dt) {
        R().frameTime = dt;
        font.queue.setSize(0);
        font.used = 0;
        c->UpdateReveal();
        c->UpdateDialogBox();
    }
    // Frames of 1/60 s until the box stands still and the text is fully shown (at most ten seconds).
    void Settle(NDialogConsumerComponent* c) {
        for (int i = 0; i < 600 && (c->transitionTimer > 0.0f || c->revealed < c->CharacterCount(c->dialogText) - c->CharacterCount(c->remainder) ||
                                    c->acceptDelay >= 0.0f);
             ++i) {
            Step(c, 1.0f / 60.0f);
        }
    }

    // The strings the font holds this frame, in order.
    std::vector<std::string> Queued() const {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < font.queue.count; ++i) out.push_back(font.queue[i].text);
        return out;
    }

    NFont font;
    NDialogBackdrop* backdrop = nullptr;
};

}  // namespace DialogTest
