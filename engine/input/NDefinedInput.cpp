/*
 * Turns a binding, which is a button or one half of an axis, and a snapshot of the devices into a
 * non-negative reading, and adds the readings of a control's bindings into one sum. Two tables
 * indexed by source give names and categories, and for axes also the way to read them. The list
 * evaluation stamps each binding whose reading changed, and PickBindingForCategory later uses
 * those stamps to choose the binding to show. The input handler's snapshots and mouse factors must
 * be up to date before anything is evaluated.
 */
#include "NDefinedInput.h"

#include <cmath>
#include <cstring>

#include "CompleteInputState.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NStringMgr.h"

namespace {

// What an axis source reads: mouse motion, a joystick axis (by number), hat 0, a controller stick or
// trigger (by SDL axis number), or nothing.
enum AxisReader { kReadNone, kReadMouseX, kReadMouseY, kReadJoyAxis, kReadHatX, kReadHatY, kReadPadStick, kReadPadTrigger };

// A row's position is its source number, so a row put in the middle would change what every later
// source reads and is called. Rows with kReadNone still have a name and a category but always read
// 0.
struct AxisSourceInfo {
    char const* pattern;  // takes "(+)" or "(-)"
    AxisReader reader;
    int32_t axis;         // joystick or controller axis number
    int32_t category;
};

// Indexed by axis source; entry 0 is no source.
AxisSourceInfo const kAxisSources[NDefinedInput::kAxisSourceCount] = {
    {nullptr, kReadNone, 0, 0},
    {"MouseX%s", kReadMouseX, 0, 1},
    {"MouseY%s", kReadMouseY, 0, 1},
    {"MouseZ%s", kReadNone, 0, 1},
    {"JoyPosX%s", kReadJoyAxis, 0, 3},
    {"JoyPosY%s", kReadJoyAxis, 1, 3},
    {"JoyPosZ%s", kReadJoyAxis, 2, 3},
    {"JoyPosRotX%s", kReadJoyAxis, 3, 3},
    {"JoyPosRotY%s", kReadJoyAxis, 4, 3},
    {"JoyPosRotZ%s", kReadJoyAxis, 5, 3},
    {"JoyPosSlider%s", kReadNone, 0, 3},
    {"JoyVelX%s", kReadJoyAxis, 6, 3},
    {"JoyVelY%s", kReadJoyAxis, 7, 3},
    {"JoyVelZ%s", kReadJoyAxis, 8, 3},
    {"JoyVelRotX%s", kReadJoyAxis, 9, 3},
    {"JoyVelRotY%s", kReadJoyAxis, 10, 3},
    {"JoyVelRotZ%s", kReadJoyAxis, 11, 3},
    {"JoyVelSlider%s", kReadNone, 0, 3},
    {"JoyAccX%s", kReadJoyAxis, 12, 3},
    {"JoyAccY%s", kReadJoyAxis, 13, 3},
    {"JoyAccZ%s", kReadJoyAxis, 14, 3},
    {"JoyAccRotX%s", kReadJoyAxis, 15, 3},
    {"JoyAccRotY%s", kReadJoyAxis, 16, 3},
    {"JoyAccRotZ%s", kReadJoyAxis, 17, 3},
    {"JoyAccSlider%s", kReadNone, 0, 3},
    {"JoyForceX%s", kReadJoyAxis, 18, 3},
    {"JoyForceY%s", kReadJoyAxis, 19, 3},
    {"JoyForceZ%s", kReadJoyAxis, 20, 3},
    {"JoyForceRotX%s", kReadJoyAxis, 21, 3},
    {"JoyForceRotY%s", kReadJoyAxis, 22, 3},
    {"JoyForceRotZ%s", kReadJoyAxis, 23, 3},
    {"JoyForceSlider%s", kReadNone, 0, 3},
    {"JoyPOVHatX%s", kReadHatX, 0, 3},
    {"JoyPOVHatY%s", kReadHatY, 0, 3},
    {"XboxLSX%s", kReadPadStick, 0, 2},
    {"XboxLSY%s", kReadPadStick, 1, 2},
    {"XboxRSX%s", kReadPadStick, 2, 2},
    {"XboxRSY%s", kReadPadStick, 3, 2},
    {"XboxLT%s", kReadPadTrigger, 4, 2},
    {"XboxRT%s", kReadPadTrigger, 5, 2},
};

struct ButtonSourceInfo {
    char const* pattern;  // takes the index
    int32_t category;
};

// Indexed by button source; entry 0 is no source.
ButtonSourceInfo const kButtonSources[5] = {
    {nullptr, 0},
    {"ZLTM_Key%d", 1},
    {"MB%d", 1},
    {"JB%d", 3},
    {"ZLTM_XB%d", 2},
};
// Must equal the number of rows above, since the range check before each table access relies on
// it; 5 allows sources 1 to 4.
int32_t const kButtonSourceCount = 5;

// Family names, indexed by category (0 has none).
char const* const kFamilyNames[4] = {nullptr, nullptr, "Xbox", "Joystick"};
// Keyboard and mouse share category 1, so the table by category cannot tell them apart and leaves
// that entry null.
char const* const kKeyboardFamily = "Keyboard";
char const* const kMouseFamily = "Mouse";

// Controller sticks need this many axes, triggers this many (SDL's order puts the triggers last).
uint32_t const kPadStickAxes = 4;
// The triggers are axes 4 and 5, so six axes must be present; a device with only four still has
// working sticks.
uint32_t const kPadTriggerAxes = 6;

// One hat direction component for the diagonals.
float const kDiagonal = 0.707107f;

// Source 0 is refused as well as numbers past the end, because its row has a null pattern that
// must not reach the formatting.
bool IsAxisSource(int32_t source) { return source > 0 && source < NDefinedInput::kAxisSourceCount; }
bool IsButtonSource(int32_t source) { return source > 0 && source < kButtonSourceCount; }

// A stick or joystick deflection d (signed 16-bit units) as -1..1 past the dead zone; sign(0) is +1.
float ShapeDeflection(int32_t d) {
    // The deflection is 32 bits wide because taking off a rest value can leave the 16-bit range:
    // -32768 less 32767 is -65535.
    int32_t magnitude = d < 0 ? -d : d;
    if (magnitude < NDefinedInput::kAxisDeadZone) magnitude = NDefinedInput::kAxisDeadZone;
    if (magnitude > NDefinedInput::kAxisFull) magnitude = NDefinedInput::kAxisFull;
    // Measuring from the edge of the dead zone lets the result grow from 0 without a jump; a
    // magnitude halfway between the two limits gives 0.5.
    float const r = static_cast<float>(magnitude - NDefinedInput::kAxisDeadZone) / static_cast<float>(NDefinedInput::kAxisFull - NDefinedInput::kAxisDeadZone);
    return d < 0 ? -r : r;
}

// A trigger moves one way only, so there is no sign to keep: anything up to the dead zone,
// negative values included, gives 0, and full or beyond gives 1.
float ShapeTrigger(int32_t v) {
    if (v < NDefinedInput::kTriggerDeadZone) v = NDefinedInput::kTriggerDeadZone;
    if (v > NDefinedInput::kTriggerFull) v = NDefinedInput::kTriggerFull;
    return static_cast<float>(v - NDefinedInput::kTriggerDeadZone) / static_cast<float>(NDefinedInput::kTriggerFull - NDefinedInput::kTriggerDeadZone);
}

int SignOf(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

}  // namespace

NDefinedInput NDefinedInput::Button(int32_t source, int32_t index) {
    NDefinedInput b;
    b.kind = kKindButton;
    b.source = source;
    b.index = index;
    return b;
}

NDefinedInput NDefinedInput::Axis(int32_t source, float speed) {
    NDefinedInput b;
    b.kind = kKindAxis;
    b.source = source;
    b.speed = speed;
    return b;
}

// The kind decides which field is the value. Copying the bits keeps a speed exact: an axis of
// speed 1.0 gives 0x3F800000, a button of index 5 gives 5.
uint32_t NDefinedInput::GetRawValue() const {
    uint32_t bits = 0;
    if (kind == kKindAxis) std::memcpy(&bits, &speed, sizeof(bits));
    else std::memcpy(&bits, &index, sizeof(bits));
    return bits;
}

// Set the kind first, because it selects the field that receives the bits.
void NDefinedInput::SetRawValue(uint32_t bits) {
    if (kind == kKindAxis) std::memcpy(&speed, &bits, sizeof(bits));
    else std::memcpy(&index, &bits, sizeof(bits));
}

bool NDefinedInput::IsZero() const {
    return kind == 0 && source == 0 && GetRawValue() == 0 && lastChange == 0.0f;
}

// The values are sums of direction bits (1 up, 2 right, 4 down, 8 left), so right-up is 3. Down is
// positive y, and the diagonal components keep the length at 1.
void NDefinedInput::GetHatDirection(int32_t hatValue, float& x, float& y) {
    x = 0.0f;
    y = 0.0f;
    switch (hatValue) {
        case 1: y = -1.0f; break;                          // up
        case 2: x = 1.0f; break;                           // right
        case 3: x = kDiagonal; y = -kDiagonal; break;      // right-up
        case 4: y = 1.0f; break;                           // down
        case 6: x = kDiagonal; y = kDiagonal; break;       // right-down
        case 8: x = -1.0f; break;                          // left
        case 9: x = -kDiagonal; y = -kDiagonal; break;     // left-up
        case 12: x = -kDiagonal; y = kDiagonal; break;     // left-down
        default: break;                                    // centred or impossible
    }
}

// The two flags are only raised here, never cleared, so a caller can gather them over a whole list
// but must clear them before the first call.
float NDefinedInput::Evaluate(CompleteInputState const& state, CompleteInputState const& rest, bool& active, bool& mouseDriven) const {
    NInputHandler const* handler = NInputHandler::GetInstance();
    // Raw joystick sources read only while no controller is open, and controller sources only
    // while one is, so the two kinds never add up in one sum.
    bool const padOpen = handler->openControllerIndex >= 0;
    float reading = 0.0f;

    if (kind == kKindButton) {
        switch (source) {
            case kButtonKey:
                // Keys beyond the kept 256 scancodes cannot be down.
                if (index >= 0 && index < CompleteInputState::kKeyCount && state.keys[index] != 0) reading = 1.0f;
                break;
            case kButtonMouse:
                if (NInputHandler::IsMouseButtonDown(state, index)) reading = 1.0f;
                break;
            case kButtonJoystick:
                // The array length depends on the device, so a binding to button 12 simply reads 0
                // on a joystick with ten buttons.
                if (!padOpen && index >= 0 && static_cast<uint32_t>(index) < state.joyButtons.count && state.joyButtons[index] != 0) reading = 1.0f;
                break;
            case kButtonController:
                if (padOpen && index >= 0 && static_cast<uint32_t>(index) < state.padButtons.count && state.padButtons[index] != 0) reading = 1.0f;
                break;
            default:
                break;
        }
    } else if (kind == kKindAxis && IsAxisSource(source)) {
        AxisSourceInfo const& info = kAxisSources[source];
        float r = 0.0f;
        switch (info.reader) {
            case kReadMouseX:
            case kReadMouseY: {
                int32_t const motion = info.reader == kReadMouseX ? state.mouseDeltaX : state.mouseDeltaY;
                // Unlike sticks and triggers, motion has no upper limit: 10 counts with factors 60
                // and 0.01 read 6 before the speed is applied.
                r = static_cast<float>(motion) * handler->invFrameTime * handler->mouseSensitivity;
                // Set before the half is selected, so motion against the binding's direction marks
                // the control as mouse driven although the reading stays 0.
                if (r != 0.0f) mouseDriven = true;
                break;
            }
            case kReadJoyAxis: {
                uint32_t const axis = static_cast<uint32_t>(info.axis);
                if (!padOpen && axis < state.joyAxes.count) {
                    // Deflection is measured from the rest snapshot, so an axis that idles off
                    // centre reads 0 there; an axis the snapshot lacks rests at 0.
                    int32_t const restValue = axis < rest.joyAxes.count ? rest.joyAxes[axis] : 0;
                    r = ShapeDeflection(static_cast<int32_t>(state.joyAxes[axis]) - restValue);
                }
                break;
            }
            case kReadHatX:
            case kReadHatY:
                if (!padOpen && state.joyHats.count > 0) {
                    float x = 0.0f;
                    float y = 0.0f;
                    GetHatDirection(state.joyHats[0], x, y);
                    r = info.reader == kReadHatX ? x : y;
                }
                break;
            case kReadPadStick:
                if (padOpen && state.padAxes.count >= kPadStickAxes) r = ShapeDeflection(state.padAxes[static_cast<uint32_t>(info.axis)]);
                break;
            case kReadPadTrigger:
                if (padOpen && state.padAxes.count >= kPadTriggerAxes) r = ShapeTrigger(state.padAxes[static_cast<uint32_t>(info.axis)]);
                break;
            case kReadNone:
                break;
        }
        // Only the half the speed's sign selects reads, as a non-negative value. A speed that is not a
        // number or overflows the reading (from a damaged bindings or translations file) reads nothing
        // rather than an infinity that every control and motion driven by it would take on.
        float const product = r * speed;
        // A deflection of -0.5 with speed -2 gives 1.0; with speed 2 it gives -1.0 and so reads 0.
        // The comparison is also false for a product that is not a number.
        reading = product > 0.0f && std::isfinite(product) ? product : 0.0f;
    }

    if (reading != 0.0f) active = true;
    return reading;
}

// With usePrevious the sum comes from the previous snapshot, and neither the category nor any
// binding's time stamp changes, so looking back leaves no trace.
float NDefinedInput::EvaluateList(NUtilVector<NDefinedInput>& list, bool usePrevious, bool& active, bool& mouseDriven, int32_t& category, float time) {
    NInputHandler const* handler = NInputHandler::GetInstance();
    if (!usePrevious) return EvaluateList(list, handler->current, handler->previous, active, mouseDriven, category, time);
    active = false;
    mouseDriven = false;
    float sum = 0.0f;
    for (uint32_t i = 0; i < list.count; ++i) sum += list[i].Evaluate(handler->previous, handler->rest, active, mouseDriven);
    return sum;
}

float NDefinedInput::EvaluateList(NUtilVector<NDefinedInput>& list, CompleteInputState const& now, CompleteInputState const& before, bool& active,
                                  bool& mouseDriven, int32_t& category, float time) {
    active = false;
    mouseDriven = false;
    CompleteInputState const& rest = NInputHandler::GetInstance()->rest;
    float sum = 0.0f;
    for (uint32_t i = 0; i < list.count; ++i) {
        NDefinedInput& binding = list[i];
        float const v = binding.Evaluate(now, rest, active, mouseDriven);
        // The sum is not capped: a held key and a fully pushed stick of speed 1 on the same
        // control give 2.
        sum += v;
        // Only a non-zero reading can stamp a binding. A key going down (0 to 1) does, a held key
        // (1 to 1) and a release (1 to 0) do not, while a stick moving from 0.4 to 0.5 does.
        if (v != 0.0f) {
            // The previous reading only decides which binding changed last; it must not mark the control.
            bool ignoredActive = false;
            bool ignoredMouse = false;
            // Both snapshots are read with the handler's present mouse factors, so equal motion in
            // each counts as no change even if the frame time differed.
            float const earlier = binding.Evaluate(before, rest, ignoredActive, ignoredMouse);
            if (earlier != v) {
                // When several bindings change in the same call, the last one in the list decides
                // the category, though all get the same time.
                category = binding.GetCategory();
                binding.lastChange = time;
            }
        }
    }
    return sum;
}

// Gives the change of the summed reading between the two snapshots, without stamping anything: a
// stick going from 0.2 to 0.7 gives 0.5, and a released key gives -1.
float NDefinedInput::EvaluateListDelta(NUtilVector<NDefinedInput> const& list) {
    NInputHandler const* handler = NInputHandler::GetInstance();
    bool active = false;
    bool mouseDriven = false;
    float now = 0.0f;
    float before = 0.0f;
    for (uint32_t i = 0; i < list.count; ++i) {
        now += list[i].Evaluate(handler->current, handler->rest, active, mouseDriven);
        before += list[i].Evaluate(handler->previous, handler->rest, active, mouseDriven);
    }
    return now - before;
}

// An unknown kind or a source outside its table gives no category, so odd values never index past
// the rows.
int32_t NDefinedInput::GetCategory() const {
    if (kind == kKindButton) return IsButtonSource(source) ? kButtonSources[source].category : kCategoryNone;
    if (kind == kKindAxis) return IsAxisSource(source) ? kAxisSources[source].category : kCategoryNone;
    return kCategoryNone;
}

// Only the sign of an axis speed counts: speeds 1 and 2 are the same binding, 1 and -1 are not,
// and 0 matches only 0. The time stamp plays no part.
bool NDefinedInput::IsSameBinding(NDefinedInput const& a, NDefinedInput const& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == kKindButton) return a.source == b.source && a.index == b.index;
    if (a.kind == kKindAxis) return a.source == b.source && SignOf(a.speed) == SignOf(b.speed);
    // Two empty bindings (or two of the same unknown kind) are the same.
    return true;
}

// A source outside its table gives a "Bad ..." name and leaves the family as the caller passed it.
NHashedString NDefinedInput::GetName(NHashedString& family) const {
    // The family names are hashed once.
    static NHashedString const keyboard(kKeyboardFamily);
    static NHashedString const mouse(kMouseFamily);
    static NHashedString const xbox(kFamilyNames[kCategoryController]);
    static NHashedString const joystick(kFamilyNames[kCategoryJoystick]);

    if (kind == kKindAxis) {
        if (!IsAxisSource(source)) return NHashedString(FormatTempString("Bad axis %d", source));
        AxisSourceInfo const& info = kAxisSources[source];
        family = info.category == kCategoryKeyboardMouse ? mouse : (info.category == kCategoryController ? xbox : joystick);
        // Speed -1 on the left stick's X row gives "XboxLSX(-)"; a speed of 0 is named as the
        // positive half.
        return NHashedString(FormatTempString(info.pattern, speed >= 0.0f ? "(+)" : "(-)"));
    }
    if (!IsButtonSource(source)) return NHashedString(FormatTempString("Bad button %d", source));
    switch (source) {
        case kButtonKey: family = keyboard; break;
        case kButtonMouse: family = mouse; break;
        case kButtonJoystick: family = joystick; break;
        // The range check has left only the controller source for this case.
        default: family = xbox; break;
    }
    return NHashedString(FormatTempString(kButtonSources[source].pattern, index));
}

void NDefinedInput::GetDisplayName(NHashedString& name, NHashedString& family, bool& isDeviceInput) const {
    // The control evaluates a translation's target; the player knows the canonical input it stands for.
    NDefinedInput shown = *this;
    NTranslatedDevice const& device = NInputTranslator::GetInstance()->GetActiveDeviceTranslations();
    for (uint32_t i = 0; i < device.translations.count; ++i) {
        // The first translation with a matching target wins, and since speed size is ignored, a
        // target of speed 1 also answers for a binding of speed 1.5. Without a match the binding
        // is shown as it is.
        if (IsSameBinding(device.translations[i].target, *this)) {
            shown = device.translations[i].source;
            break;
        }
    }
    name = shown.GetName(family);
    bool const deviceButton = shown.kind == kKindButton && (shown.source == kButtonJoystick || shown.source == kButtonController);
    // Relies on every axis row from kAxisJoyPosX on being a joystick or controller row, with the
    // mouse rows before them; a mouse axis added at the end would count as device input.
    bool const deviceAxis = shown.kind == kKindAxis && shown.source >= kAxisJoyPosX && shown.source < kAxisSourceCount;
    // Only raised, never cleared, so the caller must start it at false.
    if (deviceButton || deviceAxis) isDeviceInput = true;
}

// Picks the binding of the category that changed last. On equal times the earlier in the list
// stays, and when none has the category the first of the list is returned, whatever its device.
NDefinedInput NDefinedInput::PickBindingForCategory(NUtilVector<NDefinedInput> const& list, int32_t category) {
    if (list.count == 0) return NDefinedInput();
    NDefinedInput best = list[0];
    // Starts below 0 so that a binding never used yet, with time 0, can still be chosen over the
    // fallback.
    float bestTime = -1.0f;
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list[i].GetCategory() == category && list[i].lastChange > bestTime) {
            best = list[i];
            bestTime = list[i].lastChange;
        }
    }
    return best;
}
