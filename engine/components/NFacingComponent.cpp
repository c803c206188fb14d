/*
 * Holds one facing value and derives direction, mirroring and opposite from it. The value changes
 * through FaceToward, ReadDefinition or direct writes to the public field. The sheet's own
 * orientation is read from the definition but not saved here.
 */
#include "NFacingComponent.h"

#include "NEntity.h"
#include "NSpatialComponent.h"

namespace {

NHashedString const& FacingKey() {
    static NHashedString const key("Facing");
    return key;
}

// Indexed by EFacing, so the order must match the enum; the null slot stands for kNone.
char const* const kFacingNames[] = {nullptr, "left", "right", "up", "down"};

}  // namespace

NFacingComponent::NFacingComponent(EEnforcement enforcement) : NSerialComponent(enforcement), facing(kNone), sourceFacesLeft(false) {}

NFacingComponent::~NFacingComponent() {}

NVec2 NFacingComponent::GetFacingDirection() const {
    switch (facing) {
        case kLeft: return NVec2(-1.0f, 0.0f);
        case kRight: return NVec2(1.0f, 0.0f);
        // Up is negative because y grows downward.
        case kUp: return NVec2(0.0f, -1.0f);
        case kDown: return NVec2(0.0f, 1.0f);
        default: return NVec2(0.0f, 0.0f);
    }
}

NVec3 NFacingComponent::GetFacingScale() const {
    // A sheet drawn facing left is mirrored for right: sourceFacesLeft with kRight gives -1, with
    // kLeft gives 1.
    if (facing == kRight) return NVec3(sourceFacesLeft ? -1.0f : 1.0f, 1.0f, 1.0f);
    if (facing == kLeft) return NVec3(sourceFacesLeft ? 1.0f : -1.0f, 1.0f, 1.0f);
    return NVec3(1.0f, 1.0f, 1.0f);
}

// True in exactly the cases where GetFacingScale returns an x of -1, so the two must change
// together.
bool NFacingComponent::IsFlipped() const { return sourceFacesLeft ? facing == kRight : facing == kLeft; }

int NFacingComponent::GetOppositeFacing() const {
    switch (facing) {
        case kLeft: return kRight;
        case kRight: return kLeft;
        case kUp: return kDown;
        case kDown: return kUp;
        default: return kNone;
    }
}

void NFacingComponent::FaceToward(NHandle other) {
    NSpatialComponent* const mine = CastRelated<NSpatialComponent>(owner);
    NSpatialComponent* const theirs = CastRelated<NSpatialComponent>(other.GetObject());
    if (mine == nullptr || theirs == nullptr) return;
    // Equal x counts as left, and a facing of up or down is replaced too.
    facing = theirs->Game_Curr.Position.x > mine->Game_Curr.Position.x ? kRight : kLeft;
}

void NFacingComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    if (node.keys.contains(FacingKey())) {
        NString const& text = node.GetKeyValue(FacingKey());
        // Starts at kLeft to skip the null name; unrecognised text leaves the facing as it was.
        for (int i = kLeft; i <= kDown; ++i) {
            if (text.EqualsNoCase(kFacingNames[i])) facing = i;
        }
    }
    static NHashedString const sourceKey("SourceFacesLeft");
    if (node.keys.contains(sourceKey)) sourceFacesLeft = node.GetKeyValue(sourceKey).ToBool();
}

NHashedString NFacingComponent::GetSerialDataTag() {
    static NHashedString const StdTagFacing("Facing");
    return StdTagFacing;
}

void NFacingComponent::WriteSerialData(NDefFileNode& block) {
    // The range check keeps kNone's null name, and indexes outside the table, away from NString.
    if (facing >= kLeft && facing <= kDown) block.SetKeyValueString(FacingKey(), NString(kFacingNames[facing]));
}
