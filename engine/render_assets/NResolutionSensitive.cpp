#include "NResolutionSensitive.h"

NUtilVector<NResolutionSensitive*>& NResolutionSensitive::GetList() {
    static NUtilVector<NResolutionSensitive*> list;
    return list;
}

NResolutionSensitive::NResolutionSensitive() { GetList().pushUniqueElement(this); }

NResolutionSensitive::~NResolutionSensitive() { GetList().eraseElement(this); }

void NResolutionSensitive::NotifyAll(int width, int height) {
    NUtilVector<NResolutionSensitive*>& list = GetList();
    // The count is read again each time: a listener may construct or destroy another.
    for (uint32_t i = 0; i < list.count; ++i) list[i]->OnResolutionChanged(width, height);
}
