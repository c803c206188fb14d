// The game's control groups ("Gameplay" for the levels, "Overworld" for the map between them) and their
// default bindings for keyboard, game controller and raw joystick. The saved bindings file, loaded
// afterwards, replaces these where it has entries.

#include "QuenorGame.h"

#include "NControlConfig.h"
#include "NDefinedInput.h"

namespace {

#define QUENOR_COUNT(a) static_cast<int>(sizeof(a) / sizeof((a)[0]))

char const* const kGameplayControls[] = {"MoveLeft", "MoveRight", "Enter", "JumpDown", "CrouchOnly", "Jump", "Interact", "AltWeapon", "Bomb", "Status"};
char const* const kOverworldControls[] = {"MoveWest", "MoveEast", "MoveNorth", "MoveSouth"};

// A default binding: K key (SDL scancode), C controller button, J raw joystick button, A axis with the
// sign of its speed.
enum BindingKind { K, C, J, A };

struct Binding {
    BindingKind kind;
    int32_t number;
    float direction;  // axes only: +1 or -1
};

struct DefaultsRow {
    char const* group;
    char const* control;
    Binding const* bindings;
    int count;
};

// SDL scancodes.
constexpr int32_t kKeyA = 4, kKeyC = 6, kKeyD = 7, kKeyE = 8, kKeyQ = 20, kKeyS = 22, kKeyW = 26, kKeyX = 27, kKeyZ = 29;
constexpr int32_t kKeyTab = 43, kKeySpace = 44;
constexpr int32_t kKeyRight = 79, kKeyLeft = 80, kKeyDown = 81, kKeyUp = 82;
constexpr int32_t kKeyPad2 = 90, kKeyPad4 = 92, kKeyPad6 = 94, kKeyPad8 = 96;
constexpr int32_t kKeyLeftCtrl = 224;
// SDL game-controller buttons.
constexpr int32_t kPadA = 0, kPadB = 1, kPadX = 2, kPadY = 3, kPadBack = 4;
constexpr int32_t kPadUp = 11, kPadDown = 12, kPadLeft = 13, kPadRight = 14;
// Axis sources.
constexpr int32_t kJoyX = NDefinedInput::kAxisJoyPosX, kJoyY = NDefinedInput::kAxisJoyPosY;
constexpr int32_t kHatX = NDefinedInput::kAxisJoyPOVHatX, kHatY = NDefinedInput::kAxisJoyPOVHatY;
constexpr int32_t kStickX = NDefinedInput::kAxisXboxLSX, kStickY = NDefinedInput::kAxisXboxLSY;
constexpr int32_t kLeftTrigger = NDefinedInput::kAxisXboxLT, kRightTrigger = NDefinedInput::kAxisXboxRT;

// Keys of the four directions, shared by both groups.
Binding const kKeysLeft[] = {{K, kKeyLeft, 0}, {K, kKeyPad4, 0}, {K, kKeyA, 0}};
Binding const kKeysRight[] = {{K, kKeyRight, 0}, {K, kKeyPad6, 0}, {K, kKeyD, 0}};
Binding const kKeysDown[] = {{K, kKeyDown, 0}, {K, kKeyPad2, 0}, {K, kKeyS, 0}};
Binding const kKeysUp[] = {{K, kKeyUp, 0}, {K, kKeyPad8, 0}, {K, kKeyW, 0}};
// Controller: the stick, then the D-pad.
Binding const kPadLeftBindings[] = {{A, kStickX, -1}, {C, kPadLeft, 0}};
Binding const kPadRightBindings[] = {{A, kStickX, 1}, {C, kPadRight, 0}};
Binding const kPadDownBindings[] = {{A, kStickY, 1}, {C, kPadDown, 0}};
Binding const kPadUpBindings[] = {{A, kStickY, -1}, {C, kPadUp, 0}};
// Raw joystick: the hat, then the stick.
Binding const kJoyLeft[] = {{A, kHatX, -1}, {A, kJoyX, -1}};
Binding const kJoyRight[] = {{A, kHatX, 1}, {A, kJoyX, 1}};
Binding const kJoyDown[] = {{A, kHatY, 1}, {A, kJoyY, 1}};
Binding const kJoyUp[] = {{A, kHatY, -1}, {A, kJoyY, -1}};

Binding const kKeysCrouch[] = {{K, kKeyC, 0}, {K, kKeyLeftCtrl, 0}};
Binding const kKeysJump[] = {{K, kKeyX, 0}, {K, kKeyZ, 0}, {K, kKeySpace, 0}};
Binding const kKeysInteract[] = {{K, kKeyE, 0}};
Binding const kKeysStatus[] = {{K, kKeyTab, 0}};
Binding const kKeysBomb[] = {{K, kKeyQ, 0}};
// C is given to "CrouchOnly" first and taken from it by "AltWeapon" here, since no mutual rule joins the two.
Binding const kKeysAltWeapon[] = {{K, kKeyC, 0}};
Binding const kPadCrouch[] = {{A, kLeftTrigger, 1}, {A, kRightTrigger, 1}};
Binding const kPadJump[] = {{C, kPadA, 0}};
Binding const kPadInteract[] = {{C, kPadX, 0}};
Binding const kPadStatus[] = {{C, kPadBack, 0}};
Binding const kPadBomb[] = {{C, kPadB, 0}};
Binding const kPadAltWeapon[] = {{C, kPadY, 0}};
Binding const kJoyCrouch[] = {{J, 6, 0}, {J, 7, 0}};
Binding const kJoyJump[] = {{J, 1, 0}};
Binding const kJoyInteract[] = {{J, 0, 0}};
Binding const kJoyStatus[] = {{J, 8, 0}};
Binding const kJoyBomb[] = {{J, 2, 0}};
Binding const kJoyAltWeapon[] = {{J, 3, 0}};

#define QUENOR_ROW(group, control, bindings) {group, control, bindings, QUENOR_COUNT(bindings)}

// In the order the bindings are added: per group and device, the controls in the table's row order.
DefaultsRow const kDefaultRows[] = {
    QUENOR_ROW("Gameplay", "MoveLeft", kKeysLeft),
    QUENOR_ROW("Gameplay", "MoveRight", kKeysRight),
    QUENOR_ROW("Gameplay", "JumpDown", kKeysDown),
    QUENOR_ROW("Gameplay", "CrouchOnly", kKeysCrouch),
    QUENOR_ROW("Gameplay", "Jump", kKeysJump),
    QUENOR_ROW("Gameplay", "Interact", kKeysInteract),
    QUENOR_ROW("Gameplay", "Enter", kKeysUp),
    QUENOR_ROW("Gameplay", "Status", kKeysStatus),
    QUENOR_ROW("Gameplay", "Bomb", kKeysBomb),
    QUENOR_ROW("Gameplay", "AltWeapon", kKeysAltWeapon),

    QUENOR_ROW("Gameplay", "MoveLeft", kPadLeftBindings),
    QUENOR_ROW("Gameplay", "MoveRight", kPadRightBindings),
    QUENOR_ROW("Gameplay", "JumpDown", kPadDownBindings),
    QUENOR_ROW("Gameplay", "CrouchOnly", kPadCrouch),
    QUENOR_ROW("Gameplay", "Jump", kPadJump),
    QUENOR_ROW("Gameplay", "Interact", kPadInteract),
    QUENOR_ROW("Gameplay", "Enter", kPadUpBindings),
    QUENOR_ROW("Gameplay", "Status", kPadStatus),
    QUENOR_ROW("Gameplay", "Bomb", kPadBomb),
    QUENOR_ROW("Gameplay", "AltWeapon", kPadAltWeapon),

    QUENOR_ROW("Gameplay", "MoveLeft", kJoyLeft),
    QUENOR_ROW("Gameplay", "MoveRight", kJoyRight),
    QUENOR_ROW("Gameplay", "JumpDown", kJoyDown),
    QUENOR_ROW("Gameplay", "CrouchOnly", kJoyCrouch),
    QUENOR_ROW("Gameplay", "Jump", kJoyJump),
    QUENOR_ROW("Gameplay", "Interact", kJoyInteract),
    QUENOR_ROW("Gameplay", "Enter", kJoyUp),
    QUENOR_ROW("Gameplay", "Status", kJoyStatus),
    QUENOR_ROW("Gameplay", "Bomb", kJoyBomb),
    QUENOR_ROW("Gameplay", "AltWeapon", kJoyAltWeapon),

    QUENOR_ROW("Overworld", "MoveWest", kKeysLeft),
    QUENOR_ROW("Overworld", "MoveEast", kKeysRight),
    QUENOR_ROW("Overworld", "MoveSouth", kKeysDown),
    QUENOR_ROW("Overworld", "MoveNorth", kKeysUp),
};

// The overworld's controller bindings go sticks first for all four directions, then the D-pad.
struct OverworldDirection {
    char const* control;
    Binding const* pad;  // stick, then D-pad button
    Binding const* joystick;  // hat, then stick
};
OverworldDirection const kOverworldDirections[] = {
    {"MoveWest", kPadLeftBindings, kJoyLeft},
    {"MoveEast", kPadRightBindings, kJoyRight},
    {"MoveSouth", kPadDownBindings, kJoyDown},
    {"MoveNorth", kPadUpBindings, kJoyUp},
};

NDefinedInput MakeBinding(Binding const& binding) {
    switch (binding.kind) {
        case K: return NDefinedInput::Button(NDefinedInput::kButtonKey, binding.number);
        case C: return NDefinedInput::Button(NDefinedInput::kButtonController, binding.number);
        case J: return NDefinedInput::Button(NDefinedInput::kButtonJoystick, binding.number);
        case A: break;
    }
    return NDefinedInput::Axis(binding.number, binding.direction);
}

void AddControls(NControlConfig* config, char const* group, char const* const* controls, int count) {
    NHashedString const groupName(group);
    // Blocked while subroutines block game input, rebindable, updated in the fixed step, not hidden.
    config->AddControlGroup(groupName, true, true, false, false);
    for (int i = 0; i < count; ++i) config->AddNamedControl(groupName, NHashedString(controls[i]), false);
}

}  // namespace

void QuenorGame::CreateControls() {
    NControlConfig* const config = NControlConfig::GetInstance();
    AddControls(config, "Gameplay", kGameplayControls, QUENOR_COUNT(kGameplayControls));
    AddControls(config, "Overworld", kOverworldControls, QUENOR_COUNT(kOverworldControls));
    // "Jump" and "Enter" may share an input (a jump button that also enters doors).
    NUtilVector<NHashedString> mutual;
    mutual.push(NHashedString("Jump"));
    mutual.push(NHashedString("Enter"));
    config->AddMutualInputRule(NHashedString("Gameplay"), mutual);
    config->AddControl2D(NHashedString("Overworld"), NHashedString("MoveNorth"), NHashedString("MoveSouth"), NHashedString("MoveEast"), NHashedString("MoveWest"));
    // The engine's groups come after the game's in the group list.
    NBaseGame::CreateControls();
}

void QuenorGame::SetUpDefaultControlBindings() {
    NBaseGame::SetUpDefaultControlBindings();
    NControlConfig* const config = NControlConfig::GetInstance();
    for (DefaultsRow const& row : kDefaultRows) {
        NHashedString const group(row.group);
        NHashedString const control(row.control);
        for (int i = 0; i < row.count; ++i) config->AddDefinedInput(group, control, MakeBinding(row.bindings[i]));
    }
    NHashedString const overworld("Overworld");
    for (OverworldDirection const& d : kOverworldDirections) config->AddDefinedInput(overworld, NHashedString(d.control), MakeBinding(d.pad[0]));
    for (OverworldDirection const& d : kOverworldDirections) config->AddDefinedInput(overworld, NHashedString(d.control), MakeBinding(d.pad[1]));
    for (OverworldDirection const& d : kOverworldDirections) {
        for (int i = 0; i < 2; ++i) config->AddDefinedInput(overworld, NHashedString(d.control), MakeBinding(d.joystick[i]));
    }
}
