/*
 * Carries out an entity's deletion and keeps the follow links between entities. MarkDeleted raises
 * the dead flag, withdraws the entity from view, collision and basing, then fires the event;
 * nothing is destroyed here. Links are stored as entity handles on both sides, so AddFollower and
 * RemoveFollower edit this component and the follower's together. NotifyFollowersOfDeletion walks
 * both lists and has to run while the owner still exists, since it passes the owner to the
 * callbacks. Saved blocks hold both lists and the mark of a permanent deletion.
 */
#include "NDeleteComponent.h"

#include "NBasingComponent.h"
#include "NCollisionComponent.h"
#include "NCore.h"
#include "NEntity.h"
#include "NLogger.h"
#include "NRenderableComponent.h"
#include "NStringMgr.h"

namespace {

// Reads a saved list of handles ("Num<name>" and "<name>[%d]"); a missing or non-positive count leaves it.
void ReadLinks(NDefFileNode const& block, char const* name, NUtilVector<NHandle>& list) {
    int count = 0;
    // For the name "Followers" the count key is "NumFollowers" and the entries are "Followers[0]",
    // "Followers[1]" and so on, the form WriteLinks produces.
    if (!NSerialComponent::ReadEZInt(block, NHashedString(FormatTempString("Num%s", name)), count) || count <= 0) return;
    // The test comes before setSize, so a refused count allocates nothing: 4096 is still accepted,
    // 4097 is not.
    if (count > NDeleteComponent::kMaxSavedLinks) {
        if (NCore::GetInstance() == nullptr || NCore::GetInstance()->DoLogging()) {
            LogLine(FormatTempString("Delete block: %d %s links is beyond the limit; the links are left as they were", count, name));
        }
        return;
    }
    list.setSize(static_cast<uint32_t>(count));
    for (int j = 0; j < count; ++j) {
        // Declared inside the loop so that one entry's handle cannot carry over into the next.
        NHandle handle;
        NSerialComponent::ReadEZHandle(block, NHashedString(FormatTempString("%s[%d]", name, j)), handle);
        list[static_cast<uint32_t>(j)] = handle;
    }
}

void WriteLinks(NDefFileNode& block, char const* name, NUtilVector<NHandle> const& list) {
    NSerialComponent::WriteEZInt(block, NHashedString(FormatTempString("Num%s", name)), static_cast<int>(list.count));
    for (uint32_t j = 0; j < list.count; ++j) {
        NSerialComponent::WriteEZHandle(block, NHashedString(FormatTempString("%s[%u]", name, j)), list[j]);
    }
}

// The lists hold entity handles, so the cast goes from the resolved object to its delete
// component; callers check the result for null.
NDeleteComponent* DeleteComponentOf(NRTTIBase* object) { return CastRelated<NDeleteComponent>(object); }

}  // namespace

NDeleteComponent::NDeleteComponent(EEnforcement enforcement) : NSerialComponent(enforcement), dead(false), allowDeletion(true), permanent(false) {}

NDeleteComponent::~NDeleteComponent() {
    Followers.free();
    Followed.free();
}

NHashedString NDeleteComponent::GetSerialDataTag() {
    static NHashedString const StdTagDelete("Delete");
    return StdTagDelete;
}

void NDeleteComponent::MarkDeleted(bool permanentDeletion) {
    // The first deletion wins: a later call cannot turn a temporary deletion into a permanent one.
    if (!allowDeletion || dead) return;
    // Set before anything else runs, so an "OnDeleted" handler that calls MarkDeleted again
    // returns at once.
    dead = true;
    permanent = permanentDeletion;
    // Without an owner only the flags change; there is nothing to hide and no event.
    if (owner == nullptr) return;
    if (NRenderableComponent* const renderable = owner->GetComponent<NRenderableComponent>()) renderable->SetVisible(false);
    if (NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>()) collision->EnableCollision(false);
    if (NBasingComponent* const basing = owner->GetComponent<NBasingComponent>()) {
        basing->UnbaseChildren(true);
        basing->Unbase(true);
    }
    static NHashedString const onDeleted("OnDeleted");
    FireEvent(onDeleted, owner->GetHandle(), NHandle());
}

void NDeleteComponent::AddFollower(NEntity* follower) {
    NDeleteComponent* const other = follower != nullptr ? follower->GetComponent<NDeleteComponent>() : nullptr;
    // An entity that listens for nothing is not linked at all.
    if (other == nullptr || other->OnFollowedDeleted.functions.count == 0) return;
    Followers.push(follower->GetHandle());
    if (owner != nullptr) other->Followed.push(owner->GetHandle());
}

void NDeleteComponent::RemoveFollower(NEntity* follower) {
    NDeleteComponent* const other = follower != nullptr ? follower->GetComponent<NDeleteComponent>() : nullptr;
    // Unlink while the follower's callback is still bound; once it is empty this returns before
    // touching either list.
    if (other == nullptr || other->OnFollowedDeleted.functions.count == 0) return;
    Followers.eraseElement(follower->GetHandle());
    if (owner != nullptr) other->Followed.eraseElement(owner->GetHandle());
}

void NDeleteComponent::NotifyFollowersOfDeletion() {
    // Copies: a callback may change the links of this entity.
    NUtilVector<NHandle> const followers = Followers;
    for (uint32_t i = 0; i < followers.count; ++i) {
        NRTTIBase* const object = followers[i].GetObject();
        NDeleteComponent* const other = DeleteComponentOf(object);
        // Checked again because a link read from a save, or a callback unbound since linking, can
        // leave an entry with no listener.
        if (other == nullptr || other->OnFollowedDeleted.functions.count == 0) continue;
        other->OnFollowedDeleted(other->owner, owner);
    }
    NUtilVector<NHandle> const followed = Followed;
    for (uint32_t i = 0; i < followed.count; ++i) {
        NDeleteComponent* const other = DeleteComponentOf(followed[i].GetObject());
        // Taking this entity out of their Followers keeps them from looking it up when they are
        // removed later.
        if (other != nullptr && owner != nullptr) other->Followers.eraseElement(owner->GetHandle());
    }
}

void NDeleteComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const deadKey("Dead"), deletableKey("Deletable");
    // "Dead" before "Deletable": a block with both marks the entity dead.
    if (node.keys.contains(deadKey) && node.GetKeyValue(deadKey).EqualsNoCase("true")) MarkDeleted(true);
    if (node.keys.contains(deletableKey)) allowDeletion = node.GetKeyValue(deletableKey).ToBool();
    ReadLinks(node, "Followers", Followers);
    ReadLinks(node, "Followed", Followed);
}

void NDeleteComponent::WriteSerialData(NDefFileNode& block) {
    static NHashedString const deadKey("Dead");
    // ReadDefinition turns this key back into MarkDeleted(true), so the deletion stays permanent
    // through further saves.
    if (dead && permanent) block.SetKeyValueText(deadKey, "true");
    WriteLinks(block, "Followers", Followers);
    WriteLinks(block, "Followed", Followed);
}
