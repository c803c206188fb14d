#include "BoundingComponent.h"

#include "GameServices.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NSpatialComponent.h"
#include "ViewBounds.h"

void BoundingComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const keys[] = {NHashedString("IgnoreTop"), NHashedString("IgnoreBottom"), NHashedString("IgnoreSides"),
                                         NHashedString("MayStartOutside"), NHashedString("CameraBounded")};
    bool* const fields[] = {&IgnoreTop, &IgnoreBottom, &IgnoreSides, &MayStartOutside, &CameraBounded};
    // A key the block does not hold keeps the option: a saved block holds none, and must not clear them.
    for (int i = 0; i < 5; ++i) {
        if (node.keys.contains(keys[i])) *fields[i] = node.GetKeyValue(keys[i]).ToBool();
    }
}

NHashedString BoundingComponent::GetSerialDataTag() {
    static NHashedString const tag("Bounding");
    return tag;
}

void BoundingComponent::Tick(uint8_t, float) {
    NDeleteComponent* const deletion = owner != nullptr ? owner->GetComponent<NDeleteComponent>() : nullptr;
    NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    if (deletion == nullptr || spatial == nullptr) return;
    GameServices const& services = GetGameServices();
    // The screen the fixed steps keep, not the drawn camera, which moves with the frames: the entity goes at
    // the same step however the frames fall.
    ViewRect rect;
    if (!CameraBounded || !PlayViewRect(0.0f, rect)) {
        float area[4];  // top, bottom, left, right
        if (services.getRoomAreaBounds == nullptr || !services.getRoomAreaBounds(area)) return;
        rect.top = area[0];
        rect.bottom = area[1];
        rect.left = area[2];
        rect.right = area[3];
    }
    unsigned edges = 0;
    if (!IgnoreSides) edges |= kViewEdgeLeft | kViewEdgeRight;
    if (!IgnoreTop) edges |= kViewEdgeTop;
    if (!IgnoreBottom) edges |= kViewEdgeBottom;
    if (!IsWhollyOutside(owner, spatial->Game_Curr.Position, rect, edges)) {
        SeenInside = true;
        return;
    }
    if (MayStartOutside && !SeenInside) return;
    deletion->MarkDeleted(true);
}
