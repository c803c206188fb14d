#pragma once
// The listening side of a conversation, on the listening entity (the player). It binds to one
// NDialogProviderComponent at a time, copies the provider's current texts, reveals the dialog text
// character by character with a talking sound, offers the provider's options with a movable selection,
// hands the player's choice back to the provider's tree, freezes the game world through the time-dilation
// factor "DialogTimeDilation" and, when the conversation ends, runs what was queued for its end. It also
// lays out, animates and draws the dialog box (NDialogConsumerComponentBox.cpp) over the panels of the
// "Dialog Backdrop" entity.
//
// Every timer runs on the application's frame time before time dilation, so the box animates while the
// world stands still. The listening entity calls, each fixed step, MoveSelection, CanAdvance/Advance or
// CanCancel/Cancel from its controls, and each frame UpdateReveal and then UpdateDialogBox. No state is
// saved. Main thread only.

#include "NCachedControlString.h"
#include "NDialogBackdrop.h"
#include "NDialogProviderComponent.h"
#include "NSerialComponent.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class NEntity;
class NFont;

class NDialogConsumerComponent : public NSerialComponent {
    N_DECLARE_RTTI(NDialogConsumerComponent, NSerialComponent)
public:
    typedef void (*ClosedCallback)(NEntity* owner);

    // Characters revealed per second, and the pause after the reveal before a press is taken.
    static constexpr float kRevealRate = 64.0f;
    static constexpr float kAcceptDelay = 0.1f;
    // A transition starts with the timer at this mark; the first layout after it replaces it by the real
    // duration less the time already run.
    static constexpr float kTransitionStartMark = 60.0f;
    static constexpr int kOptionWindow = 5;    // option lines shown at once
    static constexpr float kTalkVolume = 0.65f;

    // What a transition is animating.
    enum ETransition : int { kTransitionNone = 0, kTransitionOpening = 1, kTransitionPage = 2, kTransitionClosing = 3 };

    NUtilMap<NString, NHashedString> shownTexts;  // last text drawn in each text slot of the box
    NUtilVector<ClosedCallback> closedCallbacks;  // run when a conversation finishes
    NHandle provider;           // the bound provider; null when no conversation is bound
    NString dialogText;         // the "Dialog" panel's text, speaker prefix included
    NString descriptionText;    // the "ItemDesc" panel's text when no option carries its own
    float revealProgress;       // revealed characters as a continuous count
    int revealed;               // revealed characters (UTF-8 characters and inline images, not bytes)
    NString remainder;          // the tail of the dialog text that did not fit the "Dialog" panel
    int selected;               // the selected option, -1 for none
    int firstVisible;           // the first option of the option window
    bool closing;               // the close transition runs
    NUtilVector<DialogOption> ownOptions;   // always empty: GetOptions when nothing is offered
    NUtilVector<NString> deferredActions;   // logic sentences run when the conversation finishes
    NCachedControlString acceptPrompt;      // "Menus" / "Accept", in brackets
    float acceptDelay;          // presses are refused until it is below 0
    float transitionTimer;      // the box animates while it is above 0
    float transitionDuration;   // -1 until the layout computes it
    int transitionKind;         // ETransition
    NUtilMap<DialogPlacement, NHashedString> previousPlacements;  // panel rectangles when the transition began
    NUtilMap<DialogPlacement, NHashedString> currentPlacements;   // panel rectangles of the current content

    explicit NDialogConsumerComponent(EEnforcement enforcement = kEnforce);
    ~NDialogConsumerComponent() override;  // the world unfrozen, every backdrop panel hidden

    NHashedString GetSerialDataTag() override;           // "DialogConsumer"
    void WriteSerialData(NDefFileNode& block) override;  // nothing

    // The conversation.
    void StartConversation(NRTTIBase* withProvider);  // a provider component, or an entity carrying one
    NDialogProviderComponent* GetProvider() const;    // the bound provider, or null
    bool IsShown() const;  // the dialog text is not empty, or the box is closing
    NUtilVector<DialogOption>& GetOptions();  // the provider's options; the empty own list when none are offered
    NUtilVector<DialogOption> const& GetOptions() const;
    int GetNumOptions() const;                // the provider's options that are not "Hidden"
    int GetDefaultOption() const;             // 0 without a provider
    void SetRemainder(NString const& text);
    void UpdateReveal();                      // per frame: timers, portrait, reveal, talking sound
    void UpdateDialogBox();                   // per frame: time dilation, then the box
    bool CanAdvance() const;                  // a confirm press may act now
    bool CanCancel() const;                   // a back press may act now
    bool Advance(bool confirm);               // false when the conversation closes as a result
    void Cancel();
    bool MoveSelection(int delta);            // false when nothing moved
    void BeginClose();
    void FinishConversation();

    // The dialog box (NDialogConsumerComponentBox.cpp): every panel measured, drawn, placed and animated.
    void UpdatePanel(DialogPanelInfo const& panel);
    // The fitted size of a "Dialog" panel (other panels keep theirs); textWidth and textHeight get the text's size.
    void MeasurePanel(DialogPanelInfo const& panel, float width, float height, float& textWidth, float& textHeight, float& fittedWidth, float& fittedHeight);
    DialogPlacement GetPanelRect(DialogPanelInfo const& panel, float fittedWidth, float fittedHeight) const;
    void DrawPanel(DialogPanelInfo const& panel, float textWidth, float textHeight, DialogPlacement const& rect);
    bool ShouldHideText(NHashedString slot, NString const& text, bool isDescription);  // hidden during the transition

    static int CharacterCount(NString const& text);  // characters, an inline image counting one

private:
    void StartTransition(int kind);
    void ClearTexts();  // no texts, nothing revealed, no pause before presses

    void RevealFromStart();  // 0 of the text, or all of a text of one space
    void PlaceSelection(int numOptions);
    void MovePlacementsToPrevious();
    void AnimatePanels(NDialogBackdrop* backdrop);
    void DrawDialogPanel(NFont* font, DialogPanelInfo const& panel, float textWidth, float textHeight, DialogPlacement const& rect);
    void NoteTextArea(float x, float y, float width, float height);  // a drawn text's box in view pixels, padded
    void DrawItemDescPanel(NFont* font, DialogPanelInfo const& panel, DialogPlacement const& rect);
    void DrawOptionDescription(NFont* font, NString const& description, bool withIcon, DialogPlacement const& rect);
    static NDialogBackdrop* FindBackdrop();

    NUtilMap<DialogPlacement, NHashedString> frameRects;  // each panel's rectangle this frame, in view pixels
    DialogTextAreas drawnTextAreas;                       // the panel being drawn: where its text lies
};
