// The consumer component: binding to a provider, the text reveal, the selection and the player's presses.

#include "NDialogConsumerComponent.h"

#include "NAudioInterface.h"
#include "NAudioMgr.h"
#include "NDefinedComponent.h"
#include "NDialogHooks.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NInputHandler.h"

namespace {

// The SDL scancodes of the left and right Alt keys: Alt+Enter is the application's full-screen key.
constexpr int kLeftAltScancode = 226;
constexpr int kRightAltScancode = 230;

int Min(int a, int b) { return a < b ? a : b; }
int Max(int a, int b) { return a > b ? a : b; }

// The option window keeps the selection third from the top where the list allows.
int WindowStart(int selected, int numOptions) { return Min(Max(0, selected - 2), Max(0, numOptions - NDialogConsumerComponent::kOptionWindow)); }

// Used by CanAdvance so that the Enter of Alt+Enter does not also confirm a dialog choice. Without
// an input handler no key counts as held.
bool AltHeld() {
    NInputHandler const* const input = NInputHandler::PeekInstance();
    return input != nullptr && (input->current.keys[kLeftAltScancode] != 0 || input->current.keys[kRightAltScancode] != 0);
}

}  // namespace

NDialogConsumerComponent::NDialogConsumerComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement),
      revealProgress(0.0f),
      revealed(0),
      selected(-1),
      firstVisible(0),
      closing(false),
      acceptDelay(-1.0f),
      transitionTimer(-1.0f),
      transitionDuration(-1.0f),
      transitionKind(kTransitionNone) {
    acceptPrompt.group = NHashedString("Menus");
    acceptPrompt.control = NHashedString("Accept");
    acceptPrompt.brackets = true;
}

NDialogConsumerComponent::~NDialogConsumerComponent() {
    // A listener that goes in the middle of a conversation leaves the world running and the box gone.
    NDialogHooks::SetTimeDilation(1.0f);
    if (NDialogBackdrop* const backdrop = FindBackdrop()) backdrop->HidePanels();
}

NHashedString NDialogConsumerComponent::GetSerialDataTag() {
    static NHashedString const tag("DialogConsumer");
    return tag;
}

void NDialogConsumerComponent::WriteSerialData(NDefFileNode&) {}

// Looked up on each call instead of being kept, so callers must allow for null: no hook set, no
// such entity, one no longer live, or one of another type.
NDialogBackdrop* NDialogConsumerComponent::FindBackdrop() {
    static NHashedString const name("Dialog Backdrop");
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    NEntity* const found = hooks.findNamedEntity != nullptr ? hooks.findNamedEntity(name) : nullptr;
    // At shutdown the entities go in no order: a listener may outlive the backdrop its name still leads to.
    return found != nullptr && NEntityFactory::IsLive(found) ? Cast<NDialogBackdrop>(found) : nullptr;
}

int NDialogConsumerComponent::CharacterCount(NString const& text) { return text.charCount > 0 ? text.charCount : 0; }

// Resolved from the handle at each call, because the provider can go away while the box is open;
// callers test the result for null.
NDialogProviderComponent* NDialogConsumerComponent::GetProvider() const { return Cast<NDialogProviderComponent>(provider.GetObject()); }

// closing is part of the test because BeginClose empties the text while the box still has to
// animate, with the world frozen.
bool NDialogConsumerComponent::IsShown() const { return dialogText.length > 0 || closing; }

// ---- Starting and reading the provider -----------------------------------------------------------------

void NDialogConsumerComponent::StartConversation(NRTTIBase* withProvider) {
    // The argument is tried as a component first and then as an entity that carries one.
    NDialogProviderComponent* p = Cast<NDialogProviderComponent>(withProvider);
    if (p == nullptr) {
        if (NEntity* const entity = Cast<NEntity>(withProvider)) p = entity->GetComponent<NDialogProviderComponent>();
    }
    // Without a provider component the handle of the object itself is bound, and the method stops
    // before touching any text.
    provider = p != nullptr ? p->GetHandle() : (withProvider != nullptr ? withProvider->GetHandle() : NHandle());
    if (p == nullptr) return;
    dialogText = p->bodyText;
    descriptionText = p->descriptionText;
    // The prefix becomes part of the text and is revealed and counted with it: "Guard" and "Halt"
    // give "Guard:\nHalt", 11 characters instead of 4. It has to be in place before
    // RevealFromStart looks at the text.
    if (p->speakerName.length > 0) dialogText = p->speakerName + ":\n" + dialogText;
    RevealFromStart();
    acceptDelay = -1.0f;
    StartTransition(kTransitionOpening);
    // The back link to this listener, undone by FinishConversation.
    p->consumer = GetHandle();
    if (GetOptions().count > 0) {
        selected = GetDefaultOption();
        // With 8 options and 4 selected the window starts at min(2, 3) = 2, so the selection is
        // its third line. With 7 selected it starts at min(5, 3) = 3, and the last five options
        // fill the window.
        firstVisible = WindowStart(selected, GetNumOptions());
    }
    // A tree with nothing to show (no template, or no dialog node in it) is a conversation already over.
    if (p->currentDialogNode == nullptr) FinishConversation();
}

NUtilVector<DialogOption>& NDialogConsumerComponent::GetOptions() {
    NDialogProviderComponent* const p = GetProvider();
    // While a remainder waits, the player is still paging through the text, so nothing can be
    // chosen yet; a closing box offers nothing either.
    if (p == nullptr || remainder.length > 0 || closing) return ownOptions;
    return p->options;
}

NUtilVector<DialogOption> const& NDialogConsumerComponent::GetOptions() const { return const_cast<NDialogConsumerComponent*>(this)->GetOptions(); }

// Reads the provider's list directly, so unlike GetOptions it still counts while a remainder
// waits. The selection runs from 0 to this count less one and also indexes the full list, so the
// two agree only while hidden options come after the listed ones.
int NDialogConsumerComponent::GetNumOptions() const {
    NDialogProviderComponent const* const p = GetProvider();
    if (p == nullptr) return 0;
    int count = 0;
    for (uint32_t i = 0; i < p->options.count; ++i) {
        OptionNode const* const node = p->options[i].node;
        if (node != nullptr && !node->Hidden) ++count;
    }
    return count;
}

int NDialogConsumerComponent::GetDefaultOption() const {
    NDialogProviderComponent const* const p = GetProvider();
    return p != nullptr ? p->defaultOption : 0;
}

void NDialogConsumerComponent::SetRemainder(NString const& text) { remainder = text; }

void NDialogConsumerComponent::StartTransition(int kind) {
    // The length is not known until the box is laid out, so the timer starts at a mark far above
    // any frame's step and the duration at -1. The time already run can be recovered later as the
    // mark less the timer.
    transitionTimer = kTransitionStartMark;
    transitionDuration = -1.0f;
    transitionKind = kind;
}

void NDialogConsumerComponent::RevealFromStart() {
    // A text of one space only carries options: it counts as shown at once.
    bool const blank = dialogText.EqualsNoCase(" ");
    // With the single character already counted, UpdateReveal finds its target met and returns
    // before any cue, sound or accept delay.
    revealProgress = blank ? 1.0f : 0.0f;
    revealed = blank ? 1 : 0;
}

void NDialogConsumerComponent::PlaceSelection(int numOptions) {
    selected = GetDefaultOption();
    firstVisible = WindowStart(selected, numOptions);
}

void NDialogConsumerComponent::MovePlacementsToPrevious() {
    // The old rectangles become the start of the animation, and the emptied map waits for the new
    // content's. A second call before the next layout would replace the start with nothing.
    previousPlacements = currentPlacements;
    currentPlacements.clear();
}

// ---- Per frame -------------------------------------------------------------------------------------------

void NDialogConsumerComponent::UpdateReveal() {
    // With no box up, neither timer runs.
    if (dialogText.length == 0 && !closing) return;
    float const dt = NDialogHooks::FrameTime();
    acceptDelay -= dt;
    transitionTimer -= dt;
    if (transitionTimer > 0.0f) return;  // nothing is revealed while the box moves
    // Reached only once the closing transition has run out, so the conversation ends after the box
    // has finished moving.
    if (closing) {
        FinishConversation();
        return;
    }
    NDialogProviderComponent* const p = GetProvider();
    if (p != nullptr) NDialogHooks::SetRenderablesVisible(p->GetPortraitEntity(), true);
    // Only the part that fits the panel is revealed: 120 characters with a remainder of 40 stop at
    // 80.
    int const target = CharacterCount(dialogText) - CharacterCount(remainder);
    if (revealed >= target) return;
    // The fraction is carried between frames: at 60 frames a second each adds about 1.07
    // characters, which whole counts alone would lose.
    revealProgress += dt * kRevealRate;
    // Capped before the cast, because converting a float beyond the range of int is undefined.
    int const reached = static_cast<int>(revealProgress < 2.0e9f ? revealProgress : 2.0e9f);
    revealed = Min(target, reached);
    if (reached < target) {
        NDialogHooks::PlayDialogAudio(kDialogCueRevealFrame);
    } else {
        NDialogHooks::PlayDialogAudio(kDialogCueRevealed);
        // Starts the short pause in which CanAdvance and CanCancel refuse presses. During the
        // reveal the delay is below 0, so a press can still complete the text.
        acceptDelay = kAcceptDelay;
    }
    static NHashedString const talky("Talky");
    if (NAudioInterface* const sound = NAudioMgr::GetInstance()->PlaySound(talky, false)) sound->SetVolume(kTalkVolume);
}

void NDialogConsumerComponent::UpdateDialogBox() {
    // Set every frame from the current state, so the world resumes in the same frame in which
    // UpdateReveal, called before this, finishes the conversation.
    NDialogHooks::SetTimeDilation(IsShown() ? 0.0f : 1.0f);
    NDialogProviderComponent* const p = GetProvider();
    if (p == nullptr) {
        // Nothing to lay out, so a transition still waiting for its length takes none: a box whose provider
        // went away closes on the next frame rather than after the start mark, with the world frozen.
        if (transitionTimer > 0.0f && transitionDuration < 0.0f) {
            // The time already run is kept: a timer at 59.98 has used 0.02 seconds and becomes 0 -
            // 0.02 = -0.02, which no longer holds up UpdateReveal.
            transitionDuration = 0.0f;
            transitionTimer = transitionDuration - (kTransitionStartMark - transitionTimer);
        }
        return;
    }
    // Rebuilt from the provider's panels each frame, so a panel that is no longer listed leaves no
    // old rectangle behind.
    frameRects.clear();
    for (NUtilMapIter<DialogPanelInfo, NHashedString> it(p->panels); it.valid(); it.next()) UpdatePanel(it.node->value);
    NDialogBackdrop* const backdrop = FindBackdrop();
    if (transitionTimer > 0.0f) AnimatePanels(backdrop);
    if (backdrop == nullptr) return;
    for (NUtilMapIter<DialogPlacement, NHashedString> it(frameRects); it.valid(); it.next()) {
        DialogPlacement const& r = it.node->value;
        // The division comes last, so layout and animation work in pixels: 128 wide at x 64 is
        // stored as 0.5 and 0.25.
        backdrop->placements[it.node->key] = DialogPlacement(r.width / NDialogBackdrop::kViewWidth, r.height / NDialogBackdrop::kViewHeight,
                                                            r.x / NDialogBackdrop::kViewWidth, r.y / NDialogBackdrop::kViewHeight);
    }
}

// ---- Presses ---------------------------------------------------------------------------------------------

bool NDialogConsumerComponent::CanAdvance() const {
    // A delay of exactly 0 still refuses. The running transition is tested too, so a press cannot
    // skip the box's movement.
    if (!(acceptDelay < 0.0f) || transitionTimer > 0.0f || AltHeld()) return false;
    NUtilVector<DialogOption> const& options = GetOptions();
    // selected may be -1 or lie outside the list. While a remainder waits the list is empty, so an
    // option marked NoSelect does not stop the player from paging on.
    if (options.count > 0 && selected >= 0 && static_cast<uint32_t>(selected) < options.count) {
        OptionNode const* const node = options[static_cast<uint32_t>(selected)].node;
        if (node != nullptr && node->NoSelect) return false;
    }
    return true;
}

bool NDialogConsumerComponent::CanCancel() const {
    NDialogProviderComponent const* const p = GetProvider();
    // A node marked NoClose refuses the back button whatever the timers say.
    if (p != nullptr && p->currentDialogNode != nullptr && p->currentDialogNode->NoClose) return false;
    return !closing && !(transitionTimer > 0.0f) && acceptDelay < 0.0f;
}

bool NDialogConsumerComponent::Advance(bool confirm) {
    int const target = CharacterCount(dialogText) - CharacterCount(remainder);
    // One press does one of three things, in this order: complete the reveal, turn to the
    // remainder, or hand the choice to the tree.
    if (revealed < target) {
        revealed = target;
        revealProgress = static_cast<float>(target);
        NDialogHooks::PlayDialogAudio(kDialogCueRevealed);
        acceptDelay = kAcceptDelay;
        return true;
    }
    if (remainder.length > 0) {
        // Copied before the remainder is emptied below. Once it is empty, GetOptions offers the
        // provider's options again, unless the new page overflows too.
        dialogText = remainder;
        revealProgress = 0.0f;
        revealed = 0;
        remainder = NString();
        acceptDelay = -1.0f;
        StartTransition(kTransitionPage);
        MovePlacementsToPrevious();
        return true;
    }
    // Done before the tree is asked, so the old rectangles are kept whether the next step is a new
    // page or a close.
    MovePlacementsToPrevious();
    NDialogProviderComponent* const p = GetProvider();
    bool resumed = false;
    StackedTemplate restored;
    // No provider and a tree with nowhere to go end alike: the box starts to close. Otherwise
    // resumed tells whether restored holds a saved selection to return to.
    if (p == nullptr || !p->AdvanceDialog(selected, confirm, resumed, restored, false, false)) {
        BeginClose();
        return false;
    }
    dialogText = p->bodyText;
    descriptionText = p->descriptionText;
    RevealFromStart();
    acceptDelay = -1.0f;
    StartTransition(kTransitionPage);
    int const n = GetNumOptions();
    if (resumed) {
        selected = restored.selectedOption;
        firstVisible = restored.firstVisibleOption;
        // The list may be shorter than when the selection was saved. With 6 selected, a window
        // from 4 and now 5 options, the window moves to 4 + 4 - 6 = 2 and the selection to 4,
        // still on the window's third line. With no options left the selection becomes -1.
        if (selected > n - 1) {
            firstVisible = Max(0, firstVisible + (n - 1) - selected);
            selected = n - 1;
        } else if (firstVisible > n - kOptionWindow) {
            // The selection is still valid but the window would run past the end: from 4 with 7
            // options it moves back to 2.
            firstVisible = Max(0, n - kOptionWindow);
        }
    } else if (GetOptions().count == 0) {
        selected = -1;
        firstVisible = 0;
    } else {
        PlaceSelection(n);
    }
    return true;
}

void NDialogConsumerComponent::Cancel() {
    NUtilVector<DialogOption>& options = GetOptions();
    if (options.count > 0 && options[options.count - 1].node != nullptr && options[options.count - 1].node->Hidden) {
        // The tree's answer to the back button: a hidden last option, never listed, taken instead.
        selected = static_cast<int>(options.count) - 1;
        Advance(false);
        return;
    }
    NDialogProviderComponent const* const p = GetProvider();
    DialogNode const* const current = p != nullptr ? p->currentDialogNode : nullptr;
    // On such a node going back is a step in the tree, not the end of the conversation, so
    // AdvanceDialog decides where it leads.
    if (current != nullptr && (current->Unstack || current->popped)) {
        Advance(false);
        return;
    }
    BeginClose();
}

bool NDialogConsumerComponent::MoveSelection(int delta) {
    // Compared with the whole text, not with the part that fits: while a remainder waits, the
    // revealed count stays below this, so the selection cannot move before the last page is fully
    // shown.
    if (revealed < CharacterCount(dialogText)) return false;
    int const n = GetNumOptions();
    if (n < 1) return false;
    // The % operator keeps the sign of its left side, hence the correction: with 5 options, 0
    // moved by -1 gives -1, which becomes 4.
    int const moved = (selected + delta) % n;
    selected = moved < 0 ? moved + n : moved;
    firstVisible = WindowStart(selected, n);
    return true;
}

// ---- Closing ---------------------------------------------------------------------------------------------

void NDialogConsumerComponent::ClearTexts() {
    dialogText = NString();
    descriptionText = NString();
    remainder = NString();
    revealProgress = 0.0f;
    revealed = 0;
    acceptDelay = -1.0f;
}

void NDialogConsumerComponent::BeginClose() {
    // Set along with emptying the text, because from here on it is what keeps IsShown true. The
    // provider stays bound until FinishConversation, so its panels can still be laid out during
    // the closing animation.
    closing = true;
    ClearTexts();
    StartTransition(kTransitionClosing);
    // When Advance led here it has already moved the rectangles and the current map is empty;
    // moving again would wipe the start of the closing animation.
    if (currentPlacements.count > 0) MovePlacementsToPrevious();
    if (NDialogProviderComponent* const p = GetProvider()) {
        NDialogHooks::SetRenderablesVisible(p->GetPortraitEntity(), false);
        NDialogHooks::SetRenderablesVisible(p->GetItemIconEntity(), false);
    }
}

void NDialogConsumerComponent::FinishConversation() {
    closing = false;
    // Both handles are copied first, because the event and the actions below need them after the
    // binding is cleared.
    NHandle const providerHandle = provider;
    NHandle const self = GetHandle();
    if (NDialogBackdrop* const backdrop = FindBackdrop()) backdrop->HidePanels();
    // All of the conversation's own state is reset before any outside code runs, since the event
    // or an action may start another conversation on this component.
    provider = NHandle();
    ClearTexts();
    selected = -1;
    firstVisible = 0;
    StartTransition(kTransitionNone);
    shownTexts.clear();
    previousPlacements.clear();
    currentPlacements.clear();

    NDialogProviderComponent* const p = Cast<NDialogProviderComponent>(providerHandle.GetObject());
    // Remembered as a flag so that the callbacks below need not touch the provider, which the
    // event or the actions may have removed.
    bool const resolved = p != nullptr;
    if (p != nullptr) {
        p->ClearStackedTemplates();
        // Unbound before its event runs: whatever the event does, the provider is not touched after it.
        p->consumer = NHandle();
        static NHashedString const onClosed("OnClosed");
        p->FireEvent(onClosed, providerHandle, self);
    }
    // What the tree queued for the end runs now, in order; what those actions queue belongs to whatever
    // conversation they start.
    NUtilVector<NString> const actions(deferredActions);
    deferredActions.free();
    NDefinedComponent::LogicHooks const& logic = NDefinedComponent::GetLogicHooks();
    for (uint32_t i = 0; i < actions.count; ++i) {
        // Without a hook the queued sentences are dropped, as the queue has already been emptied;
        // empty sentences are skipped.
        if (logic.executeAction != nullptr && actions[i].length > 0) logic.executeAction(actions[i], providerHandle, self);
    }
    // The callbacks come after the event and the actions, and only if the provider still existed
    // when the finish began.
    if (resolved) {
        for (uint32_t i = 0; i < closedCallbacks.count; ++i) {
            if (closedCallbacks[i] != nullptr) closedCallbacks[i](owner);
        }
    }
}
