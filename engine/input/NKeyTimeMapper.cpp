/*
 * Learns the offset between two wrapping millisecond clocks from the least late event of each
 * pump, then adds it to platform times.
 */
#include "NKeyTimeMapper.h"

void NKeyTimeMapper::LearnPump(uint32_t const* platformTimes, int count, uint32_t now) {
    if (platformTimes == nullptr || count <= 0) return;
    // Both clocks wrap; differences taken as signed numbers stay right across the wrap.
    uint32_t smallest = now - platformTimes[0];
    for (int i = 1; i < count; ++i) {
        uint32_t const lateness = now - platformTimes[i];
        if (static_cast<int32_t>(lateness - smallest) < 0) smallest = lateness;
    }
    // With offset 500, a smallest lateness of 480 sets it to 480 at once; 530 moves it only to
    // 501.
    if (!known || static_cast<int32_t>(smallest - offset) < 0) {
        offset = smallest;
        known = true;
    } else if (smallest != offset) {
        ++offset;
    }
}

uint32_t NKeyTimeMapper::Map(uint32_t platformTime) const { return platformTime + offset; }

void NKeyTimeMapper::Reset() {
    known = false;
    offset = 0;
}
