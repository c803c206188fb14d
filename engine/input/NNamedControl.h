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
    // The control as code running in the other pass sees it (the fixed step reading a per-frame group, the
    // frame reading a fixed-step group), moved on at each update of that pass: the value then, or the peak
    // or the trough in between when the control went up and down again (or down and up) meanwhile, so
    // that a press shows once however many or few updates of its own pass came between.
    float crossValue;
    float crossPreviousValue;
    float crossPeak;       // highest and lowest value since the other pass last looked
    float crossTrough;

    NNamedControl(NHashedString name, bool hidden);  // the defaults of a new control, no bindings
};
