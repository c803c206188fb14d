/*
 * Turns device input into named control values and answers queries about them. The defined
 * bindings pass through ApplyDeviceTranslations into each control's effective list, which Update
 * evaluates, so a change to the defined lists has to end with that rebuild. Update handles the
 * groups of one pass: it takes raw readings, shapes them into values and, at a fixed step, lets
 * the two-axis controls overwrite the values of the four controls they combine. A control holds
 * one value for its own pass and a cross view for the other, and queryPass decides which of them a
 * query sees.
 */
#include "NControlConfig.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "NAtomicFile.h"
#include "NControl2D.h"
#include "NControlBindingsFile.h"
#include "NControlGroup.h"
#include "NFileUtils.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NMutualInputRule.h"
#include "NNamedControl.h"
#include "NStringMgr.h"

NControlConfig* NControlConfig::instance = nullptr;
// A result above 0 replaces the active category in GetControlDisplayString only; evaluation and
// GetPreferredBinding do not ask it.
NDelegate<int32_t> gDisplayCategoryOverride;

namespace {

// As a press time, infinity lies after every finite time: StepRamp's first test then reads it as
// no press running, and its delay test cannot succeed.
float const kNoPress = std::numeric_limits<float>::infinity();
// A two-axis vector shorter than this counts as released (the ramp restarts).
float const kMinimumLength2D = 0.0001f;

// Keeps a ramp step within the distance left, so a long update lands on the target instead of past
// it: a rate of 10 with dt 0.25 gives 2.5, taken as 1.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The response curve's output limit: a press begins when no press runs and the reading exceeds the
// threshold; after the delay the ramp closes the given fraction of the distance to the reading per second.
template <class Shaped>
void StepRamp(Shaped& c, float reading, float dt, float time) {
    // The press time stays set until a caller puts kNoPress back, so a held control enters here
    // once. A reading equal to the threshold does not start a press.
    if (c.pressTime > time && reading > c.pressThreshold) {
        c.pressTime = time;
        c.ramp = c.rampStart;
    } else if (time > c.pressTime + c.rampDelay) {
        // The target is never below the ramp, so the ramp does not fall while a press runs; a
        // falling reading comes through Curve's minimum at once. With ramp 0.2, reading 1, rate 5
        // and dt 0.1, the step is 0.5 of 0.8 and the ramp becomes 0.6.
        float const target = c.ramp > reading ? c.ramp : reading;
        c.ramp += Clamp01(c.rampRate * dt) * (target - c.ramp);
    }
}

// A key-repeat timer after an update of dt. The update in which it runs out leaves it below 0 by as much as
// it ran over, which the repeat it times takes off the next interval: the repeats then fall every interval
// from the press at any frame length, rather than an interval after the frame that took each one (every
// 83 ms at 60 frames a second for an interval of 75 ms, every 75 ms at thousands). A timer that ran out
// before this update and was not taken (nothing asked) stands at 0: the next repeat comes when asked.
float RunRepeatTimer(float timer, float dt) { return timer > 0.0f ? timer - dt : 0.0f; }

// reading to the power, in double precision as the curve has always been computed, capped by the ramp.
float Curve(float reading, float power, float ramp) {
    // A reading of 0.5 to the power 2 gives 0.25; with the ramp at 0.1 the result is 0.1, and once
    // the ramp has passed 0.25 the ramp no longer matters.
    float const shaped = static_cast<float>(std::pow(static_cast<double>(reading), static_cast<double>(power)));
    return shaped < ramp ? shaped : ramp;
}

}  // namespace

// The initial category is replaced at once by ResetActiveCategory, which goes through the input
// handler, so the handler must be obtainable before a configuration is made.
NControlConfig::NControlConfig() : activeCategory(NDefinedInput::kCategoryKeyboardMouse), queryPass(kPassPerFrame) {
    ResetActiveCategory();
}

// The vectors hold plain pointers that this object owns, so the objects are deleted before the
// vectors are freed. Pointers that the Add and lookup methods handed out are invalid afterwards.
NControlConfig::~NControlConfig() {
    for (uint32_t i = 0; i < groups.count; ++i) delete groups[i];
    for (uint32_t i = 0; i < controls2D.count; ++i) delete controls2D[i];
    for (uint32_t i = 0; i < mutualRules.count; ++i) delete mutualRules[i];
    groups.free();
    controls2D.free();
    mutualRules.free();
}

NControlConfig* NControlConfig::GetInstance() {
    if (instance == nullptr) instance = new NControlConfig();
    return instance;
}

// Unlike GetInstance this creates nothing: it gives null before the first GetInstance and after
// DestroyInstance.
NControlConfig* NControlConfig::PeekInstance() { return instance; }

// Clearing the pointer lets a later GetInstance build a fresh configuration, which starts without
// groups, controls or rules. Calling this with no instance does nothing.
void NControlConfig::DestroyInstance() {
    delete instance;
    instance = nullptr;
}

// ---- Creation

NControlGroup* NControlConfig::AddControlGroup(NHashedString name, bool blockedBySubroutines, bool userRebindable, bool perFrame, bool hidden) {
    // A name already taken gives null and leaves the existing group and its flags alone. Lookups
    // stop at the first match, so a second group of the same name could not be found by name.
    if (GetControlGroup(name) != nullptr) return nullptr;
    NControlGroup* group = new NControlGroup(name, blockedBySubroutines, userRebindable, perFrame, hidden);
    groups.push(group);
    return group;
}

// Null means either that the group does not exist or that it already has a control of this name;
// the caller cannot tell which.
NNamedControl* NControlConfig::AddNamedControl(NHashedString group, NHashedString control, bool hidden) {
    NControlGroup* g = GetControlGroup(group);
    if (g == nullptr || g->FindControl(control) != nullptr) return nullptr;
    NNamedControl* c = new NNamedControl(control, hidden);
    g->controls.push(c);
    return c;
}

// Only the group is checked here. The four controls are looked up by name at each update, so they
// may be added later; until all four exist the two-axis control has no effect.
NControl2D* NControlConfig::AddControl2D(NHashedString group, NHashedString negativeFirst, NHashedString positiveFirst, NHashedString positiveSecond, NHashedString negativeSecond) {
    if (GetControlGroup(group) == nullptr) return nullptr;
    NControl2D* c = new NControl2D(group, negativeFirst, positiveFirst, positiveSecond, negativeSecond);
    controls2D.push(c);
    return c;
}

// Rules are consulted at the moment a binding is added, so a rule has to exist before the bindings
// it lets share an input. One added later does not bring back bindings already removed from other
// controls.
NMutualInputRule* NControlConfig::AddMutualInputRule(NHashedString group, NUtilVector<NHashedString> const& controls) {
    if (GetControlGroup(group) == nullptr) return nullptr;
    NMutualInputRule* rule = new NMutualInputRule();
    rule->group = group;
    rule->controls = controls;
    mutualRules.push(rule);
    return rule;
}

// ---- Lookups

NControlGroup* NControlConfig::GetControlGroup(NHashedString group) const {
    int const index = FindControlGroupIndex(group);
    return index >= 0 ? groups[static_cast<uint32_t>(index)] : nullptr;
}

int NControlConfig::FindControlGroupIndex(NHashedString group) const {
    for (uint32_t i = 0; i < groups.count; ++i) {
        if (groups[i]->name == group) return static_cast<int>(i);
    }
    return -1;
}

int NControlConfig::FindNamedControlIndex(NHashedString group, NHashedString control) const {
    NControlGroup const* g = GetControlGroup(group);
    return g != nullptr ? g->FindControlIndex(control) : -1;
}

NNamedControl* NControlConfig::GetNamedControl(NHashedString group, NHashedString control) const {
    NControlGroup const* g = GetControlGroup(group);
    return g != nullptr ? g->FindControl(control) : nullptr;
}

NHashedString NControlConfig::GetControlGroupName(int index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= groups.count) return gEmptyHashedString;
    return groups[static_cast<uint32_t>(index)]->name;
}

NHashedString NControlConfig::GetControlName(NHashedString group, int index) const {
    NControlGroup const* g = GetControlGroup(group);
    if (g == nullptr || index < 0 || static_cast<uint32_t>(index) >= g->controls.count) return gEmptyHashedString;
    return g->controls[static_cast<uint32_t>(index)]->name;
}

// Leaves out untouched when it returns false, so the result must be checked before out is used.
bool NControlConfig::GetControlGroupAt(int index, NControlGroup*& out) const {
    if (index < 0 || static_cast<uint32_t>(index) >= groups.count) return false;
    out = groups[static_cast<uint32_t>(index)];
    return true;
}

bool NControlConfig::GetNamedControlAt(NHashedString group, int index, NNamedControl*& out) const {
    NControlGroup const* g = GetControlGroup(group);
    if (g == nullptr || index < 0 || static_cast<uint32_t>(index) >= g->controls.count) return false;
    out = g->controls[static_cast<uint32_t>(index)];
    return true;
}

int NControlConfig::GetNamedControlCount(NHashedString group) const {
    NControlGroup const* g = GetControlGroup(group);
    return g != nullptr ? static_cast<int>(g->controls.count) : 0;
}

int NControlConfig::CountVisibleGroups() const {
    int n = 0;
    for (uint32_t i = 0; i < groups.count; ++i) {
        if (!groups[i]->hidden) ++n;
    }
    return n;
}

int NControlConfig::CountVisibleControls(NHashedString group) const {
    NControlGroup const* g = GetControlGroup(group);
    if (g == nullptr) return 0;
    int n = 0;
    for (uint32_t i = 0; i < g->controls.count; ++i) {
        if (!g->controls[i]->hidden) ++n;
    }
    return n;
}

// A group that does not exist counts as fully bound. Hidden controls are checked too, so one of
// them without a binding makes the answer false.
bool NControlConfig::AreAllControlsBound(NHashedString group) const {
    NControlGroup const* g = GetControlGroup(group);
    if (g == nullptr) return true;
    for (uint32_t i = 0; i < g->controls.count; ++i) {
        if (g->controls[i]->effectiveInputs.count == 0) return false;
    }
    return true;
}

// The recording methods pass stored indices through here and skip a channel when the answer is
// null.
NNamedControl* NControlConfig::GetControlAt(int groupIndex, int controlIndex) const {
    if (groupIndex < 0 || static_cast<uint32_t>(groupIndex) >= groups.count) return nullptr;
    NControlGroup const* g = groups[static_cast<uint32_t>(groupIndex)];
    if (controlIndex < 0 || static_cast<uint32_t>(controlIndex) >= g->controls.count) return nullptr;
    return g->controls[static_cast<uint32_t>(controlIndex)];
}

// ---- Bindings

bool NControlConfig::AreJoined(NHashedString group, NHashedString a, NHashedString b) const {
    // Rules are asked one at a time and not chained: two controls that are each joined with a
    // third are not thereby joined with each other.
    for (uint32_t i = 0; i < mutualRules.count; ++i) {
        if (mutualRules[i]->group == group && mutualRules[i]->Joins(a, b)) return true;
    }
    return false;
}

// Takes the input away from the other controls of the group, then appends it to the target. The
// effective lists are out of date afterwards, so the caller must finish with
// ApplyDeviceTranslations; leaving that out here lets a whole list be added with one rebuild.
void NControlConfig::AddDefinedInputWithoutRebuild(NControlGroup& group, NNamedControl& target, NDefinedInput const& input) {
    // Within a group an input drives one control, except among controls a mutual rule joins.
    for (uint32_t k = 0; k < group.controls.count; ++k) {
        NNamedControl* other = group.controls[k];
        // The target itself is not skipped, so binding the same input to it again removes the old
        // entry and adds the new one at the end, with the new settings and without a duplicate.
        if (other != &target && AreJoined(group.name, other->name, target.name)) continue;
        NUtilVector<NDefinedInput>& list = other->definedInputs;
        // Runs from the back because an erase moves the later entries down, and those have been
        // checked already. The unsigned index stays one above the entry, so the loop can end at 0.
        for (uint32_t i = list.count; i > 0; --i) {
            if (NDefinedInput::IsSameBinding(list[i - 1], input)) list.erase(i - 1, 1);
        }
    }
    target.definedInputs.push(input);
}

void NControlConfig::AddDefinedInput(NHashedString group, NHashedString control, NDefinedInput const& input) {
    NControlGroup* g = GetControlGroup(group);
    NNamedControl* target = g != nullptr ? g->FindControl(control) : nullptr;
    if (target != nullptr) AddDefinedInputWithoutRebuild(*g, *target, input);
    ApplyDeviceTranslations();
}

void NControlConfig::SetControlBindings(NHashedString group, NHashedString control, NUtilVector<NDefinedInput> const& inputs) {
    NControlGroup* g = GetControlGroup(group);
    NNamedControl* target = g != nullptr ? g->FindControl(control) : nullptr;
    if (target != nullptr) {
        // The old list is emptied before the new one is read, so inputs must not be the target's
        // own definedInputs. Where inputs names the same binding twice, the later entry is the one
        // that stays.
        target->definedInputs.free();
        for (uint32_t i = 0; i < inputs.count; ++i) AddDefinedInputWithoutRebuild(*g, *target, inputs[i]);
    }
    ApplyDeviceTranslations();
}

void NControlConfig::ClearControlBindings(NHashedString group, NHashedString control) {
    NNamedControl* c = GetNamedControl(group, control);
    if (c != nullptr) c->definedInputs.free();
    ApplyDeviceTranslations();
}

// With onlyUserRebindable set, groups the player may not rebind keep their bindings. The effective
// lists are rebuilt once, after all groups are done.
void NControlConfig::ClearBindings(bool onlyUserRebindable) {
    for (uint32_t i = 0; i < groups.count; ++i) {
        NControlGroup* g = groups[i];
        if (onlyUserRebindable && !g->userRebindable) continue;
        for (uint32_t j = 0; j < g->controls.count; ++j) g->controls[j]->definedInputs.free();
    }
    ApplyDeviceTranslations();
}

void NControlConfig::ClearUserBindings() { ClearBindings(true); }

// Clears every group, rebindable or not, so the routine starts from empty lists. The rebuild
// afterwards picks up any binding the routine added without one.
void NControlConfig::ResetToDefaultBindings() {
    ClearBindings(false);
    defaultBindingsRoutine();
    ApplyDeviceTranslations();
}

// Starts again from the defined bindings each time, so changing devices never alters what the
// player chose. The effective lists are a snapshot: this must also run when the active device or
// its translations change. Entry b of one list corresponds to entry b of the other.
void NControlConfig::ApplyDeviceTranslations() {
    NTranslatedDevice const& device = NInputTranslator::GetInstance()->GetActiveDeviceTranslations();
    for (uint32_t i = 0; i < groups.count; ++i) {
        NControlGroup* g = groups[i];
        for (uint32_t j = 0; j < g->controls.count; ++j) {
            NNamedControl* c = g->controls[j];
            c->effectiveInputs.setSize(c->definedInputs.count);
            for (uint32_t b = 0; b < c->definedInputs.count; ++b) {
                NDefinedInput const& defined = c->definedInputs[b];
                c->effectiveInputs[b] = defined;
                for (uint32_t t = 0; t < device.translations.count; ++t) {
                    // The first matching translation wins and its target is not looked up again:
                    // with A to B and B to C in the list, a defined A becomes B, not C.
                    if (NDefinedInput::IsSameBinding(device.translations[t].source, defined)) {
                        // The whole binding is replaced, so its other settings come from the
                        // translation too, not from the defined binding.
                        c->effectiveInputs[b] = device.translations[t].target;
                        break;
                    }
                }
            }
        }
    }
}

// ---- Bindings file

void NControlConfig::LoadBindings(char const* path) {
    ClearBindings(false);
    NControlBindingsFile file;
    bool missing = false;
    NString why;
    bool const read = file.ReadFromFile(path, &missing, &why);
    // The defaults are in place before the file is read, so controls the file does not name keep them.
    ResetToDefaultBindings();
    // With no file to read, the defaults just put in place are written out as the first one.
    if (missing) {
        SaveBindings(path);
        return;
    }
    if (!read) {
        // The player's file stays as it is: it may be recoverable, and it is not ours to overwrite unseen.
        LogWarning(FormatString("Control bindings \"%s\" not loaded (%s); using the defaults", path != nullptr ? path : "", why.text));
        // Remembering the path is what makes the next SaveBindings to it move the refused file
        // aside before writing.
        refusedBindingsPath = path != nullptr ? path : "";
        return;
    }
    // The file at this path has now been read, so a later save may replace it without keeping a
    // copy.
    if (path != nullptr && refusedBindingsPath == path) refusedBindingsPath = NString();
    for (uint32_t i = 0; i < file.warnings.count; ++i) LogWarning(FormatString("Control bindings \"%s\": %s", path, file.warnings[i].text));
    // Applied on top of the defaults. A control the file does not name can still lose a default
    // binding, if the file gives that input to another control of its group and no rule joins the
    // two.
    file.Apply(*this, *NInputTranslator::GetInstance());
}

bool NControlConfig::SaveBindings(char const* path) {
    if (path == nullptr || path[0] == '\0') return false;
    if (refusedBindingsPath.length > 0 && refusedBindingsPath == path) {
        // Keep the refused file beside before replacing it (moved, so that its bytes stay exactly as they
        // were, whatever it is); if it is gone meanwhile there is nothing to keep.
        // One kept from an earlier run stays: this one gets a numbered name of its own.
        NString keptPath;
        int error = 0;
        struct stat info;
        // lstat looks at the name itself, so a symbolic link whose target is gone still counts as
        // present and is kept aside.
        if (lstat(path, &info) == 0) {
            if (!KeepFileAside(path, kRefusedBindingsSuffix, &keptPath, &error)) {
                LogFailure(FormatString("Control bindings \"%s\" not saved: the unreadable file there could not be kept aside (%s)", path,
                                        error != 0 ? strerror(error) : "every name for it is taken"));
                // refusedBindingsPath stays set, so the next save tries again to keep the file
                // instead of overwriting it.
                return false;
            }
            LogWarning(FormatString("Control bindings: the unreadable \"%s\" is kept as \"%s\"", path, keptPath.text));
        }
        // Cleared once the name is free, so later saves replace the file written here without
        // moving it aside again.
        refusedBindingsPath = NString();
    }
    // The defined bindings are stored, not the translated ones, and the device translations go in
    // separately; storing effective inputs would translate them a second time after loading.
    std::vector<uint8_t> const bytes = NControlBindingsFile::Build(*this, NInputTranslator::GetInstance()->devices);
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

// ---- Update

void NControlConfig::ShapeControl(NNamedControl& c, float dt, float time) {
    // Taken before the new value is computed. A value that PlaybackChannels put in since the last
    // update therefore becomes the previous one.
    c.previousValue = c.value;
    // An inactive control takes this path as well, which ends its press: the next one starts again
    // from rampStart and waits out the delay.
    if (!c.active || c.mouseDriven) {
        // Mouse motion passes linearly and uncapped.
        c.pressTime = kNoPress;
        c.ramp = c.rampStart;
        c.value = c.raw * c.mouseScale;
        return;
    }
    StepRamp(c, c.raw, dt, time);
    // The scale comes after the cap, so the ramp limits the shaped reading and not the final
    // value: raw 0.5, power 2, ramp 0.2 and scale 3 give 0.25, capped to 0.2, then 0.6.
    c.value = Curve(c.raw, c.power, c.ramp) * c.scale;
}

// Shapes four one-sided controls as one vector, so the curve and ramp act on its length and leave
// its direction alone. It must run after ShapeControl, whose values it overwrites; the previous
// values saved there stay valid.
void NControlConfig::UpdateControl2D(NControl2D& c2d, float dt, float time) {
    NControlGroup const* g = GetControlGroup(c2d.group);
    if (g == nullptr) return;
    NNamedControl* a = g->FindControl(c2d.negativeFirst);
    NNamedControl* b = g->FindControl(c2d.positiveFirst);
    NNamedControl* c = g->FindControl(c2d.positiveSecond);
    NNamedControl* d = g->FindControl(c2d.negativeSecond);
    // A two-axis control over a control that does not exist does nothing rather than read through null.
    if (a == nullptr || b == nullptr || c == nullptr || d == nullptr) return;

    bool const anyActive = a->active || b->active || c->active || d->active;
    bool const anyMouse = a->mouseDriven || b->mouseDriven || c->mouseDriven || d->mouseDriven;
    // The values ShapeControl computed for the four controls stand in this case. One mouse-driven
    // control is enough to leave all four to it.
    if (!anyActive || anyMouse) {
        c2d.pressTime = kNoPress;
        c2d.ramp = c2d.rampStart;
        return;
    }

    // Opposite controls cancel: with both sides fully pressed the axis reads 0.
    float x = b->raw - a->raw;
    float y = c->raw - d->raw;
    float const s = x * x + y * y;
    // 1 / length, taken as 0 for the zero vector (where it would be infinite).
    float const length = std::sqrt(s);
    float k = length > 0.0f ? 1.0f / length : 0.0f;
    if (std::isinf(k)) k = 0.0f;
    float const ux = x * k;
    float const uy = y * k;
    // Only vectors longer than 1 are shortened. Two full keys give (1, 1) with s = 2 and become
    // about (0.707, 0.707), so a diagonal is no stronger than a single direction, while a
    // half-tilted stick keeps its length.
    if (s > 1.0f) {
        x = ux;
        y = uy;
    }
    float const m = std::sqrt(x * x + y * y);

    // Both vectors have length 1 or 0, so this is the cosine of the turn since the last step: 1
    // for straight on, 0 for a right angle, -1 for a reversal. A turnLimit of 0.5 would restart
    // the ramp on turns of more than 60 degrees.
    float const dot = c2d.lastDirection[0] * ux + c2d.lastDirection[1] * uy;
    if (dot < c2d.turnLimit || m < kMinimumLength2D) {
        c2d.pressTime = kNoPress;
        c2d.ramp = c2d.rampStart;
    }
    c2d.lastDirection[0] = ux;
    c2d.lastDirection[1] = uy;

    // Comes after the restart test, so a sharp turn begins its new press in this same step if the
    // length exceeds the threshold.
    StepRamp(c2d, m, dt, time);
    float const o = Curve(m, c2d.power, c2d.ramp);
    // Splits the signed result back into one-sided values, where a negative part becomes 0. With
    // ux 0.6, uy -0.8 and o 0.5, positiveFirst gets 0.3, negativeSecond 0.4 and the other two 0,
    // each before its scale.
    a->value = std::fmax(0.0f, -ux * o) * a->scale;
    b->value = std::fmax(0.0f, ux * o) * b->scale;
    c->value = std::fmax(0.0f, uy * o) * c->scale;
    d->value = std::fmax(0.0f, -uy * o) * d->scale;
}

// Runs one pass over the groups that belong to it; dt and time must be those of that pass. Any
// other pass number is ignored. queryPass stays at this pass afterwards, so queries answer for it
// until it is changed.
void NControlConfig::Update(int pass, float dt, float time) {
    if (pass != kPassPerFrame && pass != kPassFixedStep) return;
    int32_t const categoryBefore = activeCategory;
    queryPass = pass;
    // Each pass reads the device state as it stood for it: the frame's, or the running fixed step's.
    NInputHandler* const handler = NInputHandler::GetInstance();
    // Has to come before the evaluation below, so that stepCurrent and stepPrevious describe the
    // step now running.
    if (pass == kPassFixedStep) handler->AdvanceFixedStep();
    CompleteInputState const& now = pass == kPassPerFrame ? handler->current : handler->stepCurrent;
    CompleteInputState const& before = pass == kPassPerFrame ? handler->previous : handler->stepPrevious;

    for (uint32_t i = 0; i < groups.count; ++i) {
        NControlGroup* g = groups[i];
        if (g->perFrame != (pass == kPassPerFrame)) continue;
        for (uint32_t j = 0; j < g->controls.count; ++j) {
            NNamedControl* c = g->controls[j];
            // What the last update left may have been replaced since (a recording played back).
            c->crossPeak = std::fmax(c->crossPeak, c->value);
            c->crossTrough = std::fmin(c->crossTrough, c->value);
            // Besides the reading this fills in active and mouseDriven, which the shaping below
            // depends on. All readings of the pass are taken before any control is shaped.
            c->raw = NDefinedInput::EvaluateList(c->effectiveInputs, now, before, c->active, c->mouseDriven, activeCategory, time);
            c->repeatTimer = RunRepeatTimer(c->repeatTimer, dt);
        }
    }

    for (uint32_t i = 0; i < groups.count; ++i) {
        NControlGroup* g = groups[i];
        if (g->perFrame != (pass == kPassPerFrame)) continue;
        for (uint32_t j = 0; j < g->controls.count; ++j) ShapeControl(*g->controls[j], dt, time);
    }

    if (pass == kPassFixedStep) {
        // Placed after the shaping loop because it replaces that loop's results, and before the
        // extremes are taken so that they include the final two-axis values.
        for (uint32_t i = 0; i < controls2D.count; ++i) UpdateControl2D(*controls2D[i], dt, time);
    }

    // This pass's controls keep their extremes for the other pass; at a fixed step, the per-frame controls
    // move on as the step's code sees them.
    for (uint32_t i = 0; i < groups.count; ++i) {
        NControlGroup* g = groups[i];
        bool const own = g->perFrame == (pass == kPassPerFrame);
        for (uint32_t j = 0; j < g->controls.count; ++j) {
            NNamedControl* c = g->controls[j];
            if (own) {
                c->crossPeak = std::fmax(c->crossPeak, c->value);
                c->crossTrough = std::fmin(c->crossTrough, c->value);
            } else if (pass == kPassFixedStep) {
                // Moves once per step, so when two steps run in one frame, a press made in that
                // frame is new to the first step and already held in the second.
                MoveCrossView(*c);
            }
        }
    }

    // Reported after all values of the pass are in place, and at most once per update, however
    // many controls were evaluated.
    if (activeCategory != categoryBefore) activeCategoryChanged(categoryBefore, activeCategory);
}

// Changes which values the queries return, without updating anything; numbers other than the two
// passes are ignored.
void NControlConfig::SetQueryPass(int pass) {
    if (pass == kPassPerFrame || pass == kPassFixedStep) queryPass = pass;
}

// Shows the fixed-step controls to per-frame code and switches queries back to it. It belongs in
// frames without a step as well: the previous cross value then catches up with the current one,
// and a press is not reported a second time.
void NControlConfig::EndFixedSteps() {
    for (uint32_t i = 0; i < groups.count; ++i) {
        NControlGroup* g = groups[i];
        if (g->perFrame) continue;
        for (uint32_t j = 0; j < g->controls.count; ++j) MoveCrossView(*g->controls[j]);
    }
    queryPass = kPassPerFrame;
}

// Gives the other pass one value per look without losing a short press. If a control goes 0, 1, 0
// between two looks, the peak of 1 exceeds both the shown 0 and the current 0, so 1 is shown now
// and 0 at the next look: a press, then a release. Where both extremes stand out, the peak wins.
void NControlConfig::MoveCrossView(NNamedControl& c) {
    float const shown = c.crossValue;
    float next = c.value;
    if (c.crossPeak > std::fmax(shown, c.value)) next = c.crossPeak;           // up and down again
    else if (c.crossTrough < std::fmin(shown, c.value)) next = c.crossTrough;  // down and up again
    c.crossPreviousValue = shown;
    c.crossValue = next;
    // The extremes restart from the current value and not from 0; otherwise a held control would
    // look as if it had been released in between.
    c.crossPeak = c.value;
    c.crossTrough = c.value;
}

// Puts the running state of all controls back to rest; bindings and settings stay. The current and
// previous values are both 0, so a control held through the reset counts as newly pressed once its
// value reaches the threshold again.
void NControlConfig::ResetControlValues() {
    for (uint32_t i = 0; i < groups.count; ++i) {
        NControlGroup* g = groups[i];
        for (uint32_t j = 0; j < g->controls.count; ++j) {
            NNamedControl* c = g->controls[j];
            c->value = 0.0f;
            c->previousValue = 0.0f;
            c->raw = 0.0f;
            c->active = false;
            c->mouseDriven = false;
            c->pressTime = kNoPress;
            c->ramp = c->rampStart;
            c->repeatTimer = 0.0f;
            c->crossValue = 0.0f;
            c->crossPreviousValue = 0.0f;
            c->crossPeak = 0.0f;
            c->crossTrough = 0.0f;
        }
    }
    for (uint32_t i = 0; i < controls2D.count; ++i) {
        controls2D[i]->pressTime = kNoPress;
        controls2D[i]->ramp = controls2D[i]->rampStart;
        controls2D[i]->lastDirection[0] = 0.0f;
        controls2D[i]->lastDirection[1] = 0.0f;
    }
    // The device opened during start-up decides the category the first prompts show.
    ResetActiveCategory();
}

// An open game controller takes precedence over an open raw joystick. The category is set without
// activeCategoryChanged being called, so listeners do not hear of it.
void NControlConfig::ResetActiveCategory() {
    NInputHandler const* handler = NInputHandler::GetInstance();
    if (handler->IsGameControllerOpen()) activeCategory = NDefinedInput::kCategoryController;
    else if (handler->IsRawJoystickOpen()) activeCategory = NDefinedInput::kCategoryJoystick;
    else activeCategory = NDefinedInput::kCategoryKeyboardMouse;
}

// ---- Queries

namespace {

// While this is null no group counts as blocked.
bool (*sGameInputBlockedQuery)() = nullptr;

}  // namespace

void NControlConfig::SetGameInputBlockedQuery(bool (*query)()) { sGameInputBlockedQuery = query; }

bool NControlConfig::IsGroupBlocked(NControlGroup const* group) const {
    return group != nullptr && group->blockedBySubroutines && sGameInputBlockedQuery != nullptr && sGameInputBlockedQuery();
}

// Null stands for a blocked group as well as for an unknown name, so callers treat both alike.
NNamedControl* NControlConfig::FindQueryControl(NHashedString group, NHashedString control) const {
    NControlGroup const* g = GetControlGroup(group);
    if (g == nullptr || IsGroupBlocked(g)) return nullptr;
    return g->FindControl(control);
}

// On false both outputs are left as they were. A blocked group answers false, so a control held
// when blocking begins reads as not held and its release is not reported.
bool NControlConfig::QueryValues(NHashedString group, NHashedString control, float& value, float& previousValue) const {
    NControlGroup const* g = GetControlGroup(group);
    NNamedControl const* c = g != nullptr && !IsGroupBlocked(g) ? g->FindControl(control) : nullptr;
    if (c == nullptr) return false;
    // True when the group belongs to the other pass than the one asking: a per-frame group during
    // a fixed step, or a fixed-step group in per-frame code.
    bool const cross = g->perFrame != (queryPass == kPassPerFrame);
    value = cross ? c->crossValue : c->value;
    previousValue = cross ? c->crossPreviousValue : c->previousValue;
    return true;
}

float NControlConfig::GetControlValue(NHashedString group, NHashedString control) const {
    float value = 0.0f, previousValue = 0.0f;
    return QueryValues(group, control, value, previousValue) ? value : 0.0f;
}

// Reaching the threshold exactly counts as pressed: at 0.5, going from 0.4 to 0.5 is a press, and
// staying at 0.5 is not another.
bool NControlConfig::WasControlPressed(NHashedString group, NHashedString control, float threshold) const {
    float value = 0.0f, previousValue = 0.0f;
    return QueryValues(group, control, value, previousValue) && value >= threshold && previousValue < threshold;
}

bool NControlConfig::WasControlReleased(NHashedString group, NHashedString control, float threshold) const {
    float value = 0.0f, previousValue = 0.0f;
    return QueryValues(group, control, value, previousValue) && value < threshold && previousValue >= threshold;
}

bool NControlConfig::IsControlHeld(NHashedString group, NHashedString control, float threshold) const {
    float value = 0.0f, previousValue = 0.0f;
    return QueryValues(group, control, value, previousValue) && value >= threshold;
}

// Looks at the previous value alone and says nothing about the current one. An unknown or blocked
// control gives false, not true.
bool NControlConfig::WasControlBelow(NHashedString group, NHashedString control, float threshold) const {
    float value = 0.0f, previousValue = 0.0f;
    return QueryValues(group, control, value, previousValue) && previousValue < threshold;
}

// Asking has an effect, since it sets the timer. In the update of the press each call returns
// true; a later repeat is normally taken by the first caller, so two users of one control would
// take repeats from each other.
bool NControlConfig::IsControlRepeating(NHashedString group, NHashedString control) {
    NNamedControl* c = FindQueryControl(group, control);
    if (c == nullptr) return false;
    if (WasControlPressed(group, control, kDefaultThreshold)) {
        c->repeatTimer = kRepeatFirstDelay;
        return true;
    }
    if (IsControlHeld(group, control, kDefaultThreshold) && c->repeatTimer <= 0.0f) {
        // Added, not assigned: for an interval of 75 ms, a timer standing at -8 ms goes to 67 ms
        // and the rhythm is kept.
        c->repeatTimer += kRepeatInterval;  // less what the timer ran over (RunRepeatTimer)
        return true;
    }
    return false;
}

// Reads the values of each control's own pass and leaves out blocking, so a control of a blocked
// group counts here as well.
bool NControlConfig::IsAnyControlActive() const {
    for (uint32_t i = 0; i < groups.count; ++i) {
        NControlGroup const* g = groups[i];
        for (uint32_t j = 0; j < g->controls.count; ++j) {
            if (g->controls[j]->value > 0.0f) return true;
        }
    }
    return false;
}

// Picks from the effective list, so the answer is the input on the device in use, after
// translation. An unknown control gives a default-constructed binding.
NDefinedInput NControlConfig::GetPreferredBinding(NHashedString group, NHashedString control) const {
    NNamedControl const* c = GetNamedControl(group, control);
    if (c == nullptr) return NDefinedInput();
    return NDefinedInput::PickBindingForCategory(c->effectiveInputs, activeCategory);
}

NString NControlConfig::GetControlDisplayString(bool& isDeviceInput, NHashedString group, NHashedString control) const {
    NNamedControl const* const c = GetNamedControl(group, control);
    // A control without any binding has nothing to show.
    if (c == nullptr || c->effectiveInputs.count == 0) return NString();
    int32_t category = activeCategory;
    int32_t const shownCategory = gDisplayCategoryOverride();
    if (shownCategory > 0) category = shownCategory;
    NDefinedInput const b = NDefinedInput::PickBindingForCategory(c->effectiveInputs, category);
    NHashedString name;
    NHashedString family;
    b.GetDisplayName(name, family, isDeviceInput);
    static NHashedString const inputFile("Input");
    return NLocMgr::GetInstance()->GetString(inputFile, name, family);
}

// ---- Recording

void NControlConfig::BuildRecordChannels(NUtilVector<NHashedString> const& excludedGroups, NUtilVector<RecChannel>& channels) const {
    // Channels store positions, not names, and excluded groups leave gaps without renumbering the
    // rest. Playback therefore needs the same groups and controls, added in the same order as when
    // the channels were built.
    channels.free();
    for (uint32_t i = 0; i < groups.count; ++i) {
        NControlGroup const* g = groups[i];
        if (excludedGroups.contains(g->name)) continue;
        for (uint32_t j = 0; j < g->controls.count; ++j) {
            RecChannel channel;
            channel.groupIndex = static_cast<int32_t>(i);
            channel.controlIndex = static_cast<int32_t>(j);
            channel.delta = 0.0f;
            channel.value = 0.0f;
            channel.next = 0;
            channels.push(channel);
        }
    }
}

// Stores the control's own-pass value and its change since the update before, so it belongs after
// Update.
void NControlConfig::RecordChannels(NUtilVector<RecChannel>& channels) const {
    for (uint32_t i = 0; i < channels.count; ++i) {
        NNamedControl const* c = GetControlAt(channels[i].groupIndex, channels[i].controlIndex);
        if (c == nullptr) continue;
        channels[i].value = c->value;
        channels[i].delta = c->value - c->previousValue;
    }
}

// Has to follow Update, which would otherwise overwrite the played values. Only the value is
// replaced; the raw reading, press and ramp still follow the real devices.
void NControlConfig::PlaybackChannels(NUtilVector<RecChannel> const& channels) {
    for (uint32_t i = 0; i < channels.count; ++i) {
        NNamedControl* c = GetControlAt(channels[i].groupIndex, channels[i].controlIndex);
        if (c != nullptr) c->value = channels[i].value;
    }
}

// Sets the other half of the comparison that WasControlPressed and WasControlReleased make, so
// that edges can come from recorded values on both sides.
void NControlConfig::CarryChannelsAsPrevious(NUtilVector<RecChannel> const& channels) {
    for (uint32_t i = 0; i < channels.count; ++i) {
        NNamedControl* c = GetControlAt(channels[i].groupIndex, channels[i].controlIndex);
        if (c != nullptr) c->previousValue = channels[i].value;
    }
}

// ---- Diagnostics

NString NControlConfig::DumpControls() const {
    // Lists own-pass values, whatever queryPass says and whether or not the group is blocked.
    NString out;
    for (uint32_t i = 0; i < groups.count; ++i) {
        NControlGroup const* g = groups[i];
        char const* groupName = g->name.GetString();
        for (uint32_t j = 0; j < g->controls.count; ++j) {
            NNamedControl const* c = g->controls[j];
            char const* controlName = c->name.GetString();
            out += FormatString("%s.%s: %.4f (", groupName != nullptr ? groupName : "", controlName != nullptr ? controlName : "", static_cast<double>(c->value));
            out += ")\n";
        }
    }
    return out;
}
