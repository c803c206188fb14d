#include "NButtonLatch.h"

#include <cstring>

namespace {

// SDL's millisecond clock wraps after 49 days: a time counts as reached by now when it lies no more than
// half the clock's range behind it.
bool IsDue(uint32_t time, uint32_t now) { return static_cast<int32_t>(now - time) >= 0; }

}  // namespace

NButtonLatch::NButtonLatch() { Clear(); }

void NButtonLatch::Clear() {
    std::memset(shown, 0, sizeof(shown));
    std::memset(pendingCount, 0, sizeof(pendingCount));
    std::memset(lateBy, 0, sizeof(lateBy));
    lastRead = 0;
    readOnce = false;
}

void NButtonLatch::NoteKey(int scancode, bool down, uint32_t time) {
    if (scancode < 0 || scancode >= kKeyCount) return;
    Note(scancode, down, time);
}

void NButtonLatch::NoteMouseButton(int bit, bool down, uint32_t time) {
    if (bit < 0 || bit >= kMouseButtonCount) return;
    Note(kKeyCount + bit, down, time);
}

void NButtonLatch::Note(int button, bool down, uint32_t time) {
    uint8_t& count = pendingCount[button];
    Change* const list = pending[button];
    bool const willBe = count > 0 ? list[count - 1].down : shown[button] != 0;
    if (willBe == down) return;
    // A press from rest is placed afresh; the changes after it keep their distances from it.
    if (count == 0 && shown[button] == 0) lateBy[button] = readOnce && !IsDue(lastRead, time) ? lastRead - time : 0;
    time += lateBy[button];
    if (count == kMaxPending) {
        // Full: the oldest press and release are dropped; what remains still alternates and ends as the
        // changes end.
        std::memmove(list, list + 2, sizeof(Change) * (kMaxPending - 2));
        count = static_cast<uint8_t>(kMaxPending - 2);
    }
    list[count].time = time;
    list[count].down = down;
    ++count;
}

void NButtonLatch::Advance(uint32_t time) {
    lastRead = time;
    readOnce = true;
    for (int button = 0; button < kButtonCount; ++button) {
        uint8_t& count = pendingCount[button];
        if (count == 0 || !IsDue(pending[button][0].time, time)) continue;
        shown[button] = pending[button][0].down ? 1 : 0;
        --count;
        std::memmove(pending[button], pending[button] + 1, sizeof(Change) * count);
    }
}

bool NButtonLatch::IsKeyDown(int scancode) const { return scancode >= 0 && scancode < kKeyCount && shown[scancode] != 0; }

uint32_t NButtonLatch::GetMouseButtons() const {
    uint32_t mask = 0;
    for (int bit = 0; bit < kMouseButtonCount; ++bit) {
        if (shown[kKeyCount + bit] != 0) mask |= 1u << bit;
    }
    return mask;
}

void NButtonLatch::CopyKeys(uint8_t* keys) const { std::memcpy(keys, shown, kKeyCount); }
