// The consumer component: the dialog box measured, drawn on the in-game font, placed and animated.

#include <cmath>
#include <cstring>
#include <vector>

#include "NColor.h"
#include "NDialogConsumerComponent.h"
#include "NDialogHooks.h"
#include "NFont.h"
#include "NStringMgr.h"

namespace {

// Pixels between a panel's edge and its text, on every side.
constexpr float kMargin = 16.0f;
// Font coordinates count from the top of the screen; the view begins this far below it (the HUD strip).
constexpr float kViewTop = 32.0f;
constexpr float kPromptInset = 4.0f;
constexpr float kIconCell = 24.0f;
// The panels move this many pixels a second and snap to a grid of this many pixels.
constexpr float kAnimationSpeed = 240.0f;
constexpr float kAnimationGrid = 8.0f;
constexpr float kPromptShadow = 1.0f;
// Lines an empty "Dialog" panel height gives its text: five, and half a line of air.
constexpr float kDefaultTextLines = 5.5f;
char const kSelectionMarker[] = "\xC2\xBB ";  // the right-pointing double angle quotation mark and a space

NColor32 const kTextColor(248, 248, 248, 255);

struct Slots {
    NHashedString dialog{"DialogPanel"};
    NHashedString prompt{"InputPrompt"};
    NHashedString description{"OptDescPanel"};
    NHashedString dialogHint{"Dialog"};
    NHashedString itemDescHint{"ItemDesc"};
    NHashedString optDesc{"OptDesc"};
    NHashedString icon{"Icon"};
};

Slots const& S() {
    static Slots const slots;
    return slots;
}

float Floor(float v) { return std::floor(v); }
float MinF(float a, float b) { return a < b ? a : b; }
float MaxF(float a, float b) { return a > b ? a : b; }
float AbsF(float v) { return v < 0.0f ? -v : v; }

// LayoutString writes into its text: measure a copy.
void Measure(NFont* font, char const* text, int length, float wrapWidth, float maxHeight, float& width, float& height, int* stoppedAt = nullptr) {
    std::vector<char> copy(text, text + length);
    copy.resize(static_cast<size_t>(length) + 1 + kInlineImagePayloadSize, 0);
    char const* const stop = font->LayoutString(copy.data(), length, &width, &height, false, 1.0f, 1.0f, wrapWidth, maxHeight, 1.0f);
    if (stoppedAt != nullptr) *stoppedAt = static_cast<int>(stop - copy.data());
}

void Queue(NFont* font, char const* text, int length, float x, float y, float wrapWidth, float maxHeight) {
    font->QueueString(text, length, kTextColor, kTextColor, false, x, y, 1.0f, 1.0f, wrapWidth, maxHeight, 1.0f, false);
}

// The description text of a description node, finished as the provider finishes its texts.
NString FinishDescription(NDialogProviderComponent* provider, NDefFileNode const& node) {
    NString text = provider->GetNodeText(node);
    provider->SubstituteText(text);
    if (text.Find(NString("\\n")) >= 0) text = text.ConvertEscapedNewlines();
    if (text.Find(NString("<img>")) >= 0) text = text.ParseInlineImages();
    return text;
}

bool HasDescriptions(OptionNode const* node) {
    return node != nullptr && NDefFileNodeIter(&node->descriptions, S().optDesc).IsValid();
}

}  // namespace

// ---- Panels ----------------------------------------------------------------------------------------------

void NDialogConsumerComponent::UpdatePanel(DialogPanelInfo const& panel) {
    float textWidth = 0.0f;
    float textHeight = 0.0f;
    float fittedWidth = panel.W;
    float fittedHeight = panel.H;
    MeasurePanel(panel, panel.W, panel.H, textWidth, textHeight, fittedWidth, fittedHeight);
    DialogPlacement const rect = GetPanelRect(panel, fittedWidth, fittedHeight);
    DrawPanel(panel, textWidth, textHeight, rect);
    // The current placement keeps the rectangle of the first frame of each page or node.
    if (!currentPlacements.contains(panel.Name) && !closing) currentPlacements.insert(rect, panel.Name);
    if (NDialogBackdrop* const backdrop = FindBackdrop()) {
        backdrop->SetPanelVisible(panel.Name, IsShown());
        backdrop->placements[panel.Name] = rect;
    }
    frameRects[panel.Name] = rect;
}

void NDialogConsumerComponent::MeasurePanel(DialogPanelInfo const& panel, float width, float height, float& textWidth, float& textHeight,
                                            float& fittedWidth, float& fittedHeight) {
    fittedWidth = width;
    fittedHeight = height;
    if (panel.UsageHint != S().dialogHint) return;
    if (dialogText.length == 0 && !closing) return;
    NFont* const font = NDialogHooks::InGameFont();
    float const lineH = font != nullptr ? static_cast<float>(font->GetLineHeight()) : 0.0f;
    if (!(height > 0.0f)) height = kDefaultTextLines * lineH + 2.0f * kMargin;
    if (font != nullptr) {
        // With breaks written into the text itself, so that the reveal never moves a word halfway through.
        char* const text = dialogText.length > 0 ? dialogText.text : nullptr;
        char const* const stop = font->LayoutString(text, dialogText.length, &textWidth, &textHeight, true, 1.0f, 1.0f, width - 2.0f * kMargin,
                                                    height - 2.0f * kMargin, 1.0f);
        int const used = text != nullptr ? static_cast<int>(stop - text) : 0;
        // A page that took nothing (a word wider than the panel) would come back as its own next page for
        // ever: what does not fit is cut instead.
        SetRemainder(used > 0 && used < dialogText.length ? dialogText.Mid(used, dialogText.length - used) : NString());
    }
    if (dialogText.EqualsNoCase(" ")) {
        textWidth -= 2.0f * lineH;
        textHeight -= 2.0f * lineH;
    }
    float withOptions = textHeight;
    int const n = GetNumOptions();
    // Five option lines and a blank line above them at most.
    if (n > 0) withOptions += lineH * (n >= kOptionWindow ? static_cast<float>(kOptionWindow + 1) : static_cast<float>(n + 1));
    fittedWidth = MinF(width, textWidth);
    fittedHeight = MinF(height, withOptions);
}

DialogPlacement NDialogConsumerComponent::GetPanelRect(DialogPanelInfo const& panel, float, float fittedHeight) const {
    // Only the "Dialog" panel changes size with its content, and only in height.
    float const h = panel.UsageHint == S().dialogHint ? fittedHeight + 2.0f * kMargin : panel.H;
    return DialogPlacement(panel.W, h, panel.X, panel.Y);
}

void NDialogConsumerComponent::DrawPanel(DialogPanelInfo const& panel, float, float textHeight, DialogPlacement const& rect) {
    NFont* const font = NDialogHooks::InGameFont();
    if (panel.UsageHint == S().dialogHint) DrawDialogPanel(font, panel, textHeight, rect);
    else if (panel.UsageHint == S().itemDescHint) DrawItemDescPanel(font, panel, rect);
}

void NDialogConsumerComponent::DrawDialogPanel(NFont* font, DialogPanelInfo const&, float textHeight, DialogPlacement const& rect) {
    float const x0 = rect.x + kMargin;
    float const y0 = rect.y + kMargin;
    float const lineH = font != nullptr ? static_cast<float>(font->GetLineHeight()) : 0.0f;
    bool const complete = revealed >= CharacterCount(dialogText);
    if (!ShouldHideText(S().dialog, dialogText, false) && font != nullptr) {
        Queue(font, dialogText.text, dialogText.GetByteOffset(revealed), Floor(x0), Floor(y0 + kViewTop), rect.width - 2.0f * kMargin,
              rect.height - 2.0f * kMargin);
    }
    NUtilVector<DialogOption> const& options = GetOptions();
    if (!(transitionTimer > 0.0f) && options.count > 0 && complete && font != nullptr) {
        int const markerLength = static_cast<int>(std::strlen(kSelectionMarker));
        float markerWidth = 0.0f;
        float markerHeight = 0.0f;
        Measure(font, kSelectionMarker, markerLength, 0.0f, 0.0f, markerWidth, markerHeight);
        int const n = GetNumOptions();
        int const count = n < kOptionWindow ? n : kOptionWindow;
        for (int j = 0; j < count; ++j) {
            int const i = firstVisible + j;
            if (i < 0 || static_cast<uint32_t>(i) >= options.count) continue;
            float const y = Floor(y0 + kViewTop + textHeight + static_cast<float>(j + 1) * lineH);
            if (i == selected) Queue(font, kSelectionMarker, markerLength, Floor(x0), y, 0.0f, 0.0f);
            NString const& text = options[static_cast<uint32_t>(i)].text;
            Queue(font, text.text, text.length, Floor(x0 + markerWidth), y, rect.width, 1.5f * lineH);
        }
    }
    NString const& prompt = acceptPrompt.GetString(nullptr);
    // The slot's text names the box height too, so a box that changes size counts as a new prompt.
    NString const key = FormatString("%d", static_cast<int>(Floor(rect.height))) + prompt;
    bool const hidePrompt = ShouldHideText(S().prompt, key, false);
    if (!hidePrompt && complete && font != nullptr && prompt.length > 0) {
        float promptWidth = 0.0f;
        float promptHeight = 0.0f;
        Measure(font, prompt.text, prompt.length, 0.0f, 0.0f, promptWidth, promptHeight);
        font->QueueShadowedString(prompt.text, prompt.length, kTextColor, kTextColor, false, Floor(rect.x + rect.width - promptWidth - kPromptInset),
                                  Floor(rect.y + rect.height - promptHeight - kPromptInset) + kViewTop, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, kPromptShadow,
                                  kPromptShadow);
    }
}

void NDialogConsumerComponent::DrawItemDescPanel(NFont* font, DialogPanelInfo const&, DialogPlacement const& rect) {
    NDialogProviderComponent* const p = GetProvider();
    NEntity* const icon = p != nullptr ? p->GetItemIconEntity() : nullptr;
    NUtilVector<DialogOption> const& options = GetOptions();
    bool optionsDescribed = false;
    for (uint32_t i = 0; i < options.count && !optionsDescribed; ++i) optionsDescribed = HasDescriptions(options[i].node);
    if (optionsDescribed && p != nullptr) {
        if (revealed < CharacterCount(dialogText)) {
            NDialogHooks::SetRenderablesVisible(icon, false);
            return;
        }
        NString description;
        NHashedString iconName;
        OptionNode const* const node = selected >= 0 && static_cast<uint32_t>(selected) < options.count ? options[static_cast<uint32_t>(selected)].node : nullptr;
        if (node != nullptr) {
            for (NDefFileNodeIter it(&node->descriptions, S().optDesc); it.IsValid(); it.Next()) {
                NDefFileNode const& child = *it.Get();
                description = FinishDescription(p, child);
                if (child.keys.contains(S().icon)) iconName = child.GetKeyValue(S().icon).ToHashedString(false);
            }
        }
        // A description without an icon of its own shows none, not the icon some earlier one left.
        auto* const entry = description.length > 0 ? p->itemIcons.find(iconName) : nullptr;
        NDialogHooks::SetRenderablesVisible(icon, entry != nullptr);
        if (entry != nullptr) NDialogHooks::ShowItemIcon(icon, entry->value.SubPal, entry->value.X, entry->value.Y);
        DrawOptionDescription(font, description, rect);
        return;
    }
    NDialogHooks::SetRenderablesVisible(icon, false);
    if (!ShouldHideText(S().description, descriptionText, true) && font != nullptr) {
        Queue(font, descriptionText.text, descriptionText.length, Floor(rect.x + kMargin), Floor(rect.y + kMargin + kViewTop), rect.width - 2.0f * kMargin,
              rect.height - 2.0f * kMargin);
    }
}

void NDialogConsumerComponent::DrawOptionDescription(NFont* font, NString const& description, DialogPlacement const& rect) {
    if (ShouldHideText(S().description, description, true) || font == nullptr) return;
    float const indent = description.length > 0 ? kIconCell : 0.0f;
    float const left = Floor(rect.x + kMargin);
    float const top = Floor(rect.y + kMargin + kViewTop);
    float width = 0.0f;
    float height = 0.0f;
    int stop = 0;
    // How much fits beside the icon; the rest continues below it at full width.
    Measure(font, description.text, description.length, rect.width - 2.0f * kMargin - indent, indent, width, height, &stop);
    if (stop >= description.length) {
        Queue(font, description.text, description.length, left + indent, top, rect.width - 2.0f * kMargin - indent, rect.height - 2.0f * kMargin);
        return;
    }
    Queue(font, description.text, description.length, left + indent, top, rect.width - 2.0f * kMargin - indent, indent);
    Queue(font, description.text + stop, description.length - stop, left, top + indent, rect.width - 2.0f * kMargin, rect.height - 2.0f * kMargin - indent);
}

bool NDialogConsumerComponent::ShouldHideText(NHashedString slot, NString const& text, bool isDescription) {
    if (!(transitionTimer > 0.0f)) {
        shownTexts[slot] = text;
        return false;
    }
    NUtilMap<NString, NHashedString> const& shown = shownTexts;
    bool const unchanged = text == shown[slot];
    // An unchanged text stays for the first frame of a transition, an unchanged option description through
    // a page or node change; everything else waits until the panels have arrived.
    bool const stays = unchanged && (!(transitionDuration > 0.0f) || (isDescription && transitionKind == kTransitionPage));
    return !stays;
}

// ---- Animation -------------------------------------------------------------------------------------------

void NDialogConsumerComponent::AnimatePanels(NDialogBackdrop* backdrop) {
    // Each panel's settled rectangle: the current content's, else the one it had when the transition began.
    NUtilMap<DialogPlacement, NHashedString> settled;
    float h = 0.0f;
    for (NUtilMapIter<DialogPlacement, NHashedString> it(frameRects); it.valid(); it.next()) {
        NHashedString const& name = it.node->key;
        auto* const current = currentPlacements.find(name);
        auto* const previous = previousPlacements.find(name);
        settled[name] = current != nullptr ? current->value : (previous != nullptr ? previous->value : it.node->value);
        DialogPlacement const sized = closing && previous != nullptr ? previous->value : it.node->value;
        h = MaxF(h, MinF(sized.width, sized.height));
    }
    float const half = 0.5f * h;
    NUtilMap<DialogPlacement, NHashedString> from;
    NUtilMap<DialogPlacement, NHashedString> to;
    float distance = 0.0f;
    for (NUtilMapIter<DialogPlacement, NHashedString> it(settled); it.valid(); it.next()) {
        DialogPlacement const& p = it.node->value;
        // A panel collapsed onto its centre line by the largest panel's smaller side.
        DialogPlacement const collapsed(p.width - h, p.height - h, p.x + half, p.y + half);
        DialogPlacement a = closing ? collapsed : p;
        DialogPlacement b = closing ? p : collapsed;
        // Pages and node changes move from the old box to the new one.
        if (auto* const previous = previousPlacements.find(it.node->key)) b = previous->value;
        from[it.node->key] = b;
        to[it.node->key] = a;
        distance = MaxF(distance, AbsF(b.x - a.x));
        distance = MaxF(distance, AbsF((b.x + b.width) - (a.x + a.width)));
        distance = MaxF(distance, AbsF(b.y - a.y));
        distance = MaxF(distance, AbsF((b.y + b.height) - (a.y + a.height)));
    }
    if (transitionDuration < 0.0f) {
        transitionDuration = distance / kAnimationSpeed;
        transitionTimer = transitionDuration - (kTransitionStartMark - transitionTimer);
    }
    float t = 1.0f;
    if (transitionDuration > 0.0f) t = MinF(1.0f, MaxF(0.0f, 1.0f - transitionTimer / transitionDuration));
    for (NUtilMapIter<DialogPlacement, NHashedString> it(from); it.valid(); it.next()) {
        DialogPlacement const& b = it.node->value;
        DialogPlacement const& a = to[it.node->key];
        float const left = std::floor((b.x + (a.x - b.x) * t) / kAnimationGrid + 0.5f);
        float const right = std::floor(((b.width + b.x) + ((a.width + a.x) - (b.width + b.x)) * t) / kAnimationGrid + 0.5f);
        float const top = std::floor((b.y + (a.y - b.y) * t) / kAnimationGrid + 0.5f);
        float const bottom = std::floor(((b.height + b.y) + ((a.height + a.y) - (b.height + b.y)) * t) / kAnimationGrid + 0.5f);
        DialogPlacement const snapped(MaxF(0.0f, kAnimationGrid * right - kAnimationGrid * left), MaxF(0.0f, kAnimationGrid * bottom - kAnimationGrid * top),
                                      kAnimationGrid * left, kAnimationGrid * top);
        frameRects[it.node->key] = snapped;
        if (backdrop != nullptr) backdrop->placements[it.node->key] = snapped;
    }
}
