#include "NTickableBase.h"

#include "NTickableManager.h"

namespace {

// Every group bit: the destructor leaves no entry behind in any group, even one the object was added
// to by hand or after its mask was changed.
constexpr uint8_t kAllGroups = 0xFF;

}  // namespace

NTickableBase::NTickableBase(uint8_t mask) : groupMask(mask), priority(0), suppressTick(false) {
    NTickableManager::GetInstance()->AddTickable(this, groupMask);
}

NTickableBase::~NTickableBase() {
    // After the manager is destroyed at shutdown there is nothing left to unregister from.
    NTickableManager* const manager = NTickableManager::PeekInstance();
    if (manager != nullptr) manager->RemoveTickable(this, kAllGroups);
}

int NTickableBase::GetPriority() const { return priority; }

void NTickableBase::SetPriority(int newPriority) { priority = newPriority; }

bool NTickableBase::GetSuppressTick() const { return suppressTick; }

void NTickableBase::SetSuppressTick(bool suppress) { suppressTick = suppress; }
