#pragma once
// Puts the times a platform stamps its key events with, on a millisecond clock of its own, onto the
// input handler's millisecond clock. How far apart two events came is all the platform's times tell for
// sure; where its clock's zero lies on ours is learnt from the events themselves: none is taken from the
// queue before it came, so the smallest lateness seen (our time at the pump less the event's time) is the
// clocks' offset plus the shortest delay of any event. That offset creeps up by a millisecond a pump, so
// that a platform clock running slower than ours is followed. Main thread only.
//
// The events of one pump are learnt together before any of them is mapped: they share one offset, so a
// press and its release that came between two pumps keep their distance exactly, and none of them is
// put after the pump.

#include <cstdint>

class NKeyTimeMapper {
public:
    // The platform's times of the events one pump took from the queue at now (count of them).
    void LearnPump(uint32_t const* platformTimes, int count, uint32_t now);
    uint32_t Map(uint32_t platformTime) const;  // its time on our clock (offset 0 before anything was learnt)
    void Reset();                               // forgets the offset (our clock started again)

private:
    bool known = false;
    uint32_t offset = 0;  // our clock less the platform's, wrapping as both do
};
