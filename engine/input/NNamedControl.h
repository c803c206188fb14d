#pragma once
// A named control of a control group ("Jump" of "Gameplay"): its bindings, the response curve that
// shapes their summed reading, and the output of the last two updates, from which the press, release,
// hold and repeat queries are answered.

#include "NControlResponse.h"
#include "NDefinedInput.h"
#include "NHashedString.h"
#include "NUtilVector.h"

class NNamedControl : public NControlResponse {
public:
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
