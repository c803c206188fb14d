#pragma once
// A named control of a control group ("Jump" of "Gameplay"): its bindings, the response curve that
// shapes their summed reading, and the output of the last two updates, from which the press, release,
// hold and repeat queries are answered.

#include "NDefinedInput.h"
#include "NHashedString.h"
#include "NUtilVector.h"

class NNamedControl {
public:
    float power;           // exponent of the response curve
    float rampStart;       // ramp value when a press begins and when the control falls idle
    float pressThreshold;  // the summed reading must exceed this to begin a press
    float rampDelay;       // seconds after the start of a press before the ramp moves
    float rampRate;        // fraction of the remaining distance the ramp covers per second (at most all of it per update)
    float ramp;            // current upper limit of the shaped output
    float pressTime;       // game time the current press began; +infinity while none runs
    bool hidden;           // left out of the controls menu and of the visible-control count
    NHashedString name;    // unique within its group
    NUtilVector<NDefinedInput> definedInputs;    // as set by defaults, the bindings file and the player
    NUtilVector<NDefinedInput> effectiveInputs;  // definedInputs after device translation; what the update reads
    float mouseScale;      // factor on the summed reading while idle or driven by mouse motion
    float scale;           // factor on the shaped output
    float value;           // output of the last update
    float previousValue;   // output of the update before
    float raw;             // summed reading of the effective bindings in the last update
    bool active;           // some effective binding read non-zero in the last update
    bool mouseDriven;      // some mouse-motion binding moved in the last update
    float repeatTimer;     // key-repeat timer; counts down in every update of the control's pass

    NNamedControl(NHashedString name, bool hidden);  // the defaults of a new control, no bindings
};
