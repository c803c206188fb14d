#pragma once
// One recorded control of the input recorder: which control it is, and its change and value in the
// last fixed step. The control configuration fills and reads these; the recorder keeps the list.

#include <cstdint>

struct RecChannel {
    int32_t groupIndex;    // the control group's position in the control configuration; -1 for none
    int32_t controlIndex;  // the control's position in its group; -1 for none
    float delta;           // the control's change in the last step
    float value;           // the control's value
    int32_t next;          // index of the event from which playback scans for this channel

    RecChannel() : groupIndex(-1), controlIndex(-1), delta(0.0f), value(0.0f), next(0) {}
};
