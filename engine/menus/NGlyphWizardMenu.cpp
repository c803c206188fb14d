/*
 * Teaches the game an unknown controller's layout by asking for one button or stick direction
 * after another. The constructor builds the questions and lays out the page; each update message
 * then runs Update, which passes a detected input to Answer, and the last answer leads to Finish.
 * steps and answers run in parallel and step indexes both, so their sizes and order must agree.
 * Finish records the answers that differ from the defaults, applies and saves them and closes the
 * page. done is set on each way out, so nothing is answered or closed twice during the closing.
 */
#include "NGlyphWizardMenu.h"

#include <algorithm>
#include <cmath>

#include "NEngineControls.h"
#include "NLogger.h"
#include "NBaseGame.h"
#include "CompleteInputState.h"
#include "NControlConfig.h"
#include "NEngineControls.h"
#include "NFont.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NLogger.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

namespace {

NBaseGame* GlyphWizardMenuGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

NString WizardText(char const* key) { return NGameMenu::GetMenuString("JoysticksMenu", key); }

constexpr int kEscape = 41;
constexpr int kBackspace = 42;

bool WizardWentDown(NInputHandler const* input, int scancode) { return input->current.keys[scancode] != 0 && input->previous.keys[scancode] == 0; }

// Keys, mouse buttons and mouse axes never answer a step.
bool IsKeyboardOrMouse(NDefinedInput const& input) {
    if (input.kind == NDefinedInput::kKindButton) return input.source == NDefinedInput::kButtonKey || input.source == NDefinedInput::kButtonMouse;
    if (input.kind == NDefinedInput::kKindAxis) return input.source >= 1 && input.source <= 3;
    return false;
}

// One question with two default answers, the pad columns for a game controller and the stick
// columns for a plain joystick. The value is a button's index or an axis's direction: dp_up is
// button 11 of source 4 on a pad, but axis 33 towards -1 on a joystick. prompt only chooses the
// wording, so lt asks for a button although a pad reports it as an axis.
struct StepRow {
    char const* glyph;
    int prompt;
    int padKind, padSource;
    float padValue;
    int stickKind, stickSource;
    float stickValue;
};

constexpr int B = NDefinedInput::kKindButton;
constexpr int A = NDefinedInput::kKindAxis;

// Game-controller button indices are SDL's; axes 34-39 are the controller's sticks and triggers, 32 and 33
// a joystick's hat, 4 and up its axes.
StepRow const kSteps[NGlyphWizardMenu::kStepCount] = {
    {"a", 1, B, 4, 0, B, 3, 1},          {"b", 1, B, 4, 1, B, 3, 2},          {"x", 1, B, 4, 2, B, 3, 0},
    {"y", 1, B, 4, 3, B, 3, 3},          {"dp_up", 1, B, 4, 11, A, 33, -1},   {"dp_down", 1, B, 4, 12, A, 33, 1},
    {"dp_left", 1, B, 4, 13, A, 32, -1}, {"dp_right", 1, B, 4, 14, A, 32, 1}, {"lb", 1, B, 4, 9, B, 3, 4},
    {"rb", 1, B, 4, 10, B, 3, 5},        {"lt", 1, A, 38, 1, B, 3, 6},        {"rt", 1, A, 39, 1, B, 3, 7},
    {"lsy-", 2, A, 35, -1, A, 5, -1},    {"lsy+", 2, A, 35, 1, A, 5, 1},      {"lsx-", 2, A, 34, -1, A, 4, -1},
    {"lsx+", 2, A, 34, 1, A, 4, 1},      {"rsy-", 2, A, 37, -1, A, 9, -1},    {"rsy+", 2, A, 37, 1, A, 9, 1},
    {"rsx-", 2, A, 36, -1, A, 6, -1},    {"rsx+", 2, A, 36, 1, A, 6, 1},      {"lsb", 1, B, 4, 7, B, 3, 10},
    {"rsb", 1, B, 4, 8, B, 3, 11},       {"back", 1, B, 4, 4, B, 3, 8},       {"start", 1, B, 4, 6, B, 3, 9},
};

// Whether a key or a mouse button is down: what chose a widget, when no game device did.
bool KeyOrMouseHeld(CompleteInputState const& state) {
    if (state.mouseButtons != 0) return true;
    for (uint8_t const key : state.keys) {
        if (key != 0) return true;
    }
    return false;
}

NDefinedInput MakeInput(int kind, int source, float value) {
    // The table keeps both kinds of value in one float column; a button's index is turned back
    // into an integer here.
    return kind == NDefinedInput::kKindButton ? NDefinedInput::Button(source, static_cast<int32_t>(value)) : NDefinedInput::Axis(source, value);
}

NMenuLabel* AddLabel(NGameMenu* menu, NString const& text, float y, float scale) {
    NBaseGame* const game = GlyphWizardMenuGame();
    NMenuLabel* const label = new NMenuLabel();
    label->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    label->SetTextScale(scale);
    label->SetText(text);
    label->SetPosition(2, 512.0f, y);
    label->SetWidthLimit(NMenuPageLayout::kMaximumWidth);  // its bar within the page's panel, whatever the language
    // The menu owns the label from here on. The pointer returned is borrowed, so the page must not
    // clear its widgets while guideLabel and glyphLabel are in use.
    menu->AddButton(label);
    return label;
}

}  // namespace

void NGlyphWizardMenu::BuildSteps(bool gameController, NUtilVector<GlyphMapping>& out) {
    for (StepRow const& row : kSteps) {
        GlyphMapping mapping;
        mapping.glyph = NString(row.glyph);
        mapping.prompt = row.prompt;
        mapping.defaultInput = gameController ? MakeInput(row.padKind, row.padSource, row.padValue) : MakeInput(row.stickKind, row.stickSource, row.stickValue);
        out.push(mapping);
    }
}

NGlyphWizardMenu::NGlyphWizardMenu() : step(0), done(false), repeatGuard(kRepeatGuard), guideLabel(nullptr), glyphLabel(nullptr), footerY(0.0f) {
    NBaseGame* const game = GlyphWizardMenuGame();
    if (game != nullptr) {
        // Held for the life of the page; the destructor lifts it. Input is restarted before the
        // page asks below whether a game controller is open, since that answer picks the default
        // column.
        game->consoleKeyBlocked = true;
        game->DeinitInput();
        game->InitInput();
    }
    // The device's buttons are answers here, so Cancel must not close the page. Escape, Back and
    // the last answer are the ways out.
    cancelDisabled = true;
    float const firstTop = NMenuPageLayout::kBandTop + NMenuPageLayout::kPanelPadding;
    guideLabel = AddLabel(this, NString("[guide]"), firstTop, kLabelScale);
    NMenuLabel* const info = AddLabel(this, WizardText("WizardGuide3").ConvertEscapedNewlines(), firstTop + 2.0f * kLabelPitch, kLabelScale);
    glyphLabel = AddLabel(this, NString("[glyph]"), firstTop + kLabelPitch, kLabelScale);
    footerText = WizardText("WizardGuide4").ConvertEscapedNewlines();
    BuildSteps(NInputHandler::GetInstance()->IsGameControllerOpen(), steps);
    // Sized in full at once, because Answer writes by index and does not append.
    answers.setSize(steps.count);
    // Replaces the placeholder texts before the labels are measured below.
    UpdateTexts();
    // One text size for the questions: the largest at which the widest of them (the guide asks for a
    // button or a stick direction) keeps its bar inside the panel.
    float scale = kLabelScale;
    NString const guideKinds[] = {WizardText("WizardGuide1_Button"), WizardText("WizardGuide1_Axis")};
    for (NString const& kind : guideKinds) {
        // The minimum over both wordings keeps the text size steady when the questions change from
        // buttons to sticks. It starts at kLabelScale, so a short text is not enlarged.
        scale = std::min(scale, NMenuPageLayout::ScaleToFit(guideLabel, WizardText("WizardGuide1").Replace(NString("%s"), kind), kLabelScale, NMenuPageLayout::kMaximumWidth));
    }
    for (NMenuLabel* const label : {info, glyphLabel}) scale = std::min(scale, NMenuPageLayout::ScaleToFit(label, label->text, kLabelScale, NMenuPageLayout::kMaximumWidth));
    for (NMenuLabel* const label : {guideLabel, info, glyphLabel}) label->SetTextScale(scale * NMenuPageLayout::kScaleSafety);
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, WizardText("Back"), "Back");

    // Laid out as every settings page: the heading, the questions in a panel at the top of the band, the
    // footer wrapped inside a panel under it, and Back in its own panel at its place.
    float const padding = NMenuPageLayout::kPanelPadding;
    NMenuUnderlay* const questions = new NMenuUnderlay();
    // info stands lowest, two pitches down, so its bottom edge sets the panel's height, rounded up
    // to a whole unit: top 200, height 31.4 and padding 10 give 242.
    float const questionsBottom = std::ceil(info->top + info->height + padding);
    questions->SetSize(kFooterWrapWidth + 2.0f * padding, questionsBottom - NMenuPageLayout::kBandTop);
    questions->SetPosition(1, kFooterX - padding, NMenuPageLayout::kBandTop);
    AddExistingUnderlay(questions);
    float const footerTop = questionsBottom + NMenuPageLayout::kPanelGap;
    footerY = footerTop + padding;
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
    // Measured with the same scale, wrap width and height limit as the drawing in HandleMessage
    // uses; change them together, or the panel no longer fits its text.
    float const footerHeight = NMenuPageLayout::WrappedTextHeight(font, footerText, kFooterScale, kFooterWrapWidth, kFooterMaximumHeight);
    NMenuUnderlay* const panel = new NMenuUnderlay();
    // The panel stops at the end of the band even when the footer would need more room.
    float const panelBottom = std::min(NMenuPageLayout::kBandBottom, std::ceil(footerY + footerHeight + padding));
    panel->SetSize(kFooterWrapWidth + 2.0f * padding, panelBottom - footerTop);
    panel->SetPosition(1, kFooterX - padding, footerTop);
    AddExistingUnderlay(panel);
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, WizardText("Wizard"));
}

NGlyphWizardMenu::~NGlyphWizardMenu() {
    if (NBaseGame* const game = GlyphWizardMenuGame()) game->consoleKeyBlocked = false;
    footerText = NString();
    steps.free();
    answers.free();
}

void NGlyphWizardMenu::UpdateTexts() {
    // Reached after the last answer, when step equals steps.count: the labels are emptied and no
    // step is read past the end.
    if (step < 0 || static_cast<uint32_t>(step) >= steps.count) {
        guideLabel->SetText(NString());
        glyphLabel->SetText(NString());
        return;
    }
    GlyphMapping const& current = steps[static_cast<uint32_t>(step)];
    NString const kind = current.prompt == 2 ? WizardText("WizardGuide1_Axis") : current.prompt == 1 ? WizardText("WizardGuide1_Button") : NString();
    guideLabel->SetText(WizardText("WizardGuide1").Replace(NString("%s"), kind));
    NString const pictures = NString("<img>xbox:") + current.glyph + ":no<img> " + WizardText("WizardGuide2") + " <img>ps:" + current.glyph + ":no<img>";
    glyphLabel->SetText(pictures.ParseInlineImages());
}

void NGlyphWizardMenu::Answer(NDefinedInput const& input) {
    // step must be in range here; Update checks that before both of its calls.
    answers[static_cast<uint32_t>(step)] = input;
    ++step;
    UpdateTexts();
    if (static_cast<uint32_t>(step) >= steps.count) Finish();
}

void NGlyphWizardMenu::Finish() {
    done = true;
    NInputTranslator* const translator = NInputTranslator::GetInstance();
    // Answers equal to their defaults add nothing below, so the device is cleared first; otherwise
    // an earlier translation for such a step could remain.
    translator->ClearCurrentDevice();
    translator->NameCurrentDevice();
    for (uint32_t i = 0; i < steps.count && i < answers.count; ++i) {
        // The default comes first, the taught input second. On a joystick, a has button 1 of
        // source 3 as its default; answering with button 2 records that pair, while answering with
        // button 1 records nothing.
        if (!NDefinedInput::IsSameBinding(answers[i], steps[i].defaultInput)) translator->AddTranslationForCurrentDevice(steps[i].defaultInput, answers[i]);
    }
    NControlConfig::GetInstance()->ApplyDeviceTranslations();
    // Kept for the next start; a failed write leaves the taught layout for this run only.
    if (!NEngineControls::SaveUserDeviceTranslations()) LogWarning("The controller's layout could not be saved; it holds until the game closes");
    NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
}

void NGlyphWizardMenu::Update(float frameTime) {
    repeatGuard -= frameTime;
    if (done) return;
    NInputHandler* const input = NInputHandler::PeekInstance();
    if (input == nullptr) return;
    bool const inRange = step >= 0 && static_cast<uint32_t>(step) < steps.count;
    if (WizardWentDown(input, kEscape)) {
        done = true;
        NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
        return;
    }
    if (WizardWentDown(input, kBackspace)) {
        // Backspace accepts the step's default, which Finish then finds equal and leaves out, so
        // it serves as a skip. It returns in either case, so no device input is read in the same
        // update.
        if (inRange) {
            repeatGuard = kRepeatGuard;
            Answer(steps[static_cast<uint32_t>(step)].defaultInput);
        }
        return;
    }
    NDefinedInput pressed;
    if (!inRange || !input->DetectNewInput(pressed) || IsKeyboardOrMouse(pressed)) return;
    if (repeatGuard > 0.0f) {
        // While the guard runs, the first step takes no input, so a press left over from opening
        // the page does not answer it. This return also keeps step - 1 below from becoming -1.
        if (step == 0) return;
        // Later steps refuse only a repeat of the previous answer: a bouncing button is ignored,
        // while a different one counts at once. After the guard has run out, the same input may
        // answer again.
        if (NDefinedInput::IsSameBinding(pressed, answers[static_cast<uint32_t>(step - 1)])) return;
    }
    repeatGuard = kRepeatGuard;
    Answer(pressed);
}

void NGlyphWizardMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    if (*kind == kMenuMsgOpened) {
        // The base has just selected widget 0 if nothing was selected, so this must follow it.
        // kBackIndex relies on the order in which the constructor adds widgets; a label added
        // before Back would shift it.
        SelectButton(kBackIndex);
    } else if (*kind == kMenuMsgAccept) {
        // Back leaves as Escape does, without changing anything; but only when a key or the mouse chose it:
        // the controller's own buttons (its A among them) are the answers the wizard asks for.
        NInputHandler const* const input = NInputHandler::PeekInstance();
        if (!done && input != nullptr && KeyOrMouseHeld(input->current)) {
            done = true;
            NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
        }
    } else if (*kind == kMenuMsgUpdate) {
        NBaseGame* const game = GlyphWizardMenuGame();
        NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
        if (font != nullptr && footerText.length > 0) {
            // Dividing by the font's pixel height makes the size independent of the font: with 32
            // line units, a font 64 pixels high and a footer scale of 0.5, the result is 0.25.
            float const scale = NMenuButton::kLineUnits / NMenuButton::FontPixelHeight(font) * kFooterScale;
            // Plain text of the page, in the look of its other texts.
            NColor32 const grey(kSelectableGrey, kSelectableGrey, kSelectableGrey, 255);
            font->QueueString(footerText.text, footerText.length, grey, grey, false, kFooterX, footerY, scale, scale, kFooterWrapWidth, kFooterMaximumHeight,
                              1.0f, false);
        }
        // Input is polled even when the footer cannot be drawn. Without a game the time is 0, so
        // the repeat guard does not run down.
        Update(game != nullptr ? game->rawDelta : 0.0f);
    }
}
