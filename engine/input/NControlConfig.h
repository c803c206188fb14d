#pragma once
// The control configuration: every control group, the named controls in them, the two-axis controls
// and the rules that let controls of one group share an input. Game and engine code never look at keys
// or buttons; they ask whether a named control of a named group is pressed. Controls are addressed by
// two hashed names; names that do not exist answer false or 0 and never fail.
//
// The application updates the per-frame groups once per frame (pass 1) and the other groups once per
// fixed step (pass 2), after the input handler has read the devices.

#include <cstdint>

#include "NDefinedInput.h"
#include "NDelegate.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilVector.h"
#include "RecChannel.h"

// While it returns a category above 0, control display texts show that device category's bindings in
// place of the active one (the attract mode shows the prompts of a chosen device kind). The application
// installs it; no function, or 0, means the active category.
extern NDelegate<int32_t> gDisplayCategoryOverride;

class NControl2D;
class NControlGroup;
class NMutualInputRule;
class NNamedControl;

class NControlConfig {
public:
    // Update passes.
    static constexpr int kPassPerFrame = 1;
    static constexpr int kPassFixedStep = 2;
    // Menu key repeat: the first repeat after this long, then one every kRepeatInterval (seconds).
    static constexpr float kRepeatFirstDelay = 0.35f;
    static constexpr float kRepeatInterval = 0.075f;
    // Threshold of the engine's own press queries.
    static constexpr float kDefaultThreshold = 0.5f;

    NUtilVector<NControlGroup*> groups;          // in creation order; owned
    NUtilVector<NControl2D*> controls2D;         // in creation order; owned
    NUtilVector<NMutualInputRule*> mutualRules;  // in creation order; owned
    int32_t activeCategory;  // category of the device that last changed a bound reading (NDefinedInput::kCategory*)
    int queryPass;           // the pass whose code is running: kPassPerFrame, or kPassFixedStep inside the fixed steps

    // Installed by the application: adds the default bindings of every control (engine's and game's).
    NDelegate<> defaultBindingsRoutine;
    // Installed by the application: told the old and new category when an update changed activeCategory.
    NDelegate<VOID_TYPE, int32_t, int32_t> activeCategoryChanged;
    // The bindings file the last load refused as damaged or foreign; empty when none.
    NString refusedBindingsPath;

    static NControlConfig* GetInstance();  // created on first use, empty
    static NControlConfig* PeekInstance();  // the instance or null; never creates
    static void DestroyInstance();         // frees every group, control, two-axis control and rule
    // Whether a running scripted sequence blocks game input. The logic layer above installs its answer at
    // start-up; none installed (or null) means nothing blocks. Kept across DestroyInstance.
    static void SetGameInputBlockedQuery(bool (*query)());

    // Creation. Null, and nothing changes, for a duplicate or a missing group.
    NControlGroup* AddControlGroup(NHashedString name, bool blockedBySubroutines, bool userRebindable, bool perFrame, bool hidden);
    NNamedControl* AddNamedControl(NHashedString group, NHashedString control, bool hidden);
    // The four controls are not looked up here; they must exist when the fixed-step update runs.
    NControl2D* AddControl2D(NHashedString group, NHashedString negativeFirst, NHashedString positiveFirst, NHashedString positiveSecond, NHashedString negativeSecond);
    NMutualInputRule* AddMutualInputRule(NHashedString group, NUtilVector<NHashedString> const& controls);

    // Lookups and enumeration (first match in creation order).
    NControlGroup* GetControlGroup(NHashedString group) const;          // null when missing
    int FindControlGroupIndex(NHashedString group) const;               // -1 when missing
    int FindNamedControlIndex(NHashedString group, NHashedString control) const;  // -1 when either is missing
    NNamedControl* GetNamedControl(NHashedString group, NHashedString control) const;  // null when missing
    NHashedString GetControlGroupName(int index) const;                 // the empty name when out of range
    NHashedString GetControlName(NHashedString group, int index) const; // the empty name when out of range or missing
    bool GetControlGroupAt(int index, NControlGroup*& out) const;       // false when out of range
    bool GetNamedControlAt(NHashedString group, int index, NNamedControl*& out) const;  // false when out of range or missing
    int GetNamedControlCount(NHashedString group) const;                // 0 when missing
    int CountVisibleGroups() const;
    int CountVisibleControls(NHashedString group) const;                // 0 when missing
    bool AreAllControlsBound(NHashedString group) const;                // every control has an effective binding; true when missing

    // Bindings. Every operation ends with a rebuild of all effective bindings.
    // Removes the same binding from every control of the group (except controls a mutual rule joins to
    // the target), then appends it to the target control.
    void AddDefinedInput(NHashedString group, NHashedString control, NDefinedInput const& input);
    void ClearControlBindings(NHashedString group, NHashedString control);
    // Empties the control's bindings, then adds each of the list as AddDefinedInput does, with one rebuild.
    void SetControlBindings(NHashedString group, NHashedString control, NUtilVector<NDefinedInput> const& inputs);
    void ClearBindings(bool onlyUserRebindable);
    void ClearUserBindings();        // ClearBindings(true)
    void ResetToDefaultBindings();   // clears every group, runs the application's default-binding routine
    void ResetToDefaults() { ResetToDefaultBindings(); }  // the name the control menus use
    void ApplyDeviceTranslations();  // rebuilds every control's effective bindings from the active device's translations

    // Bindings file (NControlBindingsFile). Load clears, puts the defaults in place, then reads the file over
    // them; a missing file gets the defaults written; a damaged or foreign file is logged and left as it is,
    // with the defaults kept. Save writes through the atomic writer; false (with a log line) when it could not.
    // Saving over a file that the load refused first keeps a copy of it beside (kRefusedBindingsSuffix), so
    // the player's damaged file is never replaced unseen (nor one kept so before: the new copy is numbered,
    // ".damaged.2" and on); when the copy cannot be made nothing is written.
    static constexpr char const* kRefusedBindingsSuffix = ".damaged";
    void LoadBindings(char const* path);
    bool SaveBindings(char const* path);

    // Per-pass update (pass 1 per frame, 2 per fixed step; dt the pass's step; time the game time). Pass 2
    // first moves the input handler's step state on (NInputHandler::AdvanceFixedStep). The queries that
    // follow answer as code running in that pass sees the controls (see queryPass).
    void Update(int pass, float dt, float time);
    // The pass whose code asks the next queries.
    void SetQueryPass(int pass);
    // After a frame's fixed steps (none included): the frame's code asks next, and sees the fixed-step
    // controls as the steps left them, once a frame.
    void EndFixedSteps();
    void ResetControlValues();  // every control's value, previous value, raw reading and press state back to rest; then ResetActiveCategory
    void ResetActiveCategory(); // 2 with a game controller open, 3 with a raw joystick, else 1

    // Queries. Missing names and blocked groups answer false or 0. A control of the pass that is asking
    // answers from its last two updates; a control of the other pass from how it moved between the asking
    // pass's last two looks (each fixed step; each frame's end of its steps), so that one press answers once
    // to either pass, however many or few fixed steps a frame runs.
    float GetControlValue(NHashedString group, NHashedString control) const;
    bool WasControlPressed(NHashedString group, NHashedString control, float threshold) const;   // crossed up in the last update
    bool WasControlReleased(NHashedString group, NHashedString control, float threshold) const;  // crossed down in the last update
    bool IsControlHeld(NHashedString group, NHashedString control, float threshold) const;
    bool WasControlBelow(NHashedString group, NHashedString control, float threshold) const;     // the previous value was below
    bool IsControlRepeating(NHashedString group, NHashedString control);  // menu key repeat (0.35 s, then every 0.075 s)
    bool IsAnyControlActive() const;  // some control's value is above 0; blocking plays no part
    bool IsGroupBlocked(NControlGroup const* group) const;  // its flag is set and the installed query says game input is blocked

    // Display: the binding a control shows for the active category (the empty binding when missing), and
    // its localised text (file "Input", section the binding's name, key its family); empty for a missing
    // or unbound control.
    NDefinedInput GetPreferredBinding(NHashedString group, NHashedString control) const;
    NString GetControlDisplayString(bool& isDeviceInput, NHashedString group, NHashedString control) const;

    // Input recording. Build: one channel (delta, value and next 0) per control of every group not excluded,
    // in group and control order. Record: value and delta from each channel's control. Playback: each
    // channel's value into its control. Carry: each channel's value becomes its control's previous value,
    // as though the step before had left it. Channels naming no control are skipped.
    void BuildRecordChannels(NUtilVector<NHashedString> const& excludedGroups, NUtilVector<RecChannel>& channels) const;
    void RecordChannels(NUtilVector<RecChannel>& channels) const;
    void PlaybackChannels(NUtilVector<RecChannel> const& channels);
    void CarryChannelsAsPrevious(NUtilVector<RecChannel> const& channels);

    // One line "group.control: value (" ... ")\n" per control, in order.
    NString DumpControls() const;

private:
    NControlConfig();
    ~NControlConfig();
    NControlConfig(NControlConfig const&) = delete;
    NControlConfig& operator=(NControlConfig const&) = delete;

    NNamedControl* GetControlAt(int groupIndex, int controlIndex) const;  // null when out of range
    NNamedControl* FindQueryControl(NHashedString group, NHashedString control) const;  // null when missing or blocked
    // The value and previous value a query of the running pass reads; false when missing or blocked.
    bool QueryValues(NHashedString group, NHashedString control, float& value, float& previousValue) const;
    static void MoveCrossView(NNamedControl& c);  // the other pass looks: the value, or the peak or trough between
    bool AreJoined(NHashedString group, NHashedString a, NHashedString b) const;  // a mutual rule of the group lists both
    void AddDefinedInputWithoutRebuild(NControlGroup& group, NNamedControl& target, NDefinedInput const& input);
    void ShapeControl(NNamedControl& c, float dt, float time);
    void UpdateControl2D(NControl2D& c2d, float dt, float time);

    static NControlConfig* instance;
};
